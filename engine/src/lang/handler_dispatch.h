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
    // Whether the handler can take the call at once as far as the path goes: it is private, or nothing stands before
    // the script that holds it. What changes without the path, such as a watcher, is asked at each call.
    bool takesAtOnce = false;
    // Whether the handler takes every parameter by value, so that a call can bind its arguments into its frame.
    bool takesValues = false;
};

// What the parse of a call found out about its name and its arguments.
enum class ZKHandlerCallForm : uint8_t {
    // The engine's built-in parts take the name.
    BuiltIn,
    // A script's handler, with an argument that is an element of a variable, or too many arguments to keep at hand.
    Listed,
    // A script's handler, with arguments that are values or whole variables, which a handler of the running script
    // can take straight into its frame.
    Direct,
    // The same with arguments that are all values, none of them a variable.
    Values,
};

// The form of a call of a script's handler with these arguments.
ZKHandlerCallForm ZKHandlerCallFormOf(const ZKParameterList& arguments);

// One call of a handler by name, as its site makes it (lang/handler_call.h).
struct ZKHandlerCall;

// Calls a handler by name: a private one of the running script, or else whatever the message path finds. Each argument
// is passed by its container when it names one, and otherwise by its value.
void ZKKeywordsExecHandlerCall(ZKExecutionContext& context, const ZKHandlerCall& call);
