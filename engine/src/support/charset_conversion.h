// Text in the legacy character sets, to and from UTF-16 in host order. A character that the set lacks becomes "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ZKCharset : uint8_t;

std::u16string ZKCharsetConvertToUnicode(std::string_view bytes, ZKCharset charset);
std::string ZKCharsetConvertFromUnicode(std::u16string_view units, ZKCharset charset);
