/*
 * Filters the lines or items of a text by a wildcard pattern or a regular expression. Both entry
 * points wrap their pattern in a test on a range of the source and hand it to filterText, which
 * does the splitting, choosing and joining. Delimiters and comparison options come from the
 * execution context.
 */
#include "exec/strings/text_filter.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "support/regex.h"

namespace {

// Walks the chunks of the source, keeps those whose match differs from `without`, and joins them with the delimiter.
template <typename Matches>
void filterText(ZKExecutionContext& context, ZKStringRef source, bool without, bool lines, Matches matches,
                ZKStringRef& result)
{
    const ZKStringRef delimiter = lines ? context.lineDelimiter() : context.itemDelimiter();
    const uint32_t length = ZKStringGetLength(source);
    ZKRef<ZKStringRef> output;
    if (!context.check(ZKStringCreateMutable(0, output.out())))
        return;
    // A flag rather than a test for empty output, because the first chunk kept may itself be empty
    // and still needs a delimiter after it.
    bool kept = false;
    uint32_t start = 0;
    for (bool last = false; !last;) {
        ZKRange found = {length, 0};
        // An empty delimiter makes the whole source one chunk. A delimiter at the end leaves an
        // empty last chunk: "a,b," gives {0, 1}, {2, 1} and {4, 0}.
        last = ZKStringGetLength(delimiter) == 0 ||
               !ZKStringFind(source, {start, length - start}, delimiter, context.compareOptions(), &found);
        const ZKRange chunk = {start, (last ? length : found.offset) - start};
        if (matches(chunk) != without) {
            if ((kept && !ZKStringAppend(output, delimiter)) || !ZKStringAppendSubstring(output, source, chunk))
                return context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
            kept = true;
        }
        // Skips the length that was matched, which comparison options may make different from the
        // delimiter's own.
        start = found.end();
    }
    context.check(ZKStringCopyAndRelease(output.release(), result));
}

} // namespace

void ZKStringsExecFilterWildcard(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern, bool without,
                                 bool lines, ZKStringRef& result)
{
    const ZKStringOptions options = context.compareOptions();
    filterText(
        context, source, without, lines,
        [&](ZKRange chunk) { return ZKStringWildcardMatch(source, chunk, pattern, options); }, result);
}

// Without form sensitivity the pattern and each chunk are compared in their composed forms.
void ZKStringsExecFilterRegex(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern, bool without,
                              bool lines, ZKStringRef& result)
{
    const bool composes = !context.formSensitive();
    ZKRef<ZKStringRef> composed;
    if (composes && !context.check(ZKStringNormalizedCopyNFC(pattern, composed.out())))
        return;
    // Compiled once, before any chunk is tested; the pointer is not released here.
    ZKRegex* regex = ZKRegexCompileCached(composes ? composed.get() : pattern, context.caseSensitive());
    if (!regex)
        return context.raiseError(ZKExecError::MatchChunkBadPattern, pattern);
    const auto matches = [&](ZKRange chunk) {
        if (!composes)
            return ZKRegexMatch(*regex, source, chunk);
        // Composing can change offsets, so the chunk is copied out and its composed form matched
        // whole. The output still takes the chunk from the source, as it was written.
        ZKRef<ZKStringRef> text, normalized;
        return ZKStringCopySubstring(source, chunk, text.out()) && ZKStringNormalizedCopyNFC(text, normalized.out()) &&
               ZKRegexMatch(*regex, normalized, kZKRangeAll);
    };
    filterText(context, source, without, lines, matches, result);
}
