// How a string keeps its characters: buffers, sharing between mutable and immutable strings, and the facts known about
// the text.
#include "foundation/text/string_storage.h"

#include <algorithm>
#include <utility>

#include "foundation/error.h"
#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/text/string_cache.h"
#include "foundation/text/unit_traits.h"

namespace {

// The flags also hold the number of bytes that lie behind the record for the characters of a short string.
constexpr uint32_t kInlineSizeShift = 8;
// Eight bits hold at most 255 bytes, so a record must not be given more room than that, rounding
// included.
constexpr uint32_t kInlineSizeMask = 0xFF;
// Counted in bytes with the terminator: 79 native characters fit, or 39 UTF-16 units.
constexpr size_t kMaxInlineSize = 80;
// A mutable copy is made to be edited, so it brings some room along.
constexpr size_t kMutableCopyInlineSize = 32;
// Capacities leave out the terminator, so 63 native characters take 64 bytes and still lie behind
// the record.
constexpr size_t kMinMutableCapacity = 63;

// The flags that describe the text, and so travel with it.
constexpr uint32_t kTextFlags =
    kZKStringFlagUnicode | kZKStringFacts | kZKStringFlagAnalysed | kZKStringFlagNumericCached;

// The block behind `chars` has one unit more than `capacity`, for the terminator.
struct Buffer {
    void* chars;
    uint32_t capacity;
};

// Looks at the record itself, not at a target. An indirect string has its text flags cleared and
// so counts as native here whatever its target holds; go to direct() or resolve it first.
bool isNativeRecord(ZKStringRef string)
{
    return !ZKStringHasFlag(string, kZKStringFlagUnicode);
}

size_t inlineSize(ZKStringRef string)
{
    return string->flags >> kInlineSizeShift & kInlineSizeMask;
}

// The address alone does not decide: a heap block may happen to start right after a record that
// has no room of its own. Hence the second test.
bool isInline(ZKStringRef string, const void* chars)
{
    return chars == string + 1 && inlineSize(string) != 0;
}

// `chars` may be null, when moveHeapText has taken the text away or when there is no former buffer
// to drop.
void freeChars(ZKStringRef string, void* chars)
{
    if (!isInline(string, chars))
        ZKMemoryDeallocate(chars);
}

ZKStringRef newRecord(size_t inlineBytes)
{
    // Rounds up to whole granules; if a granule were 16 bytes, 33 would become 48. The flags
    // record the rounded size, so the spare bytes count as capacity. Zero stays zero.
    inlineBytes = (inlineBytes + kZKValueGranule - 1) / kZKValueGranule * kZKValueGranule;
    ZKStringRef string = ZKValueNew<__ZKString>(ZKValueTypeCode::String, inlineBytes);
    if (string)
        string->flags |= inlineBytes << kInlineSizeShift;
    return string;
}

bool allocateHeapBuffer(size_t capacity, bool isNative, Buffer& buffer)
{
    // Tested before the cast, which would otherwise cut a large capacity down to 32 bits.
    if (capacity > kZKStringMaxLength)
        return ZKErrorThrowOutOfMemory();
    buffer.capacity = static_cast<uint32_t>(capacity);
    return ZKMemoryAllocate(ZKStringByteCount(capacity + 1, isNative), buffer.chars);
}

// For a string that is not using the room behind its record.
bool allocateBuffer(ZKStringRef string, size_t capacity, bool isNative, Buffer& buffer)
{
    size_t inlineUnits = isNative ? inlineSize(string) : inlineSize(string) / sizeof(ZKUniChar);
    // One unit must remain for the terminator: 32 bytes hold 16 UTF-16 units, so a capacity of 15
    // fits and 16 goes to the heap. Without any room, every capacity goes to the heap, and the
    // subtraction below cannot wrap.
    if (capacity >= inlineUnits)
        return allocateHeapBuffer(capacity, isNative, buffer);
    buffer = {string + 1, static_cast<uint32_t>(inlineUnits - 1)};
    return true;
}

void setBuffer(ZKStringRef string, Buffer buffer)
{
    string->chars = buffer.chars;
    string->capacity = buffer.capacity;
}

// The result has neither a length nor a terminator yet. Callers set both, through
// ZKStringSetLength, before the string is used.
ZKStringRef newEmptyString(size_t capacity, ZKTextStorage storage)
{
    const bool isNative = storage == ZKTextStorage::Native;
    size_t size = ZKStringByteCount(capacity + 1, isNative);
    ZKStringRef string = newRecord(size <= kMaxInlineSize ? size : 0);
    if (!string)
        return nullptr;

    Buffer buffer;
    if (!allocateBuffer(string, capacity, isNative, buffer)) {
        ZKValueDeallocate(string);
        return nullptr;
    }
    setBuffer(string, buffer);
    if (!isNative)
        string->flags |= kZKStringFlagUnicode;
    return string;
}

// The former buffer is the one that convertStorage keeps for an immutable string. The pointer is
// cleared as it is taken, so a second call does not free it again.
void dropFormerChars(ZKStringRef string)
{
    if (string->cache)
        freeChars(string, std::exchange(string->cache->formerChars, nullptr));
}

void releaseText(ZKStringRef string)
{
    // An indirect string owns nothing but its reference to the target; buffer and cache belong to
    // the target.
    if (ZKStringHasFlag(string, kZKStringFlagIndirect)) {
        ZKValueRelease(string->target);
        return;
    }
    freeChars(string, string->chars);
    if (string->cache) {
        dropFormerChars(string);
        delete std::exchange(string->cache, nullptr);
    }
}

void copyTextFlags(ZKStringRef from, ZKStringRef to)
{
    // `to` becomes direct, but keeps its own mutability and the size of the room behind its
    // record, which describe the record and not the text.
    to->flags = (to->flags & ~(kTextFlags | kZKStringFlagIndirect)) | (from->flags & kTextFlags);
    to->numericValue = from->numericValue;
}

void moveHeapText(ZKStringRef from, ZKStringRef to)
{
    // Must come before the cache moves. The former buffer may lie behind the record of `from`, and
    // seen from `to` it would no longer be recognised as inline and would go to the deallocator.
    dropFormerChars(from);
    copyTextFlags(from, to);
    // `from` is left with null characters, so releasing it later does not free the buffer that
    // `to` now owns. The text must not be inline, since such characters cannot leave their record.
    setBuffer(to, {std::exchange(from->chars, nullptr), from->capacity});
    to->length = from->length;
    to->cache = std::exchange(from->cache, nullptr);
}

// Takes over a reference to the target.
void setTarget(ZKStringRef string, ZKStringRef target)
{
    // Overwrites without freeing: the string's former text must have been released or moved by
    // now. Facts are cleared because they are read from the target.
    string->flags = (string->flags & ~kTextFlags) | kZKStringFlagMutable | kZKStringFlagIndirect;
    string->target = target;
    string->length = target->length;
}

// An interned string is shared with the unique table, although that holds no reference.
bool hasOneOwner(ZKStringRef string)
{
    return string->references == 1 && !ZKStringHasFlag(string, kZKValueFlagUnique);
}

// Hands the text of a mutable direct string to a new immutable one, which becomes its target.
bool ZKStringDetachBuffer(ZKStringRef string)
{
    if (string->length == 0) {
        ZKStringAssign(string, ZKRetain(kZKEmptyString));
        return true;
    }

    // Short text lies behind this string's own record and has to be copied, while a heap buffer
    // changes hands without touching the characters. If the new record cannot be made, the string
    // is as it was.
    bool isShort = isInline(string, string->chars);
    ZKStringRef target =
        isShort ? ZKStringAllocate(string->length, ZKTextStorageOf(isNativeRecord(string))) : newRecord(0);
    if (!target)
        return false;
    if (isShort) {
        ZKStringWrite(target, 0, ZKStringGetView(string));
        copyTextFlags(string, target);
        // The text is the same, so what was derived from it stays valid and goes along.
        target->cache = std::exchange(string->cache, nullptr);
    } else {
        moveHeapText(string, target);
    }
    setTarget(string, target);
    return true;
}

// Takes the text back from the target, or copies it into a buffer of the given capacity if the target has other owners.
bool ZKStringResolveIndirect(ZKStringRef string, size_t capacity)
{
    ZKStringRef target = string->target;
    // The sole owner of a heap buffer can give it up without a copy. The buffer then comes with
    // whatever capacity it has, perhaps less than was asked for, which is why ZKStringReserve
    // tests the capacity again.
    if (hasOneOwner(target) && !isInline(target, target->chars)) {
        moveHeapText(target, string);
    } else {
        Buffer buffer;
        // The room behind the record is free while a string is indirect. A mutable copy has at
        // least 32 bytes there, so it takes up to 31 native characters without the heap, if no
        // more capacity is asked for. On failure the string still shares its target.
        if (!allocateBuffer(string, std::max<size_t>(capacity, target->length), isNativeRecord(target), buffer))
            return false;
        std::memcpy(buffer.chars, target->chars, ZKStringByteCount(target->length + 1, isNativeRecord(target)));
        copyTextFlags(target, string);
        setBuffer(string, buffer);
    }
    ZKValueRelease(target);
    return true;
}

bool grow(ZKStringRef string, size_t needed)
{
    // Also keeps the bounds of the clamp below in order, which std::clamp requires.
    if (needed > kZKStringMaxLength)
        return ZKErrorThrowOutOfMemory();

    bool isNative = isNativeRecord(string);
    // Grows by half, so that repeated appends do not reallocate each time. From 63 with 64 needed
    // it goes to 94; from 100 with 400 needed, half more is only 150, so it goes to 400.
    size_t larger = std::max(size_t{string->capacity} + string->capacity / 2, kMinMutableCapacity);
    size_t capacity = std::clamp<size_t>(larger, needed, kZKStringMaxLength);
    bool wasInline = isInline(string, string->chars);
    void* chars;
    // Inline characters are not a heap block and cannot be reallocated. They get a fresh block,
    // and the text with its terminator is copied over by hand.
    if (!ZKMemoryReallocate(wasInline ? nullptr : string->chars, ZKStringByteCount(capacity + 1, isNative), chars))
        return false;
    if (wasInline)
        std::memcpy(chars, string->chars, ZKStringByteCount(string->length + 1, isNative));
    setBuffer(string, {chars, static_cast<uint32_t>(capacity)});
    return true;
}

// Switches a direct string whose text fits the native character set to the other storage.
bool convertStorage(ZKStringRef string)
{
    bool toNative = !isNativeRecord(string);
    bool isMutable = ZKStringIsMutable(string);
    Buffer buffer;
    // The text of an immutable string does not change, so a buffer left from an earlier conversion
    // still holds it in the other storage. Converting back and forth just swaps the two buffers.
    if (string->cache && string->cache->formerChars) {
        buffer = {string->cache->formerChars, string->cache->formerCapacity};
    } else {
        if (!allocateHeapBuffer(isMutable ? string->capacity : string->length, toNative, buffer))
            return false;
        // The extra unit carries the terminator across, as ZKTextConvert adds none.
        ZKTextConvert({string->chars, string->length + 1, ZKTextStorageOf(!toNative)}, buffer.chars,
                      ZKTextStorageOf(toNative));
    }

    // A mutable string frees the old buffer, since an edit would make it stale. An immutable one
    // keeps it in the cache, so character pointers handed out before the conversion still point at
    // the text.
    if (isMutable) {
        freeChars(string, string->chars);
    } else {
        ZKStringCache& cache = ZKStringCache::of(string);
        cache.formerChars = string->chars;
        cache.formerCapacity = string->capacity;
    }
    setBuffer(string, buffer);
    // Text that has a native form has all the facts, so no analysis is needed after the switch.
    string->flags = (string->flags ^ kZKStringFlagUnicode) | kZKStringFacts | kZKStringFlagAnalysed;
    return true;
}

bool hasFact(ZKStringRef string, uint32_t fact)
{
    string = string->direct();
    // A set flag counts even before the analysis, because fill may have inherited it. A missing
    // flag means no only once the text has been analysed.
    if (isNativeRecord(string) || ZKStringHasFlag(string, fact))
        return true;
    ZKStringAnalyse(string);
    return ZKStringHasFlag(string, fact);
}

} // namespace

