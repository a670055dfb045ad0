// Finding, counting and replacing text in strings.
#include "foundation/error.h"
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

// The text with each match replaced, built in a buffer of its final size: native text, and a native replacement.
bool ZKStringFindAndReplaceNative(ZKStringRef string, const std::vector<ZKRange>& matches, ZKTextView replacement)
{
    ZKTextView text = ZKStringGetView(string);
    int64_t length = text.length();
    for (ZKRange match : matches)
        length += int64_t{replacement.length()} - match.length;
    if (length > kZKStringMaxLength)
        return ZKErrorThrowOutOfMemory();

    ZKRef<ZKStringRef> result = ZKAdopt(ZKStringAllocate(static_cast<size_t>(length), ZKTextStorage::Native));
    if (!result)
        return false;
    // The matches lie in order within the text, so the parts between them need no clamping.
    const ZKNativeChar* chars = text.nativeChars();
    auto* destination = static_cast<ZKNativeChar*>(result.get()->chars);
    const auto copy = [&](const ZKNativeChar* part, uint32_t length) {
        ZKCopyShortBytes(destination, part, length);
        destination += length;
    };
    uint32_t position = 0;
    for (ZKRange match : matches) {
        copy(chars + position, match.offset - position);
        copy(replacement.nativeChars(), replacement.length());
        position = match.end();
    }
    copy(chars + position, text.length() - position);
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

    std::vector<ZKRange> matches;
    searcher.findAll(match->offset, matches);
    if (text.isNative() && replacement.isNative())
        return ZKStringFindAndReplaceNative(string, matches, replacement);

    ZKRef<ZKStringRef> result;
    if (!ZKStringCreateMutable(text.length(), result.out()))
        return false;
    uint32_t position = 0;
    for (ZKRange found : matches) {
        if (!ZKStringAppendView(result, text.slice(ZKRangeMakeMinMax(position, found.offset))) ||
            !ZKStringAppendView(result, replacement))
            return false;
        position = found.end();
    }
    if (!ZKStringAppendView(result, text.from(position)) || !result.transform(ZKStringCopyAndRelease))
        return false;
    ZKStringAssign(string, std::move(result));
    return true;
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
