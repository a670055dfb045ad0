// "com.vexel.extensions.libbrowser": the builder language's way to the browser library. Beside the library's own
// functions it has handlers that turn browser lists and dictionaries into lists and arrays, read and set browser
// properties by name, and hook the library's waits and run-loop callback into the engine's.
#pragma once

#include "foundation/base.h"
#include "script/stdlib/startup.h"

extern const ZKBuiltinModuleEntry kZKBrowserModuleEntry;

// What an element of type none becomes: a failure of the conversion, or nothing.
enum class ZKBrowserNoneElement : bool { Fails, Nothing };

// Values of the builder language for what a browser list holds; each failure is logged.
bool ZKBrowserListToValues(void* list, ZKBrowserNoneElement none, ZKProperListRef& result);

// The handlers of the module, bound by these names.
ZK_EXPORT bool ZKBrowserModuleListToList(void* list, ZKProperListRef* result);
ZK_EXPORT bool ZKBrowserModuleDictionaryToArray(void* dictionary, ZKArrayRef* result);
ZK_EXPORT bool ZKBrowserModuleGetEnumProperty(void* browser, int32_t property, ZKValueRef* value);
ZK_EXPORT ZKValueRef ZKBrowserModuleGetProperty(void* browser, ZKStringRef property);
ZK_EXPORT bool ZKBrowserModuleSetEnumProperty(void* browser, int32_t property, ZKValueRef value);
ZK_EXPORT void ZKBrowserModuleSetProperty(void* browser, ZKStringRef property, ZKValueRef value);
// Starts the library with the engine's waits, once.
ZK_EXPORT void ZKBrowserModuleInit();

// The native half's routines of the registry: the library starts with it, and finishes with it.
bool ZKBrowserModuleInitialize();
void ZKBrowserModuleFinalize();
