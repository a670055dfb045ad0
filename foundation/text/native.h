// The native character set, Mac OS Roman: its mappings to and from Unicode, its case tables, and the few tables of
// other code pages that have the same shape.
#pragma once

#include <array>

#include "foundation/base.h"

// Stands for a character that has no native form.
inline constexpr ZKNativeChar kZKNativeSubstituteChar = '?';
// Every code below this one is ASCII, in the native set as in Unicode.
inline constexpr ZKCodepoint kZKAsciiLimit = 0x80;

extern const std::array<ZKUniChar, 256> kZKNativeToUnicodeTable;
extern const std::array<ZKNativeChar, 256> kZKNativeLowercaseTable;
extern const std::array<ZKNativeChar, 256> kZKNativeUppercaseTable;

// Knows only the upper half of the set: false for ASCII.
ZK_EXPORT bool ZKUnicodeMapToNative(ZKCodepoint codepoint, ZKNativeChar& result);

ZK_EXPORT_INLINE ZKUniChar ZKNativeCharToUnicode(ZKNativeChar code)
{
    return kZKNativeToUnicodeTable[code];
}

ZK_EXPORT_INLINE bool ZKUnicodeCharToNative(ZKUniChar unit, ZKNativeChar& result)
{
    if (unit >= kZKAsciiLimit)
        return ZKUnicodeMapToNative(unit, result);
    result = static_cast<ZKNativeChar>(unit);
    return true;
}

ZK_EXPORT_INLINE ZKNativeChar ZKUnicodeCharToNativeLossy(ZKUniChar unit)
{
    ZKNativeChar code;
    return ZKUnicodeCharToNative(unit, code) ? code : kZKNativeSubstituteChar;
}

ZK_EXPORT_INLINE ZKNativeChar ZKNativeCharLowercase(ZKNativeChar code)
{
    return kZKNativeLowercaseTable[code];
}

ZK_EXPORT_INLINE ZKNativeChar ZKNativeCharUppercase(ZKNativeChar code)
{
    return kZKNativeUppercaseTable[code];
}

ZK_EXPORT_INLINE bool ZKNativeCharIsCased(ZKNativeChar code)
{
    return kZKNativeLowercaseTable[code] != kZKNativeUppercaseTable[code];
}

ZK_EXPORT void ZKNativeCharsToUnicode(const ZKNativeChar* chars, uint32_t count, ZKUniChar* units);
// Writes one byte for each unit, and answers whether none of them needed the substitute.
ZK_EXPORT bool ZKUnicodeCharsToNative(const ZKUniChar* units, uint32_t count, ZKNativeChar* chars, uint32_t& charCount,
                                      ZKNativeChar substitute);
ZK_EXPORT void ZKNativeCharsLowercase(ZKNativeChar* chars, uint32_t count);
ZK_EXPORT void ZKNativeCharsUppercase(ZKNativeChar* chars, uint32_t count);

// The precomposed character for a base character followed by one combining mark.
ZK_EXPORT bool ZKUnicodeComposeToNative(ZKCodepoint base, ZKCodepoint mark, ZKNativeChar& result);
ZK_EXPORT bool ZKUnicodeComposeToWindows1252(ZKCodepoint base, ZKCodepoint mark, uint8_t& result);
// Knows only the five letters that ISO 8859-15 adds to ISO 8859-1.
ZK_EXPORT bool ZKUnicodeComposeToISO8859_15(ZKCodepoint base, ZKCodepoint mark, uint8_t& result);

// Bytes outside 0x80-0x9F, and the five unassigned ones inside, map to themselves.
ZK_EXPORT ZKUniChar ZKWindows1252CharToUnicode(uint8_t byte);
// Knows only the characters of the bytes 0x80-0x9F.
ZK_EXPORT bool ZKUnicodeCharToWindows1252(ZKCodepoint codepoint, uint8_t& result);
// Knows only the characters of the bytes 0xA4-0xBE.
ZK_EXPORT bool ZKUnicodeCharToISO8859_15(ZKCodepoint codepoint, uint8_t& result);
