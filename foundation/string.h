// Strings: sequences of UTF-16 code units, immutable or mutable. Text that fits the native character set (Mac OS Roman)
// is stored one byte to a unit. Indices, lengths and ranges count code units, and ranges are clamped to the string.
// C strings and other 8-bit text are native, never UTF-8, unless the name of the operation says so.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <string>
#include <string_view>

#include "foundation/text/text_types.h"
#include "foundation/text/text_view.h"
#include "foundation/value.h"

// The string's characters are those of its target, an immutable string.
inline constexpr uint32_t kZKStringFlagIndirect = 0x01;
inline constexpr uint32_t kZKStringFlagMutable = 0x02;
// The storage is UTF-16.
inline constexpr uint32_t kZKStringFlagUnicode = 0x04;
// The text is known to hold no surrogate pair.
inline constexpr uint32_t kZKStringFlagBasic = 0x08;
// Basic, trivial and can-be-native are exact: a clear bit means that the property does not hold.
inline constexpr uint32_t kZKStringFlagAnalysed = 0x10;
// The text is known to hold one code unit for each character.
inline constexpr uint32_t kZKStringFlagTrivial = 0x20;
inline constexpr uint32_t kZKStringFlagNumericCached = 0x40;
// Every unit is known to have a native form.
inline constexpr uint32_t kZKStringFlagCanBeNative = 0x80;

// What the stepping operations answer when there is no further boundary (-1).
inline constexpr uint32_t kZKStringNoBoundary = UINT32_MAX;

struct ZKStringCache;

// The record is public only so that the hottest accessors can be inline. Leave its fields to foundation/text/.
struct __ZKString : __ZKValue {
    // In code units. An indirect string repeats the length of its target.
    uint32_t length;
    // The units that the buffer can hold besides the terminating 0.
    uint32_t capacity;
    union {
        // A short string keeps its characters right behind the record.
        void* chars;
        __ZKString* target;
    };
    double numericValue;
    // Whatever else was derived from the text; made on first use.
    ZKStringCache* cache;

    // The record that holds the characters.
    __ZKString* direct() { return (flags & kZKStringFlagIndirect) != 0 ? target : this; }
};

// A chunk's number and the code unit at which it starts.
struct ZKStringPosition {
    uint32_t index;
    uint32_t offset;
};

// The interned string for a C literal, looked up once for each call site. The result is borrowed and lives for ever.
#define ZKSTR(literal)                                                                                                 \
    ([]() -> ZKStringRef {                                                                                             \
        static const ZKStringRef internedLiteral = (ZKSTR)("" literal);                                                \
        return internedLiteral;                                                                                        \
    }())

// The characters as they are stored: nothing is converted or copied. Prefer this to the pointer accessors.
inline ZKTextView ZKStringGetView(ZKStringRef string)
{
    const __ZKString* direct = string->direct();
    return {direct->chars, direct->length, ZKTextStorageOf((direct->flags & kZKStringFlagUnicode) == 0)};
}

// The text as UTF-8, as native characters ("?" for a unit that has none) and as UTF-16, for C++ callers.
std::string ZKStringToStdUTF8(ZKStringRef string);
std::string ZKStringToStdNative(ZKStringRef string);
std::u16string ZKStringToStdUTF16(ZKStringRef string);

ZK_EXPORT ZKStringRef kZKEmptyString;
ZK_EXPORT ZKStringRef kZKTrueString;
ZK_EXPORT ZKStringRef kZKFalseString;
ZK_EXPORT ZKStringRef kZKMixedString;
ZK_EXPORT ZKStringRef kZKCommaString;
ZK_EXPORT ZKStringRef kZKLineEndString;
ZK_EXPORT ZKStringRef kZKTabString;

// Creation. Buffers that are taken over come from malloc or the ZKMemory functions.

// The function behind the macro, for text that is not a literal; it looks the text up on every call.
ZK_EXPORT ZKStringRef(ZKSTR)(const char* chars);

