// The plug-in of libjpeg: the table of its functions that the engine calls.
#include "image/jpeg_library.h"

extern "C" __attribute__((visibility("default"))) const ZKJPEGLibrary* ZKJPEGLibraryGet()
{
    static const ZKJPEGLibrary kLibrary = {
#define ZK_LIBRARY_FUNCTION(name) &::name,
#include "image/jpeg_functions.def"
#undef ZK_LIBRARY_FUNCTION
    };
    return &kLibrary;
}
