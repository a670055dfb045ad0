// Sending messages from scripts, and changing the message path. A null target means the object whose script runs.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;
class ZKObject;
class ZKParameter;
class ZKStack;
enum class ZKFunctionCode : uint16_t;
enum class ZKHandlerKind : uint8_t;
enum class ZKExecStatus : uint32_t;

// The text is a name and, after a space, expressions separated by commas. "Call" leaves the target and the default
// stack as they are.
void ZKEngineExecSend(ZKExecutionContext& context, ZKStringRef text, ZKObject* target);
void ZKEngineExecCall(ZKExecutionContext& context, ZKStringRef text, ZKObject* target);
void ZKEngineExecSendInTime(ZKExecutionContext& context, ZKStringRef text, ZKObject* target, double delay,
                            ZKFunctionCode unit);
void ZKEngineExecDispatch(ZKExecutionContext& context, ZKHandlerKind kind, ZKNameRef name, ZKObject* target,
                          ZKParameter* parameters);
// Delivers a message or a function call to the receiver as a send does: its stack is the default stack meanwhile,
// unless a handler chooses another, and the front scripts see it first. `reachedPath` is set when the front scripts
// let it go on to the receiver's message path.
ZKExecStatus ZKEngineDeliverMessage(ZKHandlerKind kind, ZKNameRef name, ZKObject& receiver, ZKParameter* parameters,
                                    bool* reachedPath = nullptr);
void ZKScriptingExecSendToProgram(ZKExecutionContext& context, ZKStringRef text, ZKStringRef program,
                                  ZKStringRef eventType, bool waitForReply);

void ZKEngineExecCancelMessage(ZKExecutionContext& context, uint32_t id);
void ZKEngineEvalPendingMessages(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineExecLockMessages(ZKExecutionContext& context);
void ZKEngineExecUnlockMessages(ZKExecutionContext& context);

void ZKEngineExecInsertScriptOfObjectInto(ZKExecutionContext& context, ZKObject& object, bool inFront);
void ZKEngineExecRemoveScriptOfObjectFrom(ZKExecutionContext& context, ZKObject& object, bool inFront);
void ZKEngineExecRemoveAllScriptsFrom(ZKExecutionContext& context, bool inFront);
void ZKEngineEvalFrontScripts(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalBackScripts(ZKExecutionContext& context, ZKStringRef& result);

void ZKEngineExecStartUsingStack(ZKExecutionContext& context, ZKStack& stack);
void ZKEngineExecStartUsingStackByName(ZKExecutionContext& context, ZKStringRef name);
void ZKEngineExecStopUsingStack(ZKExecutionContext& context, ZKStack& stack);
void ZKEngineExecStopUsingStackByName(ZKExecutionContext& context, ZKStringRef name);
void ZKEngineGetStacksInUse(ZKExecutionContext& context, ZKStringRef& result);
