// The plug-in of giflib: the table of its functions that the engine calls.
#include "image/gif_library.h"

extern "C" __attribute__((visibility("default"))) const ZKGIFLibrary* ZKGIFLibraryGet()
{
    static const ZKGIFLibrary kLibrary = {
#define ZK_LIBRARY_FUNCTION(name) &::name,
#include "image/gif_functions.def"
#undef ZK_LIBRARY_FUNCTION
    };
    return &kLibrary;
}
