// Editing mutable strings in place. Every edit comes down to replacing a range.
#include <functional>

#include "foundation/text/string_storage.h"
#include "foundation/text/text_search.h"

namespace {

bool pointsInto(ZKTextView text, ZKTextView owner)
{
    // std::less orders unrelated pointers too, for which a plain < has no specified result.
    // Testing the start is enough, because a view into the string begins within it.
    const char* start = static_cast<const char*>(owner.data());
    const char* end = start + ZKStringByteCount(owner.length(), owner.isNative());
    return !text.isEmpty() && !std::less<const void*>()(text.data(), start) &&
           std::less<const void*>()(text.data(), end);
}

// Resizes a clamped range to `length` units, which the caller then writes, in a storage that can hold `sample`.
bool ZKStringOpenGap(ZKStringRef string, ZKRange range, size_t length, ZKTextView sample)
{
    // Computed in size_t, so that a length too large for 32 bits reaches ZKStringReserve()
    // unwrapped.
    size_t newLength = string->length - range.length + length;
    if (!ZKStringReserve(string, newLength))
        return false;
    if (!sample.isNative() && ZKStringIsNative(string) && !ZKTextCanBeNative(sample) && !ZKStringMakeUnicode(string))
        return false;

    // Read only now, since reserving may move the units and ZKStringMakeUnicode() changes their
    // width.
    bool isNative = ZKStringIsNative(string);
    auto* chars = static_cast<char*>(string->chars);
    // Replacing {1, 2} in "abcdef" by 3 units moves "def" from 3 to 4 and makes the length 7. The
    // old and new places may overlap, which memmove allows.
    if (length != range.length)
        std::memmove(chars + ZKStringByteCount(range.offset + length, isNative),
                     chars + ZKStringByteCount(range.end(), isNative),
                     ZKStringByteCount(string->length - range.end(), isNative));
    ZKStringSetLength(string, static_cast<uint32_t>(newLength));
    return true;
}

// A fact that held before the edit still does if it holds for the new units and across their two seams.
void finishEdit(ZKStringRef string, ZKRange written, bool wasAppend)
{
    // Comes before the return for native strings, because those can have remembered positions as
    // well.
    ZKStringForgetFrom(string, written.offset);
    if (ZKStringIsNative(string))
        return;

    uint32_t facts = string->flags & kZKStringFacts;
    if (facts != 0) {
        // For units written from 5 to 8, this covers 4 to 9, one neighbour on each side, so that
        // pairs formed across a seam are seen. The maximum keeps an edit at offset 0 from
        // wrapping.
        ZKRange seams = ZKRangeMakeMinMax(std::max(written.offset, 1u) - 1, written.end() + 1);
        facts = ZKTextFindFacts(ZKStringGetView(string).slice(seams), facts);
    }
    string->flags = (string->flags & ~kZKStringFacts) | facts;

    // Appending never makes a false fact true, but any other edit may.
    if (!wasAppend)
        string->flags &= ~kZKStringFlagAnalysed;
}

// Replaces a range by copies of the text.
bool replace(ZKStringRef string, ZKRange range, ZKTextView text, uint32_t copies)
{
    // A view into the string itself would be left dangling or overwritten when the gap is opened,
    // so such text is copied first and the copy lives until the end of the edit.
    ZKRef<ZKStringRef> safeText;
    if (pointsInto(text, ZKStringGetView(string))) {
        if (!ZKStringCreateWithView(text, safeText.out()))
            return false;
        text = ZKStringGetView(safeText);
    }

    // An offset beyond the end becomes the end, so inserting there appends. isAppend has to be
    // worked out before the gap changes the length.
    range = range.clampedTo(string->length);
    bool isAppend = range.offset == string->length;
    size_t length = size_t{text.length()} * copies;
    if (length == 0 && range.length == 0)
        return true;
    if (!ZKStringOpenGap(string, range, length, text))
        return false;

    // Padding with "ab" and 3 copies writes at 0, 2 and 4 from the range's offset. Empty text or
    // no copies make length 0, so the loop cannot run without advancing.
    for (uint32_t done = 0; done < length; done += text.length())
        ZKStringWrite(string, range.offset + done, text);
    finishEdit(string, {range.offset, static_cast<uint32_t>(length)}, isAppend);
    return true;
}

bool insert(ZKStringRef string, uint32_t at, ZKTextView text)
{
    return replace(string, {at, 0}, text, 1);
}

} // namespace

