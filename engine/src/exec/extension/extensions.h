// Builder-language modules loaded into the engine as extensions: the registry of those loaded, the native code
// resolver for their foreign bindings and library handlers at the end of the message
// path. The conversions of their values are the language's (lang/extension_values.h).
#pragma once

#include "foundation/ref.h"
#include "lang/exec_status.h"
#include "lang/extension_values.h"

class ZKExecutionContext;
class ZKParameter;
struct ZKScriptModule;

// Makes the module usable, instantiates it if it is a library, and adds it to the registry. A failure puts its
// reason into the result.
bool ZKEngineAddExtension(ZKScriptModule* module);
// Both report through the result variable; the file form empties it first.
void ZKEngineLoadExtensionFromData(ZKExecutionContext& context, ZKDataRef data, ZKStringRef resourcePath);
void ZKEngineExecLoadExtension(ZKExecutionContext& context, ZKStringRef path, ZKStringRef resourcePath);
void ZKEngineExecUnloadExtension(ZKExecutionContext& context, ZKStringRef name);
// The names of the loaded extensions, newest first.
bool ZKEngineGetLoadedExtensions(ZKExecutionContext& context, ZKProperListRef& names);

// The path of the shared library that a binding of the module names: the path that the engine's library mapping gives
// for NAME, else "code/linux/NAME.so" in the module's resource folder.
bool ZKEngineResolveExtensionLibrary(ZKScriptModule* module, ZKStringRef name, ZKStringRef& path);
bool ZKEngineSetExtensionResourcePath(ZKScriptModule* module, ZKStringRef path);
// The resource folder given when the module was loaded; false when it has none.
bool ZKEngineGetExtensionResourcePath(ZKScriptModule* module, ZKStringRef& path);

// Calls the exported handler of that name of a loaded library: Normal when it ran, NotHandled when no library has it.
ZKExecStatus ZKEngineCallLibraryHandler(ZKNameRef name, ZKParameter* parameters);
