// Matching a text against a regular expression, and replacing what matches.
#include "exec/strings/text_match.h"

#include "exec/strings/text_buffer.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "support/regex.h"

#include <memory>

namespace {

// The capture slot of the output numbered from 1; past the last group the numbers wrap to the whole match.
size_t slotOf(size_t output)
{
    // Slot 0 holds the whole match and slot n the nth group. Output kZKRegexMatchCount gives slot
    // 0 again, so the index into `matches` stays in range however many outputs the caller passes.
    return output % kZKRegexMatchCount;
}

// On null the error is already raised, with the pattern as its detail, and the caller only has to
// return. The regex comes from a cache, so callers do not free it.
ZKRegex* compile(ZKExecutionContext& context, ZKStringRef pattern, ZKExecError error)
{
    ZKRegex* regex = ZKRegexCompileCached(pattern, ZKMatchCase::Sensitive);
    if (!regex)
        context.raiseError(error, pattern);
    return regex;
}

// A group in an alternative that was not taken has no range: in (a)|(b) against "b", group 1 takes
// no part. An empty group, with start equal to end, did take part. The second test also keeps the
// unsigned length that callers compute from wrapping.
bool groupTookPart(const ZKRegex& regex, size_t slot)
{
    return regex.matches[slot].start >= 0 && regex.matches[slot].end >= regex.matches[slot].start;
}

bool formatPosition(int32_t position, ZKRef<ZKStringRef>& output)
{
    return ZKStringFormat(output.out(), "%d", position);
}

} // namespace

// If the pattern does not compile, `matched` keeps the caller's value. Without a match no output
// is touched.
void ZKStringsEvalMatchText(ZKExecutionContext& context, ZKStringRef text, ZKStringRef pattern,
                            std::span<ZKRef<ZKStringRef>> outputs, bool& matched)
{
    ZKRegex* regex = compile(context, pattern, ZKExecError::MatchChunkBadPattern);
    if (!regex)
        return;
    matched = ZKRegexMatch(*regex, text, {0, ZKStringGetLength(text)});
    for (size_t index = 0; matched && index < outputs.size(); ++index) {
        const size_t slot = slotOf(index + 1);
        if (!groupTookPart(*regex, slot))
            continue;
        const ZKRegexMatchRange range = regex->matches[slot];
        // The end is exclusive, so a match at 2 to 5 becomes offset 2, length 3.
        const ZKRange units = {uint32_t(range.start), uint32_t(range.end - range.start)};
        if (!context.check(ZKStringCopySubstring(text, units, outputs[index].out())))
            return;
    }
}

void ZKStringsEvalMatchChunk(ZKExecutionContext& context, ZKStringRef text, ZKStringRef pattern,
                             std::span<ZKRef<ZKStringRef>> outputs, bool& matched)
{
    ZKRegex* regex = compile(context, pattern, ZKExecError::MatchChunkBadPattern);
    if (!regex)
        return;
    matched = ZKRegexMatch(*regex, text, {0, ZKStringGetLength(text)});
    // Outputs are filled in twos, and an odd one at the end is left alone: of five outputs, the
    // first four receive groups 1 and 2.
    for (size_t pair = 0; matched && pair + 1 < outputs.size(); pair += 2) {
        const size_t slot = slotOf(pair / 2 + 1);
        if (!groupTookPart(*regex, slot))
            continue;
        // Zero-based with an exclusive end becomes one-based and inclusive: 2 to 5 is reported as
        // 3 and 5, and an empty group at 2 as 3 and 2.
        if (!context.check(formatPosition(regex->matches[slot].start + 1, outputs[pair]) &&
                           formatPosition(regex->matches[slot].end, outputs[pair + 1])))
            return;
    }
}

void ZKStringsEvalReplaceText(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern,
                              ZKStringRef replacement, ZKStringRef& result)
{
    ZKRegex* regex = compile(context, pattern, ZKExecError::ReplaceTextBadParameter);
    if (!regex)
        return;
    // Each search sees the remaining text as a text of its own, so "^" would match again after
    // every replacement: "^a" would take both letters of "aa".
    const bool firstOnly = ZKStringGetLength(pattern) > 0 && ZKStringGetCharAtIndex(pattern, 0) == '^';
    // The subject is widened once, and each search starts where the last match ended. The result has room for the
    // text as it was from the start.
    const uint32_t length = ZKStringGetLength(source);
    const auto units = std::make_unique_for_overwrite<ZKUniChar[]>(length);
    ZKStringGetChars(source, {0, length}, units.get());
    const ZKTextView text = ZKStringGetView(source);
    const ZKTextView with = ZKStringGetView(replacement);
    ZKTextBuffer output;
    output.reserve(length);
    uint32_t position = 0;
    while (position < length) {
        ZKRegexMatchRange found[1];
        // The range found is relative to `position`. Replacing "a" by "-" in "xaya", both searches
        // find 1 to 2: the first appends "x-" and moves to 2, the second appends "y-" and moves to
        // 4.
        const ZKRegexError error = ZKRegexExecute(*regex, units.get() + position, length - position, 1, found, 0);
        // An empty match ends the loop, since it would not move `position` forward and the loop
        // would not finish.
        if (error != ZKRegexError::None || found[0].end <= found[0].start)
            break;
        output.append(text.slice({position, uint32_t(found[0].start)}));
        output.append(with);
        position += uint32_t(found[0].end);
        if (firstOnly)
            break;
    }
    output.append(text.from(position));
    context.check(output.takeText(result));
}