bool ZKTextCanBeNative(ZKTextView text)
{
    return text.isNative() || std::all_of(text.units(), text.units() + text.length(), [](ZKUniChar unit) {
               ZKNativeChar code;
               return ZKUnicodeCharToNative(unit, code);
           });
}

uint32_t ZKTextFindFacts(ZKTextView text, uint32_t candidates)
{
    if (ZKTextCanBeNative(text))
        return candidates;

    // Basic is lost only to a surrogate pair, Trivial also to a grapheme of several units. After
    // an "e" with a combining accent Trivial is gone, but the loop goes on, because a later pair
    // would still rule out Basic. A single unit passes without a test.
    uint32_t facts = candidates & ~kZKStringFlagCanBeNative;
    for (uint32_t index = 1; index < text.length() && facts != 0; ++index) {
        if (text.hasSurrogatePairAt(index - 1))
            return 0;
        if ((facts & kZKStringFlagTrivial) && !ZKTextIsGraphemeBoundary(text, index))
            facts &= ~kZKStringFlagTrivial;
    }
    return facts;
}

void ZKTextConvert(ZKTextView text, void* buffer, ZKTextStorage bufferStorage)
{
    uint32_t count = text.length();
    if (count == 0)
        return;
    const bool bufferIsNative = bufferStorage == ZKTextStorage::Native;
    if (text.isNative() == bufferIsNative)
        std::memcpy(buffer, text.data(), ZKStringByteCount(count, bufferIsNative));
    else if (bufferIsNative)
        ZKUnicodeCharsToNative(text.units(), count, static_cast<ZKNativeChar*>(buffer), count, kZKNativeSubstituteChar);
    else
        ZKNativeCharsToUnicode(text.nativeChars(), count, static_cast<ZKUniChar*>(buffer));
}

