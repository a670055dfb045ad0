// Finding, counting and replacing text in strings.
#include <algorithm>
#include <array>
#include <span>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/text/string_storage.h"
#include "foundation/text/text_search.h"

namespace {

ZKTextView needleView(ZKStringRef needle)
{
    return needle ? ZKStringGetView(needle) : ZKTextView();
}

// Indices into the text up to the end of the range are indices into the string.
ZKTextSearcher searcherUpTo(ZKStringRef string, ZKRange range, ZKTextView needle, ZKStringOptions options)
{
    return {ZKStringGetView(string).first(range.end()), needle, options};
}

bool reportIndex(std::optional<uint32_t> offset, ZKRange range, uint32_t& index)
{
    if (offset)
        index = range.offset + *offset;
    return offset.has_value();
}

bool firstIndexOf(ZKStringRef string, ZKTextView needle, ZKRange range, ZKStringOptions options, uint32_t& index)
{
    return reportIndex(ZKStringsFindChars(ZKStringGetView(string).slice(range), needle, options), range, index);
}

bool lastIndexOf(ZKStringRef string, ZKTextView needle, ZKRange range, ZKStringOptions options, uint32_t& index)
{
    return reportIndex(ZKTextSearcher(ZKStringGetView(string).slice(range), needle, options).findLast(), range, index);
}

bool replaceNativeChar(ZKStringRef string, ZKNativeChar pattern, ZKNativeChar replacement, ZKStringOptions options)
{
    if (!ZKStringReserve(string, 0))
        return false;
    bool foldsCase = ZKStringOptionsFoldCase(options);
    ZKNativeChar lowercase = foldsCase ? ZKNativeCharLowercase(pattern) : pattern;
    ZKNativeChar uppercase = foldsCase ? ZKNativeCharUppercase(pattern) : pattern;
    // The capital of the dotless i belongs to another letter.
    if (foldsCase && ZKNativeCharLowercase(uppercase) != lowercase)
        uppercase = lowercase;
    for (ZKNativeChar& code : std::span(static_cast<ZKNativeChar*>(string->chars), string->length))
        code = code == lowercase || code == uppercase ? replacement : code;
    ZKStringForgetFrom(string, 0);
    return true;
}

// Hands the matches from an index on to `take` a batch at a time, so that however many there are, only a batch of
// their ranges is held. `take` learns whether the batch is the last, and answers false to stop.
template <typename Take>
bool forEachBatch(const ZKTextSearcher& searcher, uint32_t start, Take take)
{
    std::array<ZKRange, kZKReplaceBatchMatches> batch;
    for (uint32_t count = searcher.findSome(start, batch); count != 0; count = searcher.findSome(start, batch)) {
        const bool isLast = count < batch.size();
        if (!take(std::span<const ZKRange>(batch.data(), count), isLast))
            return false;
        if (isLast)
            break;
        start = batch[count - 1].end();
    }
    return true;
}

// Native text built by parts in a buffer that doubles whenever a part does not fit.
class NativeTextBuilder {
public:
    bool hasBuffer() const { return static_cast<bool>(m_chars); }
    // Room for a length that is expected, which the text may fall short of or pass.
    bool reserve(uint64_t length) { return resize(std::min<uint64_t>(length, kZKStringMaxLength)); }
    bool makeRoom(uint64_t added) { return m_length + added <= m_capacity || grow(m_length + added); }
    // After makeRoom.
    void append(const ZKNativeChar* chars, uint32_t count)
    {
        ZKCopyShortBytes(m_chars.get() + m_length, chars, count);
        m_length += count;
    }
    bool finish(ZKRef<ZKStringRef>& result);

private:
    bool resize(uint64_t capacity);
    bool grow(uint64_t needed);

