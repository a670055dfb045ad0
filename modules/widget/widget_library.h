// The registry entry of the widget library.
#pragma once

#include "script/stdlib/startup.h"

extern const ZKBuiltinModuleEntry kZKWidgetModuleEntry;
