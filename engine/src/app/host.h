// The desktop engine's fixed answers to what only a server engine does. URL messages that no script handles have no
// built-in fallback here.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

enum class ZKHostPutKind {
    IntoMessage = 1,
    AfterMessage = 2,
    BeforeMessage = 3,
    Output = 4,
    Header = 6,
    NewHeader = 7,
    Content = 8,
    Markup = 9,
};

// Only the message box and plain output can be put into.
bool ZKHostPut(ZKExecutionContext& context, ZKHostPutKind kind, ZKStringRef text);
bool ZKHostPutBinary(ZKExecutionContext& context, ZKDataRef data);

enum class ZKHostErrorMode : uint32_t { None = 0 };
enum class ZKHostOutputTextEncoding : uint32_t { Native = 2 };
enum class ZKHostOutputLineEndings : uint32_t { LF = 0, CR = 1, CRLF = 2 };

// What the server's properties read as; setting them changes nothing. The session's texts are empty.
constexpr ZKHostErrorMode kZKHostErrorMode = ZKHostErrorMode::None;
constexpr ZKHostOutputTextEncoding kZKHostOutputTextEncoding = ZKHostOutputTextEncoding::Native;
constexpr ZKHostOutputLineEndings kZKHostOutputLineEndings = ZKHostOutputLineEndings::CR;
constexpr uint32_t kZKHostSessionLifetime = 0;