    ZKBlockPtr<ZKNativeChar> m_chars;
    // Neither counts the terminator.
    uint64_t m_capacity = 0;
    uint64_t m_length = 0;
};

bool NativeTextBuilder::resize(uint64_t capacity)
{
    if (!m_chars.resize(capacity + 1))
        return false;
    m_capacity = capacity;
    return true;
}

bool NativeTextBuilder::grow(uint64_t needed)
{
    if (needed > kZKStringMaxLength)
        return ZKErrorThrowOutOfMemory();
    return resize(std::clamp<uint64_t>(m_capacity * 2, needed, kZKStringMaxLength));
}

bool NativeTextBuilder::finish(ZKRef<ZKStringRef>& result)
{
    // What the expected length left over goes back.
    if ((m_capacity != m_length && !resize(m_length)) ||
        !ZKStringCreateWithNativeCharBufferAndRelease(m_chars.get(), static_cast<uint32_t>(m_length),
                                                      static_cast<uint32_t>(m_length) + 1, result.out()))
        return false;
    m_chars.release();
    return true;
}

// The length of the text from a position to the end of a batch once its matches are replaced.
uint64_t replacedLength(std::span<const ZKRange> batch, uint32_t position, uint32_t replacementLength)
{
    uint64_t length = batch.back().end() - position;
    for (ZKRange match : batch)
        length += int64_t{replacementLength} - match.length;
    return length;
}

// The length that the whole text is expected to have, from what the first batch makes of the part that it covers.
uint64_t expectedLength(uint32_t textLength, std::span<const ZKRange> batch, uint64_t replaced, bool isLast)
{
    const uint32_t covered = batch.back().end();
    const uint32_t rest = textLength - covered;
    return isLast ? replaced + rest : replaced + uint64_t{rest} * replaced / covered;
}

// The text with each match replaced, copied once into a buffer that is sized from the first batch of matches: native
// text, and a native replacement.
bool ZKStringFindAndReplaceNative(ZKStringRef string, const ZKTextSearcher& searcher, uint32_t start,
                                  ZKTextView replacement)
{
    ZKTextView text = ZKStringGetView(string);
    // The matches lie in order within the text, so the parts between them need no clamping.
    const ZKNativeChar* chars = text.nativeChars();
    NativeTextBuilder builder;
    uint32_t position = 0;
    const bool replaced = forEachBatch(searcher, start, [&](std::span<const ZKRange> batch, bool isLast) {
        const uint64_t length = replacedLength(batch, position, replacement.length());
        if (!builder.hasBuffer() && !builder.reserve(expectedLength(text.length(), batch, length, isLast)))
            return false;
        if (!builder.makeRoom(length))
            return false;
        for (ZKRange match : batch) {
            builder.append(chars + position, match.offset - position);
            builder.append(replacement.nativeChars(), replacement.length());
            position = match.end();
        }
        return true;
    });
    ZKRef<ZKStringRef> result;
    if (!replaced || !builder.makeRoom(text.length() - position))
        return false;
    builder.append(chars + position, text.length() - position);
    if (!builder.finish(result))
        return false;
    ZKStringAssign(string, std::move(result));
    return true;
}

// The same for text and replacement of any storage, through the general edit.
bool ZKStringFindAndReplaceAny(ZKStringRef string, const ZKTextSearcher& searcher, uint32_t start,
                               ZKTextView replacement)
{
    ZKTextView text = ZKStringGetView(string);
    ZKRef<ZKStringRef> result;
    if (!ZKStringCreateMutable(text.length(), result.out()))
        return false;
    uint32_t position = 0;
    const bool replaced = forEachBatch(searcher, start, [&](std::span<const ZKRange> batch, bool) {
        for (ZKRange found : batch) {
            if (!ZKStringAppendView(result, text.slice(ZKRangeMakeMinMax(position, found.offset))) ||
                !ZKStringAppendView(result, replacement))
                return false;
            position = found.end();
        }
        return true;
    });
    if (!replaced || !ZKStringAppendView(result, text.from(position)) || !result.transform(ZKStringCopyAndRelease))
        return false;
    ZKStringAssign(string, std::move(result));
    return true;
}

bool replaceAll(ZKStringRef string, ZKTextView pattern, ZKTextView replacement, ZKStringOptions options)
{
    ZKTextView text = ZKStringGetView(string);
    ZKTextSearcher searcher(text, pattern, options);
    std::optional<ZKRange> match = searcher.find(0);
    if (!match)
        return true;
    if (text.isNative() && pattern.isNative() && replacement.isNative() && pattern.length() == 1 &&
        replacement.length() == 1)
        return replaceNativeChar(string, pattern.nativeChars()[0], replacement.nativeChars()[0], options);
    if (text.isNative() && replacement.isNative())
        return ZKStringFindAndReplaceNative(string, searcher, match->offset, replacement);
    return ZKStringFindAndReplaceAny(string, searcher, match->offset, replacement);
}

} // namespace

