// The functions of libjpeg that the engine calls, as the table that its plug-in exports (its name is in
// codec_plug_ins.h).
#pragma once

#include <cstdio>
#include <jpeglib.h>

struct ZKJPEGLibrary {
#define ZK_LIBRARY_FUNCTION(name) decltype(&::name) name;
#include "image/jpeg_functions.def"
#undef ZK_LIBRARY_FUNCTION
};