ZK_EXPORT bool ZKStringCreateWithNativeChars(const ZKNativeChar* chars, uint32_t count, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithNativeCharsAndRelease(ZKNativeChar* chars, uint32_t count, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithNativeCharBufferAndRelease(ZKNativeChar* buffer, uint32_t count, uint32_t bufferSize,
                                                            ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithCString(const char* chars, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithCStringAndRelease(char* chars, ZKStringRef& result);
// The result is native when every unit has a native form.
ZK_EXPORT bool ZKStringCreateWithChars(const ZKUniChar* units, uint32_t count, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithCharsAndRelease(ZKUniChar* units, uint32_t count, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithWString(const ZKUniChar* units, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithWStringAndRelease(ZKUniChar* units, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithView(ZKTextView text, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithUTF8(std::string_view bytes, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithPascalString(ZKStringRef& result, const ZKNativeChar* buffer);
ZK_EXPORT bool ZKStringCreateWithStrings(ZKStringRef& result, ZKStringRef first, ZKStringRef second);
// The parts one after another, in one allocation.
ZK_EXPORT bool ZKStringCreateWithViews(const ZKTextView* parts, uint32_t count, ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithStringsAndSeparator(ZKStringRef& result, ZKUniChar separator, ZKStringRef first,
                                                     ZKStringRef second);
ZK_EXPORT bool ZKStringCreateMutable(uint32_t initialCapacity, ZKStringRef& result);
// An immutable string of the text, stored as a new string of it would be, with room for `capacity` units, for
// ZKStringRefill. `origin`, which may be null, is a string that the text is part of, and whose known properties it
// shares. Unlike the other ways of making a string, this never hands out one that others hold too, such as the empty
// string or a single character.
ZK_EXPORT bool ZKStringCreateRefillable(ZKTextView text, ZKStringRef origin, uint32_t capacity, ZKStringRef& result);
// The capacity for a refillable string of `length` units that texts of about that length refill, one after another:
// room for most lines, items and words behind the string's record, and for a longer text to follow a long one.
ZK_EXPORT_INLINE uint32_t ZKStringRefillCapacity(uint32_t length)
{
    constexpr uint32_t kMinCapacity = 63;
    constexpr uint32_t kMaxSlack = 1024;
    return std::max(kMinCapacity, length + std::min(length / 2, kMaxSlack));
}
// Puts text in the place of the text of a string from ZKStringCreateRefillable, and forgets what was known of the old
// text; `origin` as there. The caller must know every holder of the string to see the new text as a new value, and
// nobody to be reading it. False, with nothing changed, when the text does not fit or needs the other storage, or the
// string is interned or keeps more that it derived from its text.
ZK_EXPORT bool ZKStringRefill(ZKStringRef string, ZKTextView text, ZKStringRef origin);

// Copies. They share the characters until one side changes. ZKStringMutableCopyAndRelease and ZKStringCopyAndRelease
// reuse a string that has no other owner, so that together with an edit they work in place.

ZK_EXPORT bool ZKStringCopy(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringCopyAndRelease(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringMutableCopy(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringMutableCopyAndRelease(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringCopySubstring(ZKStringRef string, ZKRange range, ZKStringRef& result);
ZK_EXPORT bool ZKStringCopySubstringAndRelease(ZKStringRef string, ZKRange range, ZKStringRef& result);
ZK_EXPORT bool ZKStringMutableCopySubstring(ZKStringRef string, ZKRange range, ZKStringRef& result);
ZK_EXPORT bool ZKStringMutableCopySubstringAndRelease(ZKStringRef string, ZKRange range, ZKStringRef& result);
// A native copy: the NFC form, with "?" for each character that has no native form.
ZK_EXPORT bool ZKStringNativeCopy(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringNormalizedCopyNFC(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringNormalizedCopyNFD(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringNormalizedCopyNFKC(ZKStringRef string, ZKStringRef& result);
ZK_EXPORT bool ZKStringNormalizedCopyNFKD(ZKStringRef string, ZKStringRef& result);

// Queries and character access. An index must be below the length. Pointers are good until the string is next changed,
// converted or destroyed.

ZK_EXPORT_INLINE uint32_t ZKStringGetLength(ZKStringRef string)
{
    return string->length;
}

// True for a null handle too.
ZK_EXPORT_INLINE bool ZKStringIsEmpty(ZKStringRef string)
{
    return string == nullptr || string->length == 0;
}

ZK_EXPORT_INLINE bool ZKStringIsMutable(ZKStringRef string)
{
    return (string->flags & kZKStringFlagMutable) != 0;
}

ZK_EXPORT_INLINE bool ZKStringIsNative(ZKStringRef string)
{
    return (string->direct()->flags & kZKStringFlagUnicode) == 0;
}

ZK_EXPORT_INLINE ZKUniChar ZKStringGetCharAtIndex(ZKStringRef string, uint32_t index)
{
    return ZKStringGetView(string)[index];
}

// "?" when the unit has no native form.
ZK_EXPORT_INLINE ZKNativeChar ZKStringGetNativeCharAtIndex(ZKStringRef string, uint32_t index)
{
    ZKTextView text = ZKStringGetView(string);
    return text.isNative() ? text.nativeChars()[index] : ZKUnicodeCharToNativeLossy(text.units()[index]);
}

// Null for UTF-16 storage.
ZK_EXPORT_INLINE const ZKNativeChar* ZKStringGetNativeCharPtr(ZKStringRef string)
{
    ZKTextView text = ZKStringGetView(string);
    return text.isNative() ? text.nativeChars() : nullptr;
}

// Whether every unit has a native form.
ZK_EXPORT bool ZKStringCanBeNative(ZKStringRef string);
// Whether there is one code unit for each code point.
ZK_EXPORT bool ZKStringIsBasic(ZKStringRef string);
// Whether there is one code unit for each character.
ZK_EXPORT bool ZKStringIsTrivial(ZKStringRef string);
// At the low half of a surrogate pair this is the code point that follows the pair.
ZK_EXPORT ZKCodepoint ZKStringGetCodepointAtIndex(ZKStringRef string, uint32_t index);
// These two answer the number of units copied, and write no terminator.
ZK_EXPORT uint32_t ZKStringGetChars(ZKStringRef string, ZKRange range, ZKUniChar* units);
ZK_EXPORT uint32_t ZKStringGetNativeChars(ZKStringRef string, ZKRange range, ZKNativeChar* chars);
// Converts the storage to UTF-16, which slows every later use of the string. Null on failure.
ZK_EXPORT const ZKUniChar* ZKStringGetCharPtr(ZKStringRef string);
// The terminated text of ZKStringNativeCopy. The string keeps its own text. Null on failure.
ZK_EXPORT const ZKNativeChar* ZKStringGetNativeCharPtrAndLength(ZKStringRef string, uint32_t& length);
// The same, and null for a null handle.
ZK_EXPORT const char* ZKStringGetCString(ZKStringRef string);
// Converts the storage to native. A mutable string takes the text of ZKStringNativeCopy; an immutable string that
// would lose characters that way stays as it is.
ZK_EXPORT bool ZKStringNativize(ZKStringRef string);

// What a string remembers about its text.

// False for a mutable string that holds its own characters.
ZK_EXPORT_INLINE bool ZKStringSetNumericValue(ZKStringRef string, double value)
{
    __ZKString* direct = string->direct();
    if (ZKStringIsMutable(direct))
        return false;
    direct->numericValue = value;
    direct->flags |= kZKStringFlagNumericCached;
    return true;
}

ZK_EXPORT_INLINE bool ZKStringGetNumericValue(ZKStringRef string, double& value)
{
    const __ZKString* direct = string->direct();
    if ((direct->flags & kZKStringFlagNumericCached) == 0)
        return false;
    value = direct->numericValue;
    return true;
}

// A string remembers a few chunk positions, so that a loop over "word i" need not start from the beginning each time.
// The key stands for everything else that the position depends on (kind of chunk, delimiter, start of the range); its
// top bit must be clear. A position is forgotten when the text is edited at or before offset + 1.
// ZKStringForwardDelimitedRegion and the index mappings below remember positions by themselves.
ZK_EXPORT void ZKStringRememberPosition(ZKStringRef string, uint64_t key, ZKStringPosition position);
ZK_EXPORT bool ZKStringRecallPosition(ZKStringRef string, uint64_t key, ZKStringPosition& position);

// Beside a text whose chunks are read by number, a string also keeps the start of every chunk that a walk went past,
// from the first on, so that chunks read in any order cost no more than the look at where one ends. The key is as
// above, and the starts are forgotten as positions are. A start that would leave a gap is ignored. The recall gives
// the latest start at or before the index, and fails when none is kept.
ZK_EXPORT void ZKStringRecordChunkStart(ZKStringRef string, uint64_t key, ZKStringPosition position);
ZK_EXPORT bool ZKStringRecallChunkStart(ZKStringRef string, uint64_t key, uint32_t index, ZKStringPosition& position);

// Formatting: the conversions of printf, and "%@" for any value (a string as it is, anything else by its description).
// "%*@" takes a pointer to a ZKRange and then the value. An unknown conversion fails without an error.

ZK_EXPORT bool ZKStringFormat(ZKStringRef& result, const char* format, ...);
ZK_EXPORT bool ZKStringFormatV(ZKStringRef& result, const char* format, va_list arguments);
ZK_EXPORT bool ZKStringAppendFormat(ZKStringRef string, const char* format, ...);
ZK_EXPORT bool ZKStringAppendFormatV(ZKStringRef string, const char* format, va_list arguments);
// The base is 2 to 36. In parsing, the magnitude wraps and the error flag tells bad text from other failures.
ZK_EXPORT bool ZKNumberFormatIntegerWithBase(uint32_t magnitude, bool negative, uint32_t base, ZKStringRef& result);
ZK_EXPORT bool ZKNumberParseIntegerWithBase(ZKStringRef string, uint32_t base, bool& negative, uint32_t& magnitude,
                                            bool& error);

// Encodings. Windows-1252 and ISO 8859-1 fail without an error. No byte-order mark is read or written, and malformed
// UTF-8 is dropped. The caller frees buffers with ZKMemoryDeallocate; each has a 0 after its counted contents.

ZK_EXPORT bool ZKStringCreateWithBytes(const uint8_t* bytes, uint32_t count, ZKStringEncoding encoding,
                                       ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithBytesAndRelease(uint8_t* bytes, uint32_t count, ZKStringEncoding encoding,
                                                 ZKStringRef& result);
ZK_EXPORT bool ZKStringCreateWithDataAsLatin1(ZKDataRef data, ZKStringRef& result);
ZK_EXPORT bool ZKStringDecode(ZKDataRef data, ZKStringEncoding encoding, ZKStringRef& result);
ZK_EXPORT bool ZKStringDecodeAndRelease(ZKDataRef data, ZKStringEncoding encoding, ZKStringRef& result);
ZK_EXPORT bool ZKStringEncode(ZKStringRef string, ZKStringEncoding encoding, ZKDataRef& result);
ZK_EXPORT bool ZKStringEncodeAndRelease(ZKStringRef string, ZKStringEncoding encoding, ZKDataRef& result);
ZK_EXPORT bool ZKStringConvertToBytes(ZKStringRef string, ZKStringEncoding encoding, uint8_t*& bytes, uint32_t& count);
ZK_EXPORT bool ZKStringConvertToAscii(ZKStringRef string, ZKNativeChar*& chars, uint32_t& count);
ZK_EXPORT bool ZKStringConvertToNative(ZKStringRef string, ZKNativeChar*& chars, uint32_t& count);
ZK_EXPORT bool ZKStringNormalizeAndConvertToNative(ZKStringRef string, ZKNativeChar*& chars, uint32_t& count);
ZK_EXPORT bool ZKStringConvertToCString(ZKStringRef string, char*& chars);
ZK_EXPORT bool ZKStringNormalizeAndConvertToCString(ZKStringRef string, char*& chars);
ZK_EXPORT bool ZKStringConvertToUnicode(ZKStringRef string, ZKUniChar*& units, uint32_t& count);
ZK_EXPORT bool ZKStringConvertToWString(ZKStringRef string, ZKUniChar*& units);
ZK_EXPORT bool ZKStringConvertToUTF8(ZKStringRef string, char*& bytes, uint32_t& count);
ZK_EXPORT bool ZKStringConvertToUTF8String(ZKStringRef string, char*& bytes);
ZK_EXPORT bool ZKStringConvertToUTF8WithSize(ZKStringRef string, char*& bytes, size_t& size);
// Fails on a high surrogate that is followed by anything but a low one.
ZK_EXPORT bool ZKStringConvertToUTF32(ZKStringRef string, ZKCodepoint*& codepoints, uint32_t& count);
// With a capacity of 0 these measure; otherwise they write the whole characters that fit. They answer the count.
ZK_EXPORT uint32_t ZKUTF8Encode(const ZKUniChar* units, uint32_t count, uint8_t* bytes, uint32_t capacity);
ZK_EXPORT uint32_t ZKUTF8Decode(const uint8_t* bytes, uint32_t count, ZKUniChar* units, uint32_t capacity);
// The length of the UTF-8 sequence that a byte starts, counting the five- and six-byte forms of old, or 0 for a byte
// that starts none.
uint32_t ZKUTF8SequenceLength(uint8_t lead);
// Decodes the sequence at the start of the bytes, and answers its length: 0 when it is cut short, malformed, overlong,
// longer than four bytes or past the last code point. Encoded surrogates pass.
uint32_t ZKUTF8DecodeOne(const uint8_t* bytes, size_t count, ZKCodepoint& codepoint);
// Whether the byte goes on a sequence rather than starting one.
constexpr bool ZKUTF8IsContinuation(uint8_t byte)
{
    constexpr uint8_t kMarkBits = 0xC0;
    constexpr uint8_t kContinuationMark = 0x80;
    return (byte & kMarkBits) == kContinuationMark;
}

// Index mapping. "Map" goes from a range of code points, characters, true words or sentences to code units, and
// "Unmap" goes back.

ZK_EXPORT ZKCodepoint ZKStringSurrogatesToCodepoint(ZKUniChar high, ZKUniChar low);
// Answers the number of units written.
ZK_EXPORT uint32_t ZKStringCodepointToSurrogates(ZKCodepoint codepoint, ZKUniChar units[2]);
ZK_EXPORT bool ZKStringIsValidSurrogatePair(ZKStringRef string, uint32_t index);
ZK_EXPORT bool ZKStringPreviousCodepoint(ZKStringRef string, uint32_t& position, ZKCodepoint& codepoint);
ZK_EXPORT bool ZKStringCodepointIsWordPart(ZKCodepoint codepoint);
ZK_EXPORT bool ZKStringIsGraphemeClusterBoundary(ZKStringRef string, uint32_t index);
// kZKStringNoBoundary when the next boundary is the end of the string.
ZK_EXPORT uint32_t ZKStringNextGraphemeBoundary(ZKStringRef string, uint32_t index);
// kZKStringNoBoundary at the start; unless the string is trivial, also when the boundary found is the start.
ZK_EXPORT uint32_t ZKStringPreviousGraphemeBoundary(ZKStringRef string, uint32_t index);
ZK_EXPORT uint32_t ZKStringCountGraphemesInRange(ZKStringRef string, ZKRange units);
ZK_EXPORT bool ZKStringMapIndices(ZKStringRef string, ZKCharChunkType type, ZKRange range, ZKRange& units);
ZK_EXPORT bool ZKStringUnmapIndices(ZKStringRef string, ZKCharChunkType type, ZKRange units, ZKRange& range);
ZK_EXPORT bool ZKStringMapCodepointIndices(ZKStringRef string, ZKRange codepoints, ZKRange& units);
ZK_EXPORT bool ZKStringUnmapCodepointIndices(ZKStringRef string, ZKRange units, ZKRange& codepoints);
ZK_EXPORT bool ZKStringMapGraphemeIndices(ZKStringRef string, ZKRange characters, ZKRange& units);
ZK_EXPORT bool ZKStringUnmapGraphemeIndices(ZKStringRef string, ZKRange units, ZKRange& characters);
ZK_EXPORT bool ZKStringMapTrueWordIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange words, ZKRange& units);
ZK_EXPORT bool ZKStringUnmapTrueWordIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange units, ZKRange& words);
ZK_EXPORT bool ZKStringMapSentenceIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange sentences, ZKRange& units);
ZK_EXPORT bool ZKStringUnmapSentenceIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange units, ZKRange& sentences);
// The iterator is a word iterator over the string; `word` holds the previous word, {0, 0} at first.
ZK_EXPORT bool ZKStringNextTrueWord(ZKStringRef string, ZKBreakIteratorRef iterator, ZKRange& word);

// Comparison. Two native strings are ordered by their bytes, any others by their code points.

// A null handle counts as the empty string.
ZK_EXPORT bool ZKStringIsEqualTo(ZKStringRef string, ZKStringRef other, ZKStringOptions options);
ZK_EXPORT bool ZKStringIsEqualToNativeChars(ZKStringRef string, const ZKNativeChar* chars, uint32_t count,
                                            ZKStringOptions options);
ZK_EXPORT bool ZKStringIsEqualToCString(ZKStringRef string, const char* chars, ZKStringOptions options);
// True when it is certain that the string neither equals nor occurs in any native string.
ZK_EXPORT bool ZKStringCantBeEqualToNative(ZKStringRef string, ZKStringOptions options);
ZK_EXPORT bool ZKStringSubstringIsEqualTo(ZKStringRef string, ZKRange range, ZKStringRef other,
                                          ZKStringOptions options);
ZK_EXPORT bool ZKStringSubstringIsEqualToSubstring(ZKStringRef string, ZKRange range, ZKStringRef other,
                                                   ZKRange otherRange, ZKStringOptions options);
ZK_EXPORT int32_t ZKStringCompareTo(ZKStringRef string, ZKStringRef other, ZKStringOptions options);
// Strings that are equal under the options hash alike.
ZK_EXPORT ZKHash ZKStringHash(ZKStringRef string, ZKStringOptions options);
ZK_EXPORT bool ZKStringBeginsWith(ZKStringRef string, ZKStringRef prefix, ZKStringOptions options,
                                  uint32_t* matchedLength = nullptr);
ZK_EXPORT bool ZKStringEndsWith(ZKStringRef string, ZKStringRef suffix, ZKStringOptions options,
                                uint32_t* matchedLength = nullptr);
ZK_EXPORT bool ZKStringBeginsWithCString(ZKStringRef string, const char* prefix, ZKStringOptions options);
ZK_EXPORT bool ZKStringEndsWithCString(ZKStringRef string, const char* suffix, ZKStringOptions options);
// True when all of `other` matches; the length matched in the string is given for a partial match too.
ZK_EXPORT bool ZKStringSharedPrefix(ZKStringRef string, ZKRange range, ZKStringRef other, ZKStringOptions options,
                                    uint32_t& matchedLength);
ZK_EXPORT bool ZKStringSharedSuffix(ZKStringRef string, ZKRange range, ZKStringRef other, ZKStringOptions options,
                                    uint32_t& matchedLength);
// The whole range must match. Patterns know "*", "?", "[set]" and "[!set]", and have no escape character.
ZK_EXPORT bool ZKStringWildcardMatch(ZKStringRef string, ZKRange range, ZKStringRef pattern, ZKStringOptions options);

// Search. An empty needle is never found. Results count from the start of the string, not of the range, and are left
// alone when there is no match.

ZK_EXPORT bool ZKStringContains(ZKStringRef string, ZKStringRef needle, ZKStringOptions options);
ZK_EXPORT bool ZKStringSubstringContains(ZKStringRef string, ZKRange range, ZKStringRef needle,
                                         ZKStringOptions options);
ZK_EXPORT bool ZKStringFind(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringOptions options,
                            ZKRange* found);
ZK_EXPORT bool ZKStringFirstIndexOf(ZKStringRef string, ZKStringRef needle, uint32_t start, ZKStringOptions options,
                                    uint32_t& index);
ZK_EXPORT bool ZKStringFirstIndexOfStringInRange(ZKStringRef string, ZKStringRef needle, ZKRange range,
                                                 ZKStringOptions options, uint32_t& index);
ZK_EXPORT bool ZKStringFirstIndexOfChar(ZKStringRef string, ZKCodepoint needle, uint32_t start, ZKStringOptions options,
                                        uint32_t& index);
ZK_EXPORT bool ZKStringFirstIndexOfCharInRange(ZKStringRef string, ZKCodepoint needle, ZKRange range,
                                               ZKStringOptions options, uint32_t& index);
ZK_EXPORT bool ZKStringLastIndexOf(ZKStringRef string, ZKStringRef needle, uint32_t end, ZKStringOptions options,
                                   uint32_t& index);
ZK_EXPORT bool ZKStringLastIndexOfStringInRange(ZKStringRef string, ZKStringRef needle, ZKRange range,
                                                ZKStringOptions options, uint32_t& index);
ZK_EXPORT bool ZKStringLastIndexOfChar(ZKStringRef string, ZKCodepoint needle, uint32_t end, ZKStringOptions options,
                                       uint32_t& index);
// Matches do not overlap.
ZK_EXPORT uint32_t ZKStringCount(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringOptions options);
ZK_EXPORT uint32_t ZKStringCountChar(ZKStringRef string, ZKRange range, ZKCodepoint needle, ZKStringOptions options);

// Delimited chunks and splitting. A trailing delimiter makes no empty last chunk.

// Finds the needle after `skip` delimiters. `index` is the number of delimiters before it; `before` and `after` are
// the nearest ones, or empty ranges at the ends of the range. The three pointers may be null.
ZK_EXPORT bool ZKStringDelimitedOffset(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringRef delimiter,
                                       uint32_t skip, ZKStringOptions options, uint32_t& index, ZKRange* found,
                                       ZKRange* before, ZKRange* after);
// The units of `chunks.length` chunks after the first `chunks.offset` ones: empty at the end of the range when there
// are not that many to skip. Asking for successive chunks of one string takes linear time overall.
ZK_EXPORT bool ZKStringForwardDelimitedRegion(ZKStringRef string, ZKRange range, ZKStringRef delimiter, ZKRange chunks,
                                              ZKStringOptions options, ZKRange& region);
// The separator, or the unit at the index, goes into neither part.
ZK_EXPORT bool ZKStringDivideAtChar(ZKStringRef string, ZKCodepoint separator, ZKStringOptions options,
                                    ZKStringRef& head, ZKStringRef& tail);
ZK_EXPORT bool ZKStringDivideAtIndex(ZKStringRef string, uint32_t index, ZKStringRef& head, ZKStringRef& tail);
// The empty string has one chunk. The caller frees the ranges with ZKMemoryDeleteArray.
ZK_EXPORT bool ZKStringBreakIntoChunks(ZKStringRef string, ZKCodepoint delimiter, ZKStringOptions options,
                                       ZKRange*& ranges, uint32_t& count);
// With a null key delimiter the keys are 1, 2, 3 and so on.
ZK_EXPORT bool ZKStringSplit(ZKStringRef string, ZKStringRef elementDelimiter, ZKStringRef keyDelimiter,
                             ZKStringOptions options, ZKArrayRef& result);
ZK_EXPORT bool ZKStringSplitByDelimiter(ZKStringRef string, ZKStringRef delimiter, ZKStringOptions options,
                                        ZKProperListRef& result);

// Editing. The string must be mutable; the text written may be part of the string itself. An index past the end means
// the end. A failed edit changes nothing.

ZK_EXPORT bool ZKStringAppend(ZKStringRef string, ZKStringRef text);
ZK_EXPORT bool ZKStringAppendSubstring(ZKStringRef string, ZKStringRef text, ZKRange range);
ZK_EXPORT bool ZKStringAppendView(ZKStringRef string, ZKTextView text);
// The texts one after another. None of them may be a view of the string itself.
ZK_EXPORT bool ZKStringAppendViews(ZKStringRef string, const ZKTextView* texts, uint32_t count);
ZK_EXPORT bool ZKStringAppendChars(ZKStringRef string, const ZKUniChar* units, uint32_t count);
ZK_EXPORT bool ZKStringAppendNativeChars(ZKStringRef string, const ZKNativeChar* chars, uint32_t count);
ZK_EXPORT bool ZKStringAppendChar(ZKStringRef string, ZKUniChar unit);
ZK_EXPORT bool ZKStringAppendNativeChar(ZKStringRef string, ZKNativeChar code);
ZK_EXPORT bool ZKStringAppendCodepoint(ZKStringRef string, ZKCodepoint codepoint);
ZK_EXPORT bool ZKStringPrepend(ZKStringRef string, ZKStringRef text);
ZK_EXPORT bool ZKStringPrependSubstring(ZKStringRef string, ZKStringRef text, ZKRange range);
ZK_EXPORT bool ZKStringPrependChars(ZKStringRef string, const ZKUniChar* units, uint32_t count);
ZK_EXPORT bool ZKStringPrependNativeChars(ZKStringRef string, const ZKNativeChar* chars, uint32_t count);
ZK_EXPORT bool ZKStringPrependChar(ZKStringRef string, ZKUniChar unit);
ZK_EXPORT bool ZKStringPrependNativeChar(ZKStringRef string, ZKNativeChar code);
ZK_EXPORT bool ZKStringPrependCodepoint(ZKStringRef string, ZKCodepoint codepoint);
ZK_EXPORT bool ZKStringInsert(ZKStringRef string, uint32_t at, ZKStringRef text);
ZK_EXPORT bool ZKStringInsertSubstring(ZKStringRef string, uint32_t at, ZKStringRef text, ZKRange range);
ZK_EXPORT bool ZKStringInsertChars(ZKStringRef string, uint32_t at, const ZKUniChar* units, uint32_t count);
ZK_EXPORT bool ZKStringInsertNativeChars(ZKStringRef string, uint32_t at, const ZKNativeChar* chars, uint32_t count);
ZK_EXPORT bool ZKStringInsertChar(ZKStringRef string, uint32_t at, ZKUniChar unit);
ZK_EXPORT bool ZKStringInsertNativeChar(ZKStringRef string, uint32_t at, ZKNativeChar code);
ZK_EXPORT bool ZKStringInsertCodepoint(ZKStringRef string, uint32_t at, ZKCodepoint codepoint);
// Inserts `count` copies of the text.
ZK_EXPORT bool ZKStringPad(ZKStringRef string, uint32_t at, uint32_t count, ZKStringRef text);
ZK_EXPORT bool ZKStringRemove(ZKStringRef string, ZKRange range);
// Keeps only the range.
ZK_EXPORT bool ZKStringSubstring(ZKStringRef string, ZKRange range);
ZK_EXPORT bool ZKStringReplace(ZKStringRef string, ZKRange range, ZKStringRef text);
ZK_EXPORT bool ZKStringReplaceWithView(ZKStringRef string, ZKRange range, ZKTextView text);
ZK_EXPORT bool ZKStringFindAndReplace(ZKStringRef string, ZKStringRef pattern, ZKStringRef replacement,
                                      ZKStringOptions options);
ZK_EXPORT bool ZKStringFindAndReplaceChar(ZKStringRef string, ZKCodepoint pattern, ZKCodepoint replacement,
                                          ZKStringOptions options);
// Does nothing unless the options ignore case.
ZK_EXPORT bool ZKStringFold(ZKStringRef string, ZKStringOptions options);
ZK_EXPORT bool ZKStringLowercase(ZKStringRef string, ZKLocaleRef locale);
ZK_EXPORT bool ZKStringUppercase(ZKStringRef string, ZKLocaleRef locale);