bool ZKStringReplaceWithView(ZKStringRef string, ZKRange range, ZKTextView text)
{
    return replace(string, range, text, 1);
}

bool ZKStringReplace(ZKStringRef string, ZKRange range, ZKStringRef text)
{
    return replace(string, range, ZKStringGetView(text), 1);
}

bool ZKStringPad(ZKStringRef string, uint32_t at, uint32_t count, ZKStringRef text)
{
    // The count is of copies, not units: 3 of "ab" add 6 units.
    return replace(string, {at, 0}, ZKStringGetView(text), count);
}

bool ZKStringRemove(ZKStringRef string, ZKRange range)
{
    return replace(string, range, {}, 0);
}

bool ZKStringSubstring(ZKStringRef string, ZKRange range)
{
    // The tail goes first, as removing the head would shift the range. From "abcdef", {2, 3}
    // leaves "abcde" and then "cde".
    return ZKStringRemove(string, {range.end(), kZKIndexMax}) && ZKStringRemove(string, {0, range.offset});
}

bool ZKStringAppendView(ZKStringRef string, ZKTextView text)
{
    assert(ZKStringIsMutable(string));
    uint32_t length = string->length;
    // The shortcut skips finishEdit(), so it is only for strings with no cache to update and no
    // facts to keep. Comparing with the room left, rather than adding the lengths, avoids
    // overflow.
    if (ZKStringHasFlag(string, kZKStringFlagIndirect | kZKStringFlagUnicode) || !text.isNative() || string->cache ||
        text.length() > string->capacity - length)
        return insert(string, length, text);

    // Native text that fits is by far the commonest edit.
    ZKCopyShortBytes(static_cast<ZKNativeChar*>(string->chars) + length, text.nativeChars(), text.length());
    ZKStringSetLength(string, length + text.length());
    string->flags &= ~kZKStringFlagNumericCached;
    return true;
}

bool ZKStringAppendViews(ZKStringRef string, const ZKTextView* texts, uint32_t count)
{
    // A put of one text after a variable, the commonest of all, needs neither loop.
    if (count == 1)
        return ZKStringAppendView(string, texts[0]);
    assert(ZKStringIsMutable(string));
    // A size_t sum does not wrap at 32 bits, which could make texts that are too long seem to fit.
    size_t added = 0;
    bool isNative = true;
    for (uint32_t index = 0; index != count; ++index) {
        added += texts[index].length();
        isNative &= texts[index].isNative();
    }
    const uint32_t length = string->length;
    if (ZKStringHasFlag(string, kZKStringFlagIndirect | kZKStringFlagUnicode) || !isNative || string->cache ||
        added > string->capacity - length) {
        // Each append chooses its own path here. If one fails, the texts before it stay appended.
        for (uint32_t index = 0; index != count; ++index) {
            if (!ZKStringAppendView(string, texts[index]))
                return false;
        }
        return true;
    }

    // Native texts that fit, the parts of one line being built up, are written with the checks made once.
    auto* destination = static_cast<ZKNativeChar*>(string->chars) + length;
    for (uint32_t index = 0; index != count; ++index) {
        ZKCopyShortBytes(destination, texts[index].nativeChars(), texts[index].length());
        destination += texts[index].length();
    }
    ZKStringSetLength(string, static_cast<uint32_t>(length + added));
    string->flags &= ~kZKStringFlagNumericCached;
    return true;
}

