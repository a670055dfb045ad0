// The functions of Little CMS that the engine calls, as the table that its plug-in exports (its name is in
// codec_plug_ins.h).
#pragma once

#include <lcms2.h>

struct ZKColorManagementLibrary {
#define ZK_LIBRARY_FUNCTION(name) decltype(&::name) name;
#include "image/lcms_functions.def"
#undef ZK_LIBRARY_FUNCTION
};
