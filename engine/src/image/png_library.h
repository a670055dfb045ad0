// The functions of libpng that the engine calls, as the table that its plug-in exports (its name is in
// codec_plug_ins.h).
#pragma once

#include <png.h>

struct ZKPNGLibrary {
#define ZK_LIBRARY_FUNCTION(name) decltype(&::name) name;
#include "image/png_functions.def"
#undef ZK_LIBRARY_FUNCTION
};