bool ZKStringAppend(ZKStringRef string, ZKStringRef text)
{
    return ZKStringAppendView(string, ZKStringGetView(text));
}

bool ZKStringAppendSubstring(ZKStringRef string, ZKStringRef text, ZKRange range)
{
    // The slice may belong to the same string: the shortcut reads below the old length and writes
    // from it on, and the other path copies the text first.
    return ZKStringAppendView(string, ZKStringGetView(text).slice(range));
}

bool ZKStringAppendChars(ZKStringRef string, const ZKUniChar* units, uint32_t count)
{
    return ZKStringAppendView(string, {units, count});
}

bool ZKStringAppendNativeChars(ZKStringRef string, const ZKNativeChar* chars, uint32_t count)
{
    return ZKStringAppendView(string, {chars, count});
}

bool ZKStringAppendChar(ZKStringRef string, ZKUniChar unit)
{
    // The temporary lives until the call returns, so its view stays valid throughout.
    return ZKStringAppendView(string, ZKCodepointText(unit).view());
}

bool ZKStringAppendNativeChar(ZKStringRef string, ZKNativeChar code)
{
    return ZKStringAppendView(string, {&code, 1});
}

bool ZKStringAppendCodepoint(ZKStringRef string, ZKCodepoint codepoint)
{
    // Unlike a single unit, a code point above 0xFFFF adds two units, a surrogate pair.
    return ZKStringAppendView(string, ZKCodepointText(codepoint).view());
}

bool ZKStringPrepend(ZKStringRef string, ZKStringRef text)
{
    // The whole of the existing text moves up, so building a string by prepending costs more the
    // longer it gets.
    return insert(string, 0, ZKStringGetView(text));
}

bool ZKStringPrependSubstring(ZKStringRef string, ZKStringRef text, ZKRange range)
{
    return insert(string, 0, ZKStringGetView(text).slice(range));
}

bool ZKStringPrependChars(ZKStringRef string, const ZKUniChar* units, uint32_t count)
{
    return insert(string, 0, {units, count});
}

bool ZKStringPrependNativeChars(ZKStringRef string, const ZKNativeChar* chars, uint32_t count)
{
    return insert(string, 0, {chars, count});
}

bool ZKStringPrependChar(ZKStringRef string, ZKUniChar unit)
{
    return insert(string, 0, ZKCodepointText(unit).view());
}

bool ZKStringPrependNativeChar(ZKStringRef string, ZKNativeChar code)
{
    return insert(string, 0, {&code, 1});
}

bool ZKStringPrependCodepoint(ZKStringRef string, ZKCodepoint codepoint)
{
    return insert(string, 0, ZKCodepointText(codepoint).view());
}

bool ZKStringInsert(ZKStringRef string, uint32_t at, ZKStringRef text)
{
    // A position past the end is clamped by replace(), so the text is then appended rather than
    // refused.
    return insert(string, at, ZKStringGetView(text));
}

bool ZKStringInsertSubstring(ZKStringRef string, uint32_t at, ZKStringRef text, ZKRange range)
{
    return insert(string, at, ZKStringGetView(text).slice(range));
}

bool ZKStringInsertChars(ZKStringRef string, uint32_t at, const ZKUniChar* units, uint32_t count)
{
    return insert(string, at, {units, count});
}

bool ZKStringInsertNativeChars(ZKStringRef string, uint32_t at, const ZKNativeChar* chars, uint32_t count)
{
    return insert(string, at, {chars, count});
}

bool ZKStringInsertChar(ZKStringRef string, uint32_t at, ZKUniChar unit)
{
    return insert(string, at, ZKCodepointText(unit).view());
}

bool ZKStringInsertNativeChar(ZKStringRef string, uint32_t at, ZKNativeChar code)
{
    return insert(string, at, {&code, 1});
}

bool ZKStringInsertCodepoint(ZKStringRef string, uint32_t at, ZKCodepoint codepoint)
{
    return insert(string, at, ZKCodepointText(codepoint).view());
}
