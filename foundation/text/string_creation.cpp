// The constant strings, new strings and copies of parts of strings, and reading characters out.
#include <array>
#include <span>

#include "foundation/internal/kinds.h"
#include "foundation/text/string_storage.h"

// Builds strings from native characters, UTF-16 units, C strings and views, joins them, cuts parts
// out of them, and copies their characters back out. The creators funnel into a few helpers that
// pick the storage and hand out shared strings for empty and single-character native text. Those
// shared strings include the constants below, so __ZKStringInitialize has to succeed before the
// creators are used, and __ZKStringFinalize gives the strings up again. The variants that release
// or free their input do so only on success, so after a failure the caller still owns it.
ZKStringRef kZKEmptyString;
ZKStringRef kZKTrueString;
ZKStringRef kZKFalseString;
ZKStringRef kZKMixedString;
ZKStringRef kZKCommaString;
ZKStringRef kZKLineEndString;
ZKStringRef kZKTabString;

namespace {

// Ties a global to its text, so that setting up and tearing down run over the same list.
struct Constant {
    ZKStringRef* string;
    std::string_view text;
};

constexpr Constant kConstants[] = {
    {&kZKEmptyString, ""},  {&kZKTrueString, "true"},  {&kZKFalseString, "false"}, {&kZKMixedString, "mixed"},
    {&kZKCommaString, ","}, {&kZKLineEndString, "\n"}, {&kZKTabString, "\t"},
};

// Strings of one native character are shared, so that walking a text character by character allocates nothing.
std::array<ZKStringRef, 256> gSingleCharStrings;

// Makes a new record even for empty or single-character text, which the callers that must not get
// a shared string rely on. `result` is written only on success.
bool createInStorage(ZKTextView text, ZKTextStorage storage, ZKStringRef& result)
{
    ZKStringRef string = ZKStringAllocate(text.length(), storage);
    if (!string)
        return false;
    ZKStringWrite(string, 0, text);
    result = string;
    return true;
}

bool createSingleChar(ZKNativeChar code, ZKStringRef& result)
{
    // A reference into the table, so creating the string below fills the slot for later calls. If
    // creation fails the slot stays null and the next call tries again.
    ZKStringRef& shared = gSingleCharStrings[code];
    // One of its owners may have converted it.
    if (shared ? !ZKStringIsNative(shared) && !ZKStringNativize(shared)
               : !createInStorage({&code, 1}, ZKTextStorage::Native, shared))
        return false;
    // The caller gets a reference of its own; the table keeps the first one until
    // __ZKStringFinalize.
    result = ZKValueRetain(shared);
    return true;
}

// Inlined in both ways of making a native string, so that the commonest of them takes one call.
[[gnu::always_inline]] inline bool createNative(const ZKNativeChar* chars, uint32_t count, ZKStringRef& result)
{
    // Null characters count as empty text, whatever the count says.
    if (!chars || count == 0) {
        result = ZKValueRetain(kZKEmptyString);
        return true;
    }
    if (count == 1)
        return createSingleChar(chars[0], result);
    ZKStringRef string = ZKStringAllocateNative(chars, count);
    if (!string)
        return false;
    result = string;
    return true;
}

bool join(std::span<const ZKTextView> parts, ZKStringRef& result)
{
    size_t length = 0;
    bool isNative = true;
    for (ZKTextView part : parts) {
        length += part.length();
        // One UTF-16 part makes the whole result UTF-16. The test goes by storage and does not
        // look at whether the characters would fit the native set.
        isNative = isNative && part.isNative();
    }
    if (length == 0)
        return ZKStringCopy(kZKEmptyString, result);

    ZKStringRef string = ZKStringAllocate(length, ZKTextStorageOf(isNative));
    if (!string)
        return false;
    if (isNative) {
        // The keys that scripts join, such as "name" & i, are all native, and need no test of storage for each part.
        auto* chars = static_cast<ZKNativeChar*>(string->chars);
        // Copies the parts end to end: "name" and "7" go to offsets 0 and 4 of five characters.
        for (ZKTextView part : parts) {
            ZKCopyShortBytes(chars, part.nativeChars(), part.length());
            chars += part.length();
        }
    } else {
        uint32_t at = 0;
        for (ZKTextView part : parts) {
            // ZKStringWrite takes native and UTF-16 parts alike, so mixed parts need no conversion
            // beforehand. `at` counts characters of the string, not bytes.
            ZKStringWrite(string, at, part);
            at += part.length();
        }
    }
    result = string;
    return true;
}

// Lets callers pass a braced list. Its array lasts until the end of the caller's full expression,
// so the span stays valid for the whole join.
bool join(std::initializer_list<ZKTextView> parts, ZKStringRef& result)
{
    return join(std::span(parts.begin(), parts.size()), result);
}

// The creation is an argument of this call, so it has finished reading the buffer before the
// buffer is freed.
bool freeOnSuccess(bool succeeded, void* buffer)
{
    if (succeeded)
        ZKMemoryDeallocate(buffer);
    return succeeded;
}

bool releaseOnSuccess(bool succeeded, ZKStringRef string)
{
    if (succeeded)
        ZKValueRelease(string);
    return succeeded;
}

// No size is passed for the buffer, so the caller must have room for the slice. The answer is the
// length of the slice, which need not be range.length: kZKRangeAll is passed for a whole string.
uint32_t copyOut(ZKStringRef string, ZKRange range, void* buffer, ZKTextStorage bufferStorage)
{
    ZKTextView text = ZKStringGetView(string).slice(range);
    ZKTextConvert(text, buffer, bufferStorage);
    return text.length();
}

} // namespace

