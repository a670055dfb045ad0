// The options, encodings and handles that the text operations share, for headers that need no more than these.
#pragma once

#include "foundation/base.h"

// The two forms in which a string keeps its characters: a byte of the native character set each, or UTF-16 units.
enum class ZKTextStorage : bool { Wide = false, Native = true };

constexpr ZKTextStorage ZKTextStorageOf(bool isNative)
{
    return isNative ? ZKTextStorage::Native : ZKTextStorage::Wide;
}

// How text is compared. Bit 0 normalises and bit 1 folds case.
enum ZKStringOptions : uint32_t {
    kZKStringOptionCompareExact = 0,
    // Both sides in NFC.
    kZKStringOptionCompareNonliteral = 1,
    // Both sides case-folded.
    kZKStringOptionCompareCaseless = 2,
    // Both sides case-folded and then in NFC.
    kZKStringOptionCompareFolded = 3,
};

constexpr ZKStringOptions ZKStringOptionsMake(bool caseSensitive, bool formSensitive)
{
    if (caseSensitive)
        return formSensitive ? kZKStringOptionCompareExact : kZKStringOptionCompareNonliteral;
    return formSensitive ? kZKStringOptionCompareCaseless : kZKStringOptionCompareFolded;
}

constexpr bool ZKStringOptionsFoldCase(ZKStringOptions options)
{
    return (options & kZKStringOptionCompareCaseless) != 0;
}

constexpr bool ZKStringOptionsNormalize(ZKStringOptions options)
{
    return (options & kZKStringOptionCompareNonliteral) != 0;
}

enum ZKStringEncoding : uint32_t {
    kZKStringEncodingASCII = 0,
    kZKStringEncodingWindows1252 = 1,
    kZKStringEncodingMacRoman = 2,
    kZKStringEncodingISO8859_1 = 3,
    kZKStringEncodingUTF8 = 4,
    kZKStringEncodingUTF16LE = 5,
    kZKStringEncodingUTF16BE = 6,
    kZKStringEncodingUTF32LE = 7,
    kZKStringEncodingUTF32BE = 8,
    // These two are in the byte order of the host.
    kZKStringEncodingUTF16 = 9,
    kZKStringEncodingUTF32 = 10,
    kZKStringEncodingNative = kZKStringEncodingMacRoman,
};

enum ZKCharChunkType : uint32_t {
    kZKCharChunkTypeCodeunit = 0,
    kZKCharChunkTypeCodepoint = 1,
    kZKCharChunkTypeGrapheme = 2,
};

struct __ZKLocale;
struct __ZKBreakIterator;
struct __ZKCollator;
using ZKLocaleRef = __ZKLocale*;
using ZKBreakIteratorRef = __ZKBreakIterator*;
using ZKCollatorRef = __ZKCollator*;
