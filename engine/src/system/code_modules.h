// Native code modules: shared libraries that the engine opens while it runs, such as externals. A module stays loaded
// for the life of the process, so a handle never dangles.
#pragma once

#include "foundation/value.h"

using ZKModuleRef = void*;

// Maps a library name to the path of its file; false when the name has no mapping.
using ZKModuleLibraryMapper = bool (*)(ZKStringRef name, ZKStringRef& path);
// The engine's library mapping, consulted by every load that the path as given does not satisfy. None unsets it.
void ZKModuleSetLibraryMapper(ZKModuleLibraryMapper mapper);

// The path as given; then, when it is relative, under the folder of the running program; then the path that the
// library mapping gives for it; then, when relative, under the folder of the path the program was started with. Null
// when none loads.
ZKModuleRef ZKModuleLoadWithPath(ZKStringRef path);
ZKModuleRef ZKModuleLoad(const char* path);
// Null when the module has no such symbol.
void* ZKModuleResolveSymbol(ZKModuleRef module, const char* name);
// Modules are never unloaded; this does nothing.
void ZKModuleUnload(ZKModuleRef module);