bool __ZKStringInitialize()
{
    for (const Constant& constant : kConstants) {
        // Goes to createInStorage directly, because createNative would answer empty text with
        // kZKEmptyString, which is still being made here. The first failure stops the loop and
        // leaves the constants made so far in place.
        if (!createInStorage(ZKTextView(constant.text), ZKTextStorage::Native, *constant.string))
            return false;
    }
    return true;
}

void __ZKStringFinalize()
{
    // The slot is cleared before its string is released, so no stale pointer remains in the table,
    // and a later createSingleChar would make the string anew.
    for (ZKStringRef& string : gSingleCharStrings)
        ZKValueRelease(std::exchange(string, nullptr));
    for (const Constant& constant : kConstants)
        ZKValueRelease(std::exchange(*constant.string, nullptr));
}

bool __ZKStringCopyDescription(ZKStringRef string, ZKStringRef& result)
{
    return ZKStringFormat(result, "\"%@\"", string);
}

// The parentheses keep a function-like macro of the same name from expanding here.
ZKStringRef(ZKSTR)(const char* chars)
{
    ZKRef<ZKStringRef> string;
    ZKStringRef interned;
    // A failure to create or intern the string gives the empty string, so callers need not test
    // for an error.
    return ZKStringCreateWithCString(chars, string.out()) && ZKValueInter(string, interned) ? interned : kZKEmptyString;
}

bool ZKStringCreateWithNativeChars(const ZKNativeChar* chars, uint32_t count, ZKStringRef& result)
{
    return createNative(chars, count, result);
}

bool ZKStringCreateWithChars(const ZKUniChar* units, uint32_t count, ZKStringRef& result)
{
    ZKNativeChar code = 0;
    // With a count of 0 the units are not read, so they may be null, and `code` merely serves as a
    // valid address. A single unit with a native form goes on to the shared single-character
    // strings; one without falls through to a new record.
    if (count == 0 || (count == 1 && ZKUnicodeCharToNative(units[0], code)))
        return ZKStringCreateWithNativeChars(&code, count, result);
    ZKTextView text(units, count);
    // Text that fits the native set is stored that way even though it came as UTF-16.
    return createInStorage(text, ZKTextStorageOf(ZKTextCanBeNative(text)), result);
}

bool ZKStringCreateWithView(ZKTextView text, ZKStringRef& result)
{
    if (text.isNative())
        return createNative(text.nativeChars(), text.length(), result);
    return ZKStringCreateWithChars(text.units(), text.length(), result);
}

bool ZKStringCreateWithNativeCharsAndRelease(ZKNativeChar* chars, uint32_t count, ZKStringRef& result)
{
    return ZKStringCreateWithNativeCharBufferAndRelease(chars, count, count, result);
}

bool ZKStringCreateWithCString(const char* chars, ZKStringRef& result)
{
    // A null pointer is taken as empty text.
    return ZKStringCreateWithView(ZKTextView(chars ? chars : ""), result);
}

bool ZKStringCreateWithCStringAndRelease(char* chars, ZKStringRef& result)
{
    return freeOnSuccess(ZKStringCreateWithCString(chars, result), chars);
}

bool ZKStringCreateWithCharsAndRelease(ZKUniChar* units, uint32_t count, ZKStringRef& result)
{
    return freeOnSuccess(ZKStringCreateWithChars(units, count, result), units);
}