// A native string whose characters and terminator fit behind its record, the commonest of all, made in one step.
ZKStringRef newShortNativeString(size_t length)
{
    // The length must be below kMaxInlineSize. The characters are left unset for the caller; only
    // the terminator is written.
    ZKStringRef string = newRecord(length + 1);
    if (!string)
        return nullptr;
    setBuffer(string, {string + 1, static_cast<uint32_t>(inlineSize(string) - 1)});
    string->length = static_cast<uint32_t>(length);
    static_cast<ZKNativeChar*>(string->chars)[length] = 0;
    return string;
}

ZKStringRef ZKStringAllocate(size_t length, ZKTextStorage storage)
{
    if (storage == ZKTextStorage::Native && length < kMaxInlineSize) [[likely]]
        return newShortNativeString(length);
    ZKStringRef string = newEmptyString(length, storage);
    // A length beyond the limit has already failed in newEmptyString, so the cast loses nothing.
    if (string)
        ZKStringSetLength(string, static_cast<uint32_t>(length));
    return string;
}

ZKStringRef ZKStringAllocateNative(const ZKNativeChar* chars, uint32_t count)
{
    // The keys and values that a split makes are mostly a few characters long, and take this way, without the
    // view's test of its storage.
    if (count < kMaxInlineSize) [[likely]] {
        ZKStringRef string = newShortNativeString(count);
        if (string)
            ZKCopyShortBytes(string->chars, chars, count);
        return string;
    }
    ZKStringRef string = ZKStringAllocate(count, ZKTextStorage::Native);
    if (string)
        std::memcpy(string->chars, chars, count);
    return string;
}

