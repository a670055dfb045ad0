// The plug-in of libpng: the table of its functions that the engine calls.
#include "image/png_library.h"

extern "C" __attribute__((visibility("default"))) const ZKPNGLibrary* ZKPNGLibraryGet()
{
    static const ZKPNGLibrary kLibrary = {
#define ZK_LIBRARY_FUNCTION(name) &::name,
#include "image/png_functions.def"
#undef ZK_LIBRARY_FUNCTION
    };
    return &kLibrary;
}