bool ZKStringCreateWithWString(const ZKUniChar* units, ZKStringRef& result)
{
    // The length runs up to the terminating zero unit. Null gives 0, which ZKStringCreateWithChars
    // accepts without reading the units.
    size_t count = units ? std::char_traits<ZKUniChar>::length(units) : 0;
    return ZKStringCreateWithChars(units, static_cast<uint32_t>(count), result);
}

bool ZKStringCreateWithWStringAndRelease(ZKUniChar* units, ZKStringRef& result)
{
    return freeOnSuccess(ZKStringCreateWithWString(units, result), units);
}

bool ZKStringCreateWithPascalString(ZKStringRef& result, const ZKNativeChar* buffer)
{
    // The first byte holds the length and the characters follow it, so the bytes 3, 'a', 'b', 'c'
    // give "abc", and 255 characters is the most such a buffer can hold.
    return ZKStringCreateWithNativeChars(buffer + 1, buffer[0], result);
}

bool ZKStringCreateWithStrings(ZKStringRef& result, ZKStringRef first, ZKStringRef second)
{
    return join({ZKStringGetView(first), ZKStringGetView(second)}, result);
}

bool ZKStringCreateWithViews(const ZKTextView* parts, uint32_t count, ZKStringRef& result)
{
    return join(std::span(parts, count), result);
}

bool ZKStringCreateWithStringsAndSeparator(ZKStringRef& result, ZKUniChar separator, ZKStringRef first,
                                           ZKStringRef second)
{
    ZKNativeChar code;
    // A separator with a native form is passed as native text, so that two native strings joined
    // by a comma stay native; a UTF-16 view would make join widen the result. The view only points
    // at `code` or `separator`, both of which outlive the call.
    ZKTextView middle = ZKUnicodeCharToNative(separator, code) ? ZKTextView(&code, 1) : ZKTextView(&separator, 1);
    return join({ZKStringGetView(first), middle, ZKStringGetView(second)}, result);
}

bool ZKStringCopySubstring(ZKStringRef string, ZKRange range, ZKStringRef& result)
{
    // A range that starts at 0 and reaches the end or beyond it is the whole string, and needs no
    // slice.
    if (range.offset == 0 && range.length >= string->length)
        return ZKStringCopy(string, result);

    ZKTextView text = ZKStringGetView(string).slice(range);
    uint32_t inherited = string->direct()->flags & (kZKStringFlagBasic | kZKStringFlagTrivial);
    if (!ZKStringCreateWithView(text, result))
        return false;
    if (!text.isNative())
        result->flags |= inherited;
    return true;
}

bool ZKStringCopySubstringAndRelease(ZKStringRef string, ZKRange range, ZKStringRef& result)
{
    return releaseOnSuccess(ZKStringCopySubstring(string, range, result), string);
}

bool ZKStringMutableCopySubstring(ZKStringRef string, ZKRange range, ZKStringRef& result)
{
    ZKTextView text = ZKStringGetView(string).slice(range);
    // ZKStringCreateWithView could answer with a shared string, such as kZKEmptyString, and the
    // flag set below would then make that one mutable for its other owners. The copy keeps the
    // storage of its source.
    if (!createInStorage(text, ZKTextStorageOf(text.isNative()), result))
        return false;
    result->flags |= kZKStringFlagMutable;
    return true;
}

bool ZKStringMutableCopySubstringAndRelease(ZKStringRef string, ZKRange range, ZKStringRef& result)
{
    return releaseOnSuccess(ZKStringMutableCopySubstring(string, range, result), string);
}

uint32_t ZKStringGetChars(ZKStringRef string, ZKRange range, ZKUniChar* units)
{
    return copyOut(string, range, units, ZKTextStorage::Wide);
}

uint32_t ZKStringGetNativeChars(ZKStringRef string, ZKRange range, ZKNativeChar* chars)
{
    return copyOut(string, range, chars, ZKTextStorage::Native);
}

std::string ZKStringToStdNative(ZKStringRef string)
{
    // Sized in advance, because copyOut writes into existing characters and does not grow the
    // string. One byte per unit is enough, since native text has one byte for each.
    std::string chars(string->length, '\0');
    copyOut(string, kZKRangeAll, chars.data(), ZKTextStorage::Native);
    return chars;
}

std::u16string ZKStringToStdUTF16(ZKStringRef string)
{
    std::u16string units(string->length, u'\0');
    copyOut(string, kZKRangeAll, units.data(), ZKTextStorage::Wide);
    return units;
}
