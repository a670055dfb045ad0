// The operations of the engine interface table that reach objects, the running handler's context, the wait and the
// main thread. The table itself is kZKExternalInterface (externals_globals.h).
#pragma once

#include "externals/interface/external.h"

class ZKObject;

uint32_t ZKExternalRunOnMainThread(void* callback, void* context, uint32_t options);
uint32_t ZKExternalContextQueryLegacy(uint32_t selector, void* result);
uint32_t ZKExternalContextQuery(uint32_t selector, uint32_t options, void* result);
uint32_t ZKExternalContextEvaluate(const char* expression, uint32_t, uint32_t, uint32_t, ZKVariableRef result);
uint32_t ZKExternalContextExecute(const char* statements, uint32_t, uint32_t, uint32_t);
uint32_t ZKExternalObjectResolve(const char* chunk, ZKExternalObjectRef* result);
uint32_t ZKExternalObjectExists(ZKExternalObjectRef object, bool* result);
uint32_t ZKExternalObjectRetain(ZKExternalObjectRef object);
uint32_t ZKExternalObjectRelease(ZKExternalObjectRef object);
uint32_t ZKExternalObjectDispatch(ZKExternalObjectRef object, uint32_t type, const char* message,
                                  ZKVariableRef* arguments, uint32_t count, uint32_t* status);
uint32_t ZKExternalObjectGet(ZKExternalObjectRef object, uint32_t options, const char* property, const char* key,
                             ZKVariableRef value);
uint32_t ZKExternalObjectSet(ZKExternalObjectRef object, uint32_t options, const char* property, const char* key,
                             ZKVariableRef value);
uint32_t ZKExternalObjectUpdate(ZKExternalObjectRef object, uint32_t options, const int32_t* rectangle);
uint32_t ZKExternalWaitRun(void* reserved, uint32_t options);
uint32_t ZKExternalWaitBreak(void* reserved, uint32_t options);
uint32_t ZKExternalQueryInterface(uint32_t query, void* result);

// A new handle of the object with one reference; null for none.
ZKExternalObjectRef ZKExternalObjectCreate(ZKObject* object);
