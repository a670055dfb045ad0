// The named character references of HTML 4, and the escaping and decoding of text by them.
#pragma once

#include "foundation/ref.h"
#include "text/text_model_types.h"

#include <optional>
#include <string>
#include <string_view>

enum class ZKHtmlEscapeMode : uint8_t { Attribute = 1, Text = 2 };

// Appends a range of a string with character references; the output is ASCII.
void ZKHtmlEscape(std::string& output, ZKStringRef string, ZKTextRange range, ZKHtmlEscapeMode mode);

// Reads one reference that starts at the "&" under `cursor`, and on success moves the cursor past its ";".
std::optional<uint32_t> ZKHtmlDecodeEntity(const char*& cursor, const char* end);
