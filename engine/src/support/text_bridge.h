// Bridges between 8-bit text and the foundation's strings, names and lists. Text is native unless it says UTF-8.
#pragma once

#include "foundation/ref.h"
#include "foundation/string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Null only when memory runs out.
ZKRef<ZKStringRef> ZKStringFromUTF8(std::string_view text);
ZKRef<ZKStringRef> ZKStringFromNative(std::string_view text);

ZKRef<ZKNameRef> ZKNameFromString(ZKStringRef text);

// The pieces between the delimiters. A delimiter at the very end begins no further piece, so the empty text has none.
std::vector<ZKRef<ZKStringRef>> ZKStringPieces(ZKStringRef text, char delimiter);

bool ZKStringCreateWithCharSpan(std::string_view text, ZKStringRef& string);
bool ZKStringIsEqualToCharSpan(ZKStringRef string, std::string_view text, ZKStringOptions options);

bool ZKNameCreateWithCharSpan(std::string_view text, ZKNameRef& name);
bool ZKNameCreateWithCString(const char* text, ZKNameRef& name);

const char* ZKNameGetCString(ZKNameRef name);

bool ZKListAppendCharSpan(ZKListRef list, std::string_view text);
bool ZKListAppendCString(ZKListRef list, const char* text);
bool ZKListAppendUnsigned(ZKListRef list, uint32_t value);
