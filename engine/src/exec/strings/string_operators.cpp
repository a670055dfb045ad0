// The operators of text: &, &&, contains, begins with, ends with, is among the chunks of, and is ascii.
#include "exec/strings/string_operators.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "foundation/text/native.h"
#include "lang/execution_context.h"
#include "lang/text_chunks.h"

#include <algorithm>

void ZKStringsEvalConcatenate(ZKExecutionContext& context, ZKStringRef left, ZKStringRef right, ZKStringRef& result)
{
    context.check(ZKStringCreateWithStrings(result, left, right));
}

void ZKStringsEvalConcatenateBytes(ZKExecutionContext& context, ZKDataRef left, ZKDataRef right, ZKDataRef& result)
{
    context.check(ZKDataCreateWithData(result, left, right));
}

void ZKStringsEvalConcatenateWithSpace(ZKExecutionContext& context, ZKStringRef left, ZKStringRef right,
                                       ZKStringRef& result)
{
    context.check(ZKStringCreateWithStringsAndSeparator(result, ' ', left, right));
}

namespace {

// An occurrence counts only when it starts and ends between characters; one that splits a character is passed over
// for a later one.
bool containsWholeCharacters(ZKStringRef whole, ZKStringRef part, ZKStringOptions options)
{
    const uint32_t length = ZKStringGetLength(whole);
    ZKRange found = {0, 0};
    for (uint32_t from = 0; from < length; from = found.offset + 1) {
        if (!ZKStringFind(whole, {from, length - from}, part, options, &found))
            return false;
        if (ZKStringIsGraphemeClusterBoundary(whole, found.offset) &&
            (found.end() >= length || ZKStringIsGraphemeClusterBoundary(whole, found.end())))
            return true;
    }
    return false;
}

} // namespace

void ZKStringsEvalContains(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result)
{
    result = containsWholeCharacters(whole, part, context.compareOptions());
}

void ZKStringsEvalDoesNotContain(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result)
{
    result = !containsWholeCharacters(whole, part, context.compareOptions());
}

// A prefix or a suffix must end or start between characters: "e" does not begin an "e" with an accent after it.
void ZKStringsEvalBeginsWith(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result)
{
    uint32_t matched = 0;
    result = ZKStringBeginsWith(whole, part, context.compareOptions(), &matched) &&
             (matched >= ZKStringGetLength(whole) || ZKStringIsGraphemeClusterBoundary(whole, matched));
}

void ZKStringsEvalEndsWith(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result)
{
    uint32_t matched = 0;
    result = ZKStringEndsWith(whole, part, context.compareOptions(), &matched) &&
             ZKStringIsGraphemeClusterBoundary(whole, ZKStringGetLength(whole) - matched);
}

void ZKStringsEvalIsAmongTheChunksOf(ZKExecutionContext& context, ZKChunkType type, ZKStringRef part, ZKStringRef whole,
                                     bool& result)
{
    // Code units are searched as a run anywhere in the text, not one unit at a time.
    if (type == ZKChunkType::Codeunit) {
        result = ZKStringContains(whole, part, context.compareOptions());
        return;
    }
    if (!ZKChunkTypeIsText(type) || type == ZKChunkType::Byte)
        type = ZKChunkType::Token;
    const std::unique_ptr<ZKTextChunkIterator> chunks = ZKStringsCreateChunkIterator(context, whole, type);
    result = false;
    while (!result && ZKStringsIterateChunk(context, *chunks))
        result = ZKStringSubstringIsEqualTo(whole, chunks->range(), part, context.compareOptions());
}

// No bytes are among any others, as no empty text is among the chunks of a text.
void ZKStringsEvalIsAmongTheBytesOf(ZKExecutionContext&, ZKDataRef part, ZKDataRef whole, bool& result)
{
    result = !ZKDataIsEmpty(part) && ZKDataGetChars(whole).find(ZKDataGetChars(part)) != std::string_view::npos;
}

// An array, a value with no text, and the empty text are no ASCII string; nor is a text that holds a NUL, which a C
// string would end at.
void ZKStringsEvalIsAscii(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    result = false;
    ZKRef<ZKStringRef> text;
    if (ZKValueIs<ZKArrayRef>(value) || !context.convertToString(value, text) || ZKStringIsEmpty(text))
        return;
    result = true;
    for (uint32_t index = 0; result && index < ZKStringGetLength(text); ++index) {
        const ZKUniChar unit = ZKStringGetCharAtIndex(text, index);
        result = unit != 0 && unit < kZKAsciiLimit;
    }
}
