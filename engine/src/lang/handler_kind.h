// The kinds of handler, which are also the kinds of message.
#pragma once

#include <cstdint>

enum class ZKHandlerKind : uint8_t {
    Undefined = 0,
    Message = 1,
    Function = 2,
    GetProp = 3,
    SetProp = 4,
    Before = 5,
    After = 6,
    // Only a word of a handler's header: a private handler is a message or function handler with a flag.
    Private = 7,
};

// "message", "function", "getprop" and so on.
const char* ZKHandlerKindGetWord(ZKHandlerKind kind);