bool ZKStringReserve(ZKStringRef string, size_t capacity)
{
    assert(ZKStringIsMutable(string));
    // With a capacity of 0 this just gives the string a direct buffer of its own, which is how
    // ZKStringMakeUnicode uses it.
    if (ZKStringHasFlag(string, kZKStringFlagIndirect) && !ZKStringResolveIndirect(string, capacity))
        return false;
    return capacity <= string->capacity || grow(string, capacity);
}

bool ZKStringMakeUnicode(ZKStringRef string)
{
    if (!ZKStringIsNative(string))
        return true;
    return (!ZKStringIsMutable(string) || ZKStringReserve(string, 0)) && convertStorage(string);
}

void ZKStringAssign(ZKStringRef string, ZKRef<ZKStringRef> text)
{
    assert(ZKStringIsMutable(string) && !ZKStringIsMutable(text));
    // Frees the old text before setTarget overwrites the pointers. The reference in `text` keeps
    // it alive even if it was the target already.
    releaseText(string);
    setTarget(string, text.release());
}

void ZKStringAnalyse(ZKStringRef string)
{
    string = string->direct();
    // Only adds flags, so whoever changes the text must first clear the facts that no longer hold,
    // as fill does.
    if (!isNativeRecord(string) && !ZKStringHasFlag(string, kZKStringFlagAnalysed))
        string->flags |= ZKTextFindFacts(ZKStringGetView(string), kZKStringFacts) | kZKStringFlagAnalysed;
}

