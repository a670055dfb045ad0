// Keeping or dropping the lines or items of a text that match a wildcard pattern or a regular expression.
#include "exec/strings/line_filter.h"

#include "exec/strings/text_buffer.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/text_search.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "support/regex.h"

namespace {

// Walks the chunks of the source, keeps those whose match differs from `without`, and joins them with the delimiter.
// The last chunk is the text after the last delimiter, even when that is empty.
template <typename Matches>
void filterText(ZKExecutionContext& context, ZKStringRef source, bool without, bool lines, Matches matches,
                ZKStringRef& result)
{
    const ZKTextView text = ZKStringGetView(source);
    const ZKTextView delimiter = ZKStringGetView(lines ? context.lineDelimiter() : context.itemDelimiter());
    const ZKTextSearcher searcher(text, delimiter, context.compareOptions());
    ZKTextBuffer output;
    bool kept = false;
    uint32_t start = 0;
    for (bool last = false; !last;) {
        const std::optional<ZKRange> found = searcher.find(start);
        last = !found;
        const ZKRange chunk = ZKRangeMakeMinMax(start, last ? text.length() : found->offset);
        if (matches(chunk) != without) {
            if (kept)
                output.append(delimiter);
            output.append(text.slice(chunk));
            kept = true;
        }
        if (found)
            start = found->end();
    }
    if (!output.copyText(result))
        context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
}

} // namespace

void ZKStringsExecFilterWildcard(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern, bool without,
                                 bool lines, ZKStringRef& result)
{
    const ZKStringOptions options = context.compareOptions();
    const ZKTextView text = ZKStringGetView(source);
    const ZKTextView wildcards = ZKStringGetView(pattern);
    filterText(
        context, source, without, lines,
        [&](ZKRange chunk) { return ZKStringsWildcardMatchNativeRanges(text.slice(chunk), wildcards, options); },
        result);
}

// Without form sensitivity the pattern and each chunk are compared in their composed forms.
void ZKStringsExecFilterRegex(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern, bool without,
                              bool lines, ZKStringRef& result)
{
    const bool composes = !context.formSensitive();
    ZKRef<ZKStringRef> composed;
    if (composes && !context.check(ZKStringNormalizedCopyNFC(pattern, composed.out())))
        return;
    ZKRegex* regex = ZKRegexCompileCached(composes ? composed.get() : pattern, ZKMatchCaseOf(context.caseSensitive()));
    if (!regex)
        return context.raiseError(ZKExecError::MatchChunkBadPattern, pattern);
    const auto matches = [&](ZKRange chunk) {
        if (!composes)
            return ZKRegexMatch(*regex, source, chunk);
        ZKRef<ZKStringRef> text, normalized;
        return ZKStringCopySubstring(source, chunk, text.out()) && ZKStringNormalizedCopyNFC(text, normalized.out()) &&
               ZKRegexMatch(*regex, normalized, kZKRangeAll);
    };
    filterText(context, source, without, lines, matches, result);
}