bool ZKStringContains(ZKStringRef string, ZKStringRef needle, ZKStringOptions options)
{
    return ZKStringSubstringContains(string, kZKRangeAll, needle, options);
}

bool ZKStringSubstringContains(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringOptions options)
{
    uint32_t index;
    return firstIndexOf(string, needleView(needle), range, options, index);
}

bool ZKStringFind(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringOptions options, ZKRange* found)
{
    std::optional<ZKRange> match = searcherUpTo(string, range, needleView(needle), options).find(range.offset);
    if (match && found)
        *found = *match;
    return match.has_value();
}

bool ZKStringFirstIndexOf(ZKStringRef string, ZKStringRef needle, uint32_t start, ZKStringOptions options,
                          uint32_t& index)
{
    return firstIndexOf(string, needleView(needle), {start, kZKIndexMax}, options, index);
}

bool ZKStringFirstIndexOfStringInRange(ZKStringRef string, ZKStringRef needle, ZKRange range, ZKStringOptions options,
                                       uint32_t& index)
{
    return firstIndexOf(string, needleView(needle), range, options, index);
}

bool ZKStringFirstIndexOfChar(ZKStringRef string, ZKCodepoint needle, uint32_t start, ZKStringOptions options,
                              uint32_t& index)
{
    return ZKStringFirstIndexOfCharInRange(string, needle, {start, kZKIndexMax}, options, index);
}

bool ZKStringFirstIndexOfCharInRange(ZKStringRef string, ZKCodepoint needle, ZKRange range, ZKStringOptions options,
                                     uint32_t& index)
{
    return firstIndexOf(string, ZKCodepointText(needle).view(), range, options, index);
}

bool ZKStringLastIndexOf(ZKStringRef string, ZKStringRef needle, uint32_t end, ZKStringOptions options, uint32_t& index)
{
    return lastIndexOf(string, needleView(needle), {0, end}, options, index);
}

bool ZKStringLastIndexOfStringInRange(ZKStringRef string, ZKStringRef needle, ZKRange range, ZKStringOptions options,
                                      uint32_t& index)
{
    return lastIndexOf(string, needleView(needle), range, options, index);
}

bool ZKStringLastIndexOfChar(ZKStringRef string, ZKCodepoint needle, uint32_t end, ZKStringOptions options,
                             uint32_t& index)
{
    return lastIndexOf(string, ZKCodepointText(needle).view(), {0, end}, options, index);
}

uint32_t ZKStringCount(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringOptions options)
{
    return searcherUpTo(string, range, needleView(needle), options).count(range.offset).count;
}

uint32_t ZKStringCountChar(ZKStringRef string, ZKRange range, ZKCodepoint needle, ZKStringOptions options)
{
    return searcherUpTo(string, range, ZKCodepointText(needle).view(), options).count(range.offset).count;
}

bool ZKStringFindAndReplace(ZKStringRef string, ZKStringRef pattern, ZKStringRef replacement, ZKStringOptions options)
{
    return replaceAll(string, ZKStringGetView(pattern), ZKStringGetView(replacement), options);
}

bool ZKStringFindAndReplaceChar(ZKStringRef string, ZKCodepoint pattern, ZKCodepoint replacement,
                                ZKStringOptions options)
{
    return replaceAll(string, ZKCodepointText(pattern).view(), ZKCodepointText(replacement).view(), options);
}
