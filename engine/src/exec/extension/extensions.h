// Builder-language modules loaded into the engine as extensions: the registry of those loaded, the native code
// resolver for their foreign bindings, library handlers at the end of the message path, and the conversions between
// script values and the typed values of the builder language.
#pragma once

#include "foundation/ref.h"
#include "lang/exec_status.h"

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

// A script value as a value of the type. `converted` is false, with no error, for a value that has no such form.
bool ZKEngineConvertValueToTypeInfo(ZKExecutionContext& context, ZKTypeInfoRef type, ZKRef<ZKValueRef>& value,
                                    bool& converted);
// A typed value as a script value; raises "unrepresentable value" for kinds that scripts have no form for.
bool ZKEngineConvertValueFromExtension(ZKExecutionContext& context, ZKRef<ZKValueRef>& value);