void ZKStringForgetFrom(ZKStringRef string, uint32_t index)
{
    string->flags &= ~kZKStringFlagNumericCached;
    if (string->cache)
        string->cache->forgetFrom(index);
}

void __ZKStringDestroy(ZKStringRef string)
{
    // Most strings that go are short and direct, and have nothing to let go of but their record.
    if (!ZKStringHasFlag(string, kZKStringFlagIndirect) && isInline(string, string->chars) && !string->cache)
        return;
    releaseText(string);
}

bool ZKStringCreateMutable(uint32_t initialCapacity, ZKStringRef& result)
{
    ZKStringRef string = newEmptyString(std::max<size_t>(initialCapacity, kMinMutableCapacity), ZKTextStorage::Native);
    if (!string)
        return false;
    ZKStringSetLength(string, 0);
    string->flags |= kZKStringFlagMutable;
    result = string;
    return true;
}

namespace {

// Writes text that fits over that of a string of the storage that it needs, and forgets what was known of the old text.
[[gnu::always_inline]] inline void fill(ZKStringRef string, ZKTextView text, ZKStringRef origin)
{
    ZKStringWrite(string, 0, text);
    ZKStringSetLength(string, text.length());
    string->flags &= ~kZKStringFlagNumericCached;
    if (isNativeRecord(string))
        return;
    // A part of a text has every property of these that the whole has.
    constexpr uint32_t kInherited = kZKStringFlagBasic | kZKStringFlagTrivial;
    // Analysed stays clear, so a property that the origin lacks is looked for when first asked
    // about: a part may be basic although the whole is not.
    string->flags &= ~(kZKStringFacts | kZKStringFlagAnalysed);
    if (origin)
        string->flags |= origin->direct()->flags & kInherited;
}

} // namespace

bool ZKStringCreateRefillable(ZKTextView text, ZKStringRef origin, uint32_t capacity, ZKStringRef& result)
{
    ZKStringRef string = newEmptyString(std::max(capacity, text.length()), ZKTextStorageOf(ZKTextCanBeNative(text)));
    if (!string)
        return false;
    fill(string, text, origin);
    result = string;
    return true;
}

// False is no error here: the string is unchanged, and the caller has to make a new one. The
// reference count is not looked at, so every holder of the string sees the new text.
bool ZKStringRefill(ZKStringRef string, ZKTextView text, ZKStringRef origin)
{
    // An interned string is found by its text, from a table that holds no reference.
    constexpr uint32_t kUnrefillable = kZKStringFlagIndirect | kZKStringFlagMutable | kZKValueFlagUnique;
    if (text.length() > string->capacity || ZKStringHasFlag(string, kUnrefillable) || string->cache)
        return false;
    // The text goes into the storage that a new string of it would have.
    const bool isNative = isNativeRecord(string);
    // Only native text for a native string skips the scan. UTF-16 text that has a native form is
    // converted into a native string, but native text is refused by a UTF-16 one.
    if (!(text.isNative() && isNative) && ZKTextCanBeNative(text) != isNative)
        return false;
    fill(string, text, origin);
    return true;
}

bool ZKStringCreateWithNativeCharBufferAndRelease(ZKNativeChar* buffer, uint32_t count, uint32_t bufferSize,
                                                  ZKStringRef& result)
{
    if (count == 0) {
        ZKMemoryDeallocate(buffer);
        result = ZKValueRetain(kZKEmptyString);
        return true;
    }
    if (count > kZKStringMaxLength)
        return ZKErrorThrowOutOfMemory();

    // The record comes first: once the buffer has moved, the caller could not keep it on failure.
    auto string = ZKAdopt(newRecord(0));
    // A full buffer has no place for the terminator: with 10 characters in 10 bytes it grows to
    // 11, and the capacity becomes 10. With 64 bytes it stays, and the capacity is 63.
    if (!string || (bufferSize <= count && !ZKMemoryReallocate(buffer, size_t{count} + 1, buffer)))
        return false;
    setBuffer(string, {buffer, std::min(std::max(bufferSize, count + 1) - 1, kZKStringMaxLength)});
    ZKStringSetLength(string, count);
    result = string.release();
    return true;
}

