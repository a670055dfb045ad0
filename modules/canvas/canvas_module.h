// The registry entry of the canvas module.
#pragma once

#include "script/stdlib/startup.h"

extern const ZKBuiltinModuleEntry kZKCanvasModuleEntry;
