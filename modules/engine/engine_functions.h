// The exported functions of the engine module, which builder-language code binds by name.
#pragma once

#include "foundation/base.h"

// The type of script objects, set while the module runs; borrowed.
ZK_EXPORT ZKTypeInfoRef kZKEngineScriptObjectTypeInfo;
// Declares the calls through which builder-language code resolves a reference to a script object,
// then reads and sets its properties, walks to its owner or children and messages it. Functions
// that return a ZKValueRef answer null on failure, while the others write through a result pointer
// or report by a bool or a thrown error. ZKEngineModuleInitialize must run before script objects
// are made or checked.
ZK_EXPORT ZKTypeInfoRef ZKEngineScriptObjectTypeInfo();
ZK_EXPORT ZKValueRef ZKEngineExecResolveScriptObject(ZKStringRef reference);
ZK_EXPORT void ZKEngineEvalScriptObjectExists(ZKValueRef object, bool* result);
ZK_EXPORT void ZKEngineEvalScriptObjectDoesNotExist(ZKValueRef object, bool* result);
ZK_EXPORT void ZKEngineExecGetPropertyOfScriptObject(ZKStringRef property, ZKValueRef object, ZKValueRef* result);
ZK_EXPORT void ZKEngineExecSetPropertyOfScriptObject(ZKValueRef value, ZKStringRef property, ZKValueRef object);
ZK_EXPORT void ZKEngineEvalOwnerOfScriptObject(ZKValueRef object, ZKValueRef* result);
ZK_EXPORT void ZKEngineEvalChildrenOfScriptObject(ZKValueRef object, ZKProperListRef* result);
// The caller owns the value returned. A message that leaves no result answers kZKNull, not null.
ZK_EXPORT ZKValueRef ZKEngineExecSendToScriptObjectWithArguments(bool isFunction, ZKStringRef message,
                                                                 ZKValueRef object, ZKProperListRef arguments);
ZK_EXPORT ZKValueRef ZKEngineExecSendToScriptObject(bool isFunction, ZKStringRef message, ZKValueRef object);
ZK_EXPORT void ZKEngineExecPostToScriptObjectWithArguments(ZKStringRef message, ZKValueRef object,
                                                           ZKProperListRef arguments);
ZK_EXPORT void ZKEngineExecPostToScriptObject(ZKStringRef message, ZKValueRef object);
// Tells of the last send that ended without an error; posting does not change it.
ZK_EXPORT void ZKEngineEvalMessageWasHandled(bool* result);
ZK_EXPORT void ZKEngineEvalMessageWasNotHandled(bool* result);
ZK_EXPORT ZKValueRef ZKEngineExecExecuteScript(ZKStringRef script);
ZK_EXPORT void ZKEngineExecLog(ZKValueRef message);
ZK_EXPORT void ZKEngineExecLogWithValues(ZKStringRef format, ZKProperListRef values);
// Writes a handle to action, which ZKEngineRemoveRunloopAction takes to undo the call.
ZK_EXPORT bool ZKEngineAddRunloopAction(void* callback, void* context, void** action);
ZK_EXPORT void ZKEngineRemoveRunloopAction(void* action);
ZK_EXPORT bool ZKEngineThrowScriptError();
ZK_EXPORT bool ZKEngineThrowScriptObjectDoesNotExistError();
ZK_EXPORT bool ZKEngineThrowScriptObjectNoContextError();
ZK_EXPORT void ZKEngineRunloopBreakWait();
ZK_EXPORT bool ZKEngineRunloopWait();
ZK_EXPORT bool ZKEngineResolveModuleResourcePath(ZKStringRef leaf, ZKStringRef* result);

bool ZKEngineModuleInitialize();
// Releases the types, after which the exported type variable is null again.
void ZKEngineModuleFinalize();
