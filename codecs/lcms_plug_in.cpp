// The plug-in of Little CMS: the table of its functions that the engine calls.
#include "image/lcms_library.h"

extern "C" __attribute__((visibility("default"))) const ZKColorManagementLibrary* ZKColorManagementLibraryGet()
{
    static const ZKColorManagementLibrary kLibrary = {
#define ZK_LIBRARY_FUNCTION(name) &::name,
#include "image/lcms_functions.def"
#undef ZK_LIBRARY_FUNCTION
    };
    return &kLibrary;
}
