// The functions of giflib that the engine calls, as the table that its plug-in exports (its name is in
// codec_plug_ins.h).
#pragma once

#include <gif_lib.h>

struct ZKGIFLibrary {
#define ZK_LIBRARY_FUNCTION(name) decltype(&::name) name;
#include "image/gif_functions.def"
#undef ZK_LIBRARY_FUNCTION
};