bool ZKStringCopy(ZKStringRef string, ZKStringRef& result)
{
    // No caller gets a copy of its own: a mutable direct string first turns its text into an
    // immutable target, which is then shared. The string gets a buffer again when ZKStringReserve
    // next needs one.
    if (ZKStringIsMutable(string->direct()) && !ZKStringDetachBuffer(string))
        return false;
    result = ZKValueRetain(string->direct());
    return true;
}

bool ZKStringCopyAndRelease(ZKStringRef string, ZKStringRef& result)
{
    // The caller's reference passes to the result. A mutable string qualifies only if nobody else
    // could still edit it and it holds its text itself; it is then simply frozen in place.
    if (!ZKStringIsMutable(string) || (hasOneOwner(string) && string == string->direct())) {
        string->flags &= ~kZKStringFlagMutable;
        result = string;
        return true;
    }
    if (!ZKStringCopy(string, result))
        return false;
    ZKValueRelease(string);
    return true;
}

bool ZKStringMutableCopy(ZKStringRef string, ZKStringRef& result)
{
    ZKRef<ZKStringRef> target;
    if (!ZKStringCopy(string, target.out()))
        return false;
    // No characters are copied until the first reservation. If this fails, `target` gives its
    // reference back.
    ZKStringRef copy = newRecord(kMutableCopyInlineSize);
    if (!copy)
        return false;
    setTarget(copy, target.release());
    result = copy;
    return true;
}

bool ZKStringMutableCopyAndRelease(ZKStringRef string, ZKStringRef& result)
{
    if (hasOneOwner(string)) {
        // Once the text can be edited, a former buffer would hold old text, and convertStorage
        // would swap it back in.
        dropFormerChars(string);
        string->flags |= kZKStringFlagMutable;
        result = string;
        return true;
    }
    if (!ZKStringMutableCopy(string, result))
        return false;
    ZKValueRelease(string);
    return true;
}

bool ZKStringCanBeNative(ZKStringRef string)
{
    return hasFact(string, kZKStringFlagCanBeNative);
}

bool ZKStringIsBasic(ZKStringRef string)
{
    return hasFact(string, kZKStringFlagBasic);
}

bool ZKStringIsTrivial(ZKStringRef string)
{
    return hasFact(string, kZKStringFlagTrivial);
}

const ZKUniChar* ZKStringGetCharPtr(ZKStringRef string)
{
    // Avoids converting an empty string, so null means failure and not emptiness.
    if (string->length == 0)
        return u"";
    return ZKStringMakeUnicode(string) ? ZKStringGetView(string).units() : nullptr;
}

bool ZKStringNativize(ZKStringRef string)
{
    if (ZKStringIsNative(string))
        return true;
    if (ZKStringCanBeNative(string))
        return convertStorage(string->direct());
    // An immutable string that does not fit stays in UTF-16 and still reports success, so callers
    // that need native characters must check for themselves.
    if (!ZKStringIsMutable(string))
        return true;

    ZKRef<ZKStringRef> native;
    if (!ZKStringNativeCopy(string, native.out()))
        return false;
    ZKStringAssign(string, std::move(native));
    return true;
}

const ZKNativeChar* ZKStringGetNativeCharPtrAndLength(ZKStringRef string, uint32_t& length)
{
    if (!ZKStringCanBeNative(string)) {
        // The copy belongs to the cache, so the pointer returned lasts no longer than that, and
        // the string keeps its own text. An attempt that failed leaves no copy and is made again
        // on the next call. The length reported is that of the copy.
        ZKRef<ZKStringRef>& copy = ZKStringCache::of(string).nativeCopy;
        if (!copy && !ZKStringNativeCopy(string, copy.out()))
            return nullptr;
        string = copy;
    }
    if (!ZKStringNativize(string))
        return nullptr;
    length = string->length;
    return ZKStringGetNativeCharPtr(string);
}

const char* ZKStringGetCString(ZKStringRef string)
{
    uint32_t length;
    // Null comes back for a null string and on failure alike. The length is dropped, so a C reader
    // stops at the first zero character within the text.
    return string ? reinterpret_cast<const char*>(ZKStringGetNativeCharPtrAndLength(string, length)) : nullptr;
}
