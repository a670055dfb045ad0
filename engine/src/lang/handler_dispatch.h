// Calling a script's handler by name, as a command call or a function call makes it.
#pragma once

#include "lang/handler_kind.h"
#include "lang/statement.h"

class ZKHandler;
class ZKObject;
class ZKParameterList;

// What a call site remembers of the script that its last call was made from: the handler of the name that the script
// has, private or not. It holds until the message path changes, which any change of a script, a behaviour, an owner, a
// library or an inserted script makes.
struct ZKHandlerCallCache {
    uint64_t epoch = 0;
    const ZKObject* script = nullptr;
    ZKHandler* handler = nullptr;
};

// Calls a handler by name: a private one of the running script, or else whatever the message path finds. Each argument
// is passed by its container when it names one, and otherwise by its value. With `isResolved` the engine's built-in
// parts take the call.
void ZKKeywordsExecHandlerCall(ZKExecutionContext& context, bool isResolved, const ZKParameterList& arguments,
                               ZKNameRef name, ZKScriptPosition position, ZKHandlerKind kind,
                               ZKHandlerCallCache& cache);
