// The builder language's virtual machine as the rest of the program sees it: loading modules, making them usable,
// instances, calls of handlers and properties, and start-up. Everything runs on the main thread.
//
// Operations answer a success flag with an error pending on failure, as the foundation's do. Out-parameters named
// "result" own one reference unless said otherwise; modules and instances count their references themselves.
#pragma once

#include "foundation/value.h"

struct ZKScriptModule;
struct ZKScriptInstance;
struct ZKScriptDefinition;

enum class ZKScriptModuleKind : uint32_t { Module, Reserved, Library, Widget };

// Reference counting and identity. None of the accessors retains what it returns.
ZK_EXPORT ZKScriptModule* ZKScriptRetainModule(ZKScriptModule* module);
ZK_EXPORT void ZKScriptReleaseModule(ZKScriptModule* module);
ZK_EXPORT ZKScriptInstance* ZKScriptRetainInstance(ZKScriptInstance* instance);
ZK_EXPORT void ZKScriptReleaseInstance(ZKScriptInstance* instance);
ZK_EXPORT uint32_t ZKScriptGetReferenceCountOfModule(ZKScriptModule* module);
ZK_EXPORT ZKScriptModule* ZKScriptGetModuleOfInstance(ZKScriptInstance* instance);
ZK_EXPORT ZKNameRef ZKScriptGetNameOfModule(ZKScriptModule* module);
ZK_EXPORT bool ZKScriptIsModuleALibrary(ZKScriptModule* module);
ZK_EXPORT bool ZKScriptIsModuleAWidget(ZKScriptModule* module);
ZK_EXPORT bool ZKScriptIsModuleUsable(ZKScriptModule* module);
// The first loaded module of that name, compared without regard to case; borrowed.
ZK_EXPORT bool ZKScriptLookupModule(ZKNameRef name, ZKScriptModule*& result);

// Loading. A loaded module joins the global list with one reference for the caller, but is not usable yet.
ZK_EXPORT bool ZKScriptCreateModuleFromStream(ZKStreamRef stream, ZKScriptModule*& result);
ZK_EXPORT bool ZKScriptCreateModuleFromData(ZKDataRef data, ZKScriptModule*& result);
// Resolves dependencies and imports, makes the types and validates the code, once.
ZK_EXPORT bool ZKScriptEnsureModuleIsUsable(ZKScriptModule* module);

// Fails without raising when the module is not usable. Libraries and plain modules share one instance.
ZK_EXPORT bool ZKScriptCreateInstanceOfModule(ZKScriptModule* module, ZKScriptInstance*& result);

// Queries of exported definitions by name, without regard to case. Type infos are borrowed.
ZK_EXPORT bool ZKScriptQueryHandlerSignatureOfModule(ZKScriptModule* module, ZKNameRef name, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKScriptQueryPropertyOfModule(ZKScriptModule* module, ZKNameRef name, ZKTypeInfoRef& getter,
                                             ZKTypeInfoRef& setter);
ZK_EXPORT bool ZKScriptQueryEventOfModule(ZKScriptModule* module, ZKNameRef name, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKScriptListDependenciesOfModule(ZKScriptModule* module, ZKProperListRef& result);
ZK_EXPORT bool ZKScriptListHandlerNamesOfModule(ZKScriptModule* module, ZKProperListRef& result);
ZK_EXPORT bool ZKScriptListPropertyNamesOfModule(ZKScriptModule* module, ZKProperListRef& result);
ZK_EXPORT bool ZKScriptListEventNamesOfModule(ZKScriptModule* module, ZKProperListRef& result);
ZK_EXPORT bool ZKScriptIsGetterSignature(ZKTypeInfoRef signature);
ZK_EXPORT bool ZKScriptIsSetterSignature(ZKTypeInfoRef signature);

// Calls. Arguments of in parameters are borrowed; for out and inout parameters the array slot is replaced by an owned
// reference to the final value, so inout arguments are passed owned.
ZK_EXPORT bool ZKScriptCallHandlerOfInstance(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef* arguments,
                                             uint32_t count, ZKValueRef& result);
// Answers the null value when the module has no such handler.
ZK_EXPORT bool ZKScriptCallHandlerOfInstanceIfFound(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef* arguments,
                                                    uint32_t count, ZKValueRef& result);
ZK_EXPORT bool ZKScriptGetPropertyOfInstance(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef& result);
ZK_EXPORT bool ZKScriptSetPropertyOfInstance(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef value);

// Maps a library name of a foreign binding to the path of a shared library; answers false to decline.
using ZKScriptLoadLibraryCallback = bool (*)(ZKScriptModule* module, ZKStringRef name, ZKStringRef& path);
ZK_EXPORT void ZKScriptSetLoadLibraryCallback(ZKScriptLoadLibraryCallback callback);
// The module of the innermost foreign call in progress, or null.
ZK_EXPORT ZKScriptModule* ZKScriptGetCurrentModule();

// Whether modules may reach C functions outside the program and load native libraries. Secure mode turns it off.
ZK_EXPORT void ZKScriptSetExternalCodeAllowed(bool allowed);
ZK_EXPORT bool ZKScriptIsExternalCodeAllowed();
// Whether the standard library's file module may reach the disk.
ZK_EXPORT void ZKScriptSetDiskAccessAllowed(bool allowed);
ZK_EXPORT bool ZKScriptIsDiskAccessAllowed();

// Writes the declarations that the module offers to others, as text.
ZK_EXPORT bool ZKScriptWriteInterfaceOfModule(ZKScriptModule* module, ZKStreamRef stream);
// The text of one of the module's types as those declarations write it; empty for a foreign or record type.
ZK_EXPORT bool ZKScriptDescribeTypeOfModule(ZKScriptModule* module, uint32_t type, ZKStringRef& result);

// Loads the standard library's modules and builds the builtin module. The registry must be up.
ZK_EXPORT bool ZKScriptInitialize();
ZK_EXPORT void ZKScriptFinalize();
