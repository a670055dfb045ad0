// The legacy character sets of fonts and styled text, the encodings of text files, and conversions between them and
// Unicode.
#pragma once

#include "foundation/base.h"
#include "foundation/text/text_types.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class ZKCharset : uint8_t {
    Ansi = 0,
    Roman = 1,
    Japanese = 2,
    Chinese = 3,
    Korean = 4,
    Arabic = 5,
    Hebrew = 6,
    Russian = 7,
    Turkish = 8,
    Bulgarian = 9,
    Ukrainian = 10,
    Polish = 11,
    Greek = 12,
    SimpleChinese = 13,
    Thai = 14,
    Vietnamese = 15,
    Lithuanian = 16,
    Unicode = 17,
    UTF8 = 18,
};

// Borrowed; the empty name for an unknown code.
ZKNameRef ZKCharsetToLanguageName(ZKCharset charset);

// Anything unknown is ZKCharset::Ansi, or Windows character set 0.
ZKCharset ZKCharsetFromName(ZKNameRef name);

bool ZKCharsetToUnicode(ZKDataRef bytes, ZKCharset charset, ZKDataRef& units);
bool ZKUnicodeToCharset(ZKDataRef units, ZKCharset charset, ZKDataRef& bytes);

// Malformed and overlong UTF-8 is dropped; a lone surrogate passes in both directions.
std::u16string ZKCStringUTF8ToUTF16(std::string_view bytes);

uint32_t ZKKeyCodeToLower(uint32_t keyCode);

// Whether text without a byte-order mark is UTF-8 rather than native: it is well-formed UTF-8 and holds at least one
// byte above 127. Native text with such bytes is almost never also well-formed UTF-8.
bool ZKLooksLikeUTF8(std::string_view bytes);

// Every kind of line end becomes a line feed, and a line separator a vertical tab.
bool ZKStringNormalizeLineEndings(ZKStringRef string, ZKStringRef& result);

enum class ZKFileEncoding : uint32_t {
    Text = 0, // To be detected when the file is opened.
    Native = 1,
    UTF8 = 2,
    UTF16 = 3,
    UTF16LE = 4,
    UTF16BE = 5,
    UTF32 = 6,
    UTF32LE = 7,
    UTF32BE = 8,
    Binary = 9,
};

ZKStringEncoding ZKFileEncodingToStringEncoding(ZKFileEncoding encoding);
