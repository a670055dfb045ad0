// Native code that is loaded while the program runs. A module stays loaded for the life of the process.
#pragma once

#include "foundation/base.h"

// Tries the path as given, beside the program, and through the library mappings. Null when all of that fails.
void* ZKModuleLoadWithPath(ZKStringRef path);
void* ZKModuleLoad(const char* path);
void* ZKModuleResolveSymbol(void* module, const char* name);
