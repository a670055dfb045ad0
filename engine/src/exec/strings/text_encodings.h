// Text encodings by name: textEncode and textDecode.
#pragma once

#include "foundation/text/text_types.h"

#include <optional>

class ZKExecutionContext;

// Case, punctuation and leading zeros do not matter: "UTF-8", "utf_8" and "Utf 08" all name UTF-8.
std::optional<ZKStringEncoding> ZKStringsParseEncodingName(ZKStringRef name);

void ZKStringsEvalTextDecode(ZKExecutionContext& context, ZKStringRef encoding, ZKDataRef data, ZKStringRef& result);
void ZKStringsEvalTextEncode(ZKExecutionContext& context, ZKStringRef encoding, ZKStringRef text, ZKDataRef& result);
