// How a string keeps its characters: buffers, sharing between mutable and immutable strings, and the facts known about
// the text. Only the sources of this folder include it.
#pragma once

#include <cstring>

#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/short_copy.h"
#include "foundation/string.h"

inline constexpr uint32_t kZKStringMaxLength = 0x7FFFFFFE;

// The properties that hold for all native text.
inline constexpr uint32_t kZKStringFacts = kZKStringFlagBasic | kZKStringFlagTrivial | kZKStringFlagCanBeNative;

inline bool ZKStringHasFlag(ZKStringRef string, uint32_t flag)
{
    return (string->flags & flag) != 0;
}

constexpr size_t ZKStringByteCount(size_t units, bool isNative)
{
    return units * (isNative ? sizeof(ZKNativeChar) : sizeof(ZKUniChar));
}

// Whether every unit has a native form.
bool ZKTextCanBeNative(ZKTextView text);
// Those of the `candidates` among kZKStringFacts that hold for the text.
uint32_t ZKTextFindFacts(ZKTextView text, uint32_t candidates);
// Copies text into a buffer of either storage, with "?" for a unit that does not fit. It writes no terminator.
void ZKTextConvert(ZKTextView text, void* buffer, ZKTextStorage bufferStorage);

// A new immutable string whose characters the caller fills in; null when out of memory.
ZKStringRef ZKStringAllocate(size_t length, ZKTextStorage storage);
// A new immutable string of the native characters, made and filled in one step; null when out of memory.
ZKStringRef ZKStringAllocateNative(const ZKNativeChar* chars, uint32_t count);

// Writes text over the units of a direct string from an index on.
inline void ZKStringWrite(ZKStringRef string, uint32_t at, ZKTextView text)
{
    bool isNative = !ZKStringHasFlag(string, kZKStringFlagUnicode);
    void* destination = static_cast<char*>(string->chars) + ZKStringByteCount(at, isNative);
    if (isNative != text.isNative())
        ZKTextConvert(text, destination, ZKTextStorageOf(isNative));
    else
        ZKCopyShortBytes(destination, text.data(), ZKStringByteCount(text.length(), isNative));
}

// Sets the length of a direct string, within its capacity, and terminates the text.
inline void ZKStringSetLength(ZKStringRef string, uint32_t length)
{
    string->length = length;
    if (ZKStringHasFlag(string, kZKStringFlagUnicode))
        static_cast<ZKUniChar*>(string->chars)[length] = 0;
    else
        static_cast<ZKNativeChar*>(string->chars)[length] = 0;
}

// Gives a mutable string a buffer of its own that has room for `capacity` units. The text stays.
bool ZKStringReserve(ZKStringRef string, size_t capacity);
// Converts the storage of the string, or of its target, to UTF-16. The text stays.
bool ZKStringMakeUnicode(ZKStringRef string);
// Makes a mutable string share the text of an immutable one in place of its own.
void ZKStringAssign(ZKStringRef string, ZKRef<ZKStringRef> text);
// Makes the facts of a UTF-16 string, or of its target, exact.
void ZKStringAnalyse(ZKStringRef string);
// Drops what a direct string derived from its text, now that the text has changed from an index on. The facts are the
// caller's to update.
void ZKStringForgetFrom(ZKStringRef string, uint32_t index);
