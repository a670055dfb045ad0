// The merge function: the expressions in [[ ]] and the statements in <?
#include "exec/strings/text_merge.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "support/error_list.h"

#include <optional>
#include <string>

namespace {

constexpr uint32_t kMarkLength = 2;

// `whole` includes both marks and counts units of the scanned text.
struct Block {
    ZKRange whole;
    bool isStatements;
};

// The block that starts at `at`, if its closing mark follows.
std::optional<Block> blockAt(std::u16string_view text, size_t at)
{
    if (text.substr(at, kMarkLength) == u"<?") {
        // The search starts after the opening mark, so the "?" in "<?>" does not serve both marks.
        // The first "?>" closes the block, even inside a quoted string of the script.
        const size_t end = text.find(u"?>", at + kMarkLength);
        if (end == std::u16string_view::npos)
            return std::nullopt;
        return Block{{uint32_t(at), uint32_t(end + kMarkLength - at)}, true};
    }
    if (text.substr(at, kMarkLength) != u"[[")
        return std::nullopt;
    // Brackets of the expression itself do not close the block.
    int32_t depth = 0;
    // In "[[a[1]]]" the bracket at 5 only brings the depth back to 0, and the pair at 6 and 7
    // closes the block with length 8. The bound keeps the look at the next unit inside the text.
    for (size_t index = at + kMarkLength; index + 1 < text.size(); ++index) {
        if (text[index] == '[') {
            ++depth;
        } else if (text[index] == ']') {
            if (depth == 0 && text[index + 1] == ']')
                return Block{{uint32_t(at), uint32_t(index + kMarkLength - at)}, false};
            // A stray closing bracket must not push the depth below zero, or the real closing mark
            // would no longer be recognized.
            depth = std::max(depth - 1, 0);
        }
    }
    return std::nullopt;
}

// The value of a block's script, run in a copy of the caller's context; null when it fails.
ZKRef<ZKStringRef> valueOf(ZKExecutionContext& context, ZKStringRef script, bool isStatements)
{
    ZKScopedErrorLock quiet;
    ZKExecutionContext copy = context;
    ZKExecValue value;
    if (isStatements) {
        copy.doScript(script, context.position());
        // Statements have no value of their own: what they leave in the result variable counts, so
        // it is read before it is cleared.
        value = gZKScript.result->evalOnPath(copy, {});
        copy.clearTheResult();
    } else {
        copy.evalScriptExpressionToExecValue(script, value);
    }
    ZKRef<ZKStringRef> text;
    // A script that ends as not handled counts as failed too, as does a value that has no text
    // form.
    if (copy.hasFailed() || copy.status() == ZKExecStatus::NotHandled || !copy.convert(value, text))
        return {};
    return text;
}

} // namespace

void ZKStringsEvalMerge(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    const std::u16string units = ZKStringToStdUTF16(text);
    ZKRef<ZKStringRef> output;
    if (!context.check(ZKStringCreateMutable(uint32_t(units.size()), output.out())))
        return;
    // What lies between blocks is copied once, from the original text.
    size_t copied = 0;
    // A mark that opens no block is passed one unit at a time, so "[[[x]]" finds no block at 0 but
    // finds "[[x]]" at 1.
    for (size_t at = 0; at + 1 < units.size();) {
        const std::optional<Block> block = blockAt(units, at);
        if (!block) {
            ++at;
            continue;
        }
        const ZKRange inner = {block->whole.offset + kMarkLength, block->whole.length - 2 * kMarkLength};
        ZKRef<ZKStringRef> value;
        if (inner.length == 0) {
            // An empty block disappears from the output; a null value here would keep it as it
            // stands.
            value.assign(kZKEmptyString);
        } else {
            ZKRef<ZKStringRef> script;
            if (!context.check(ZKStringCopySubstring(text, inner, script.out())))
                return;
            value = valueOf(context, script, block->isStatements);
        }
        // Scanning goes on after the block in the original text, so neither an inserted value nor
        // the inside of a failed block is searched for blocks.
        at = block->whole.end();
        // `copied` stays behind here, so the failed block goes out with the next stretch of plain
        // text.
        if (!value)
            continue;
        // For "a[[x]]b" this appends "a" and the value of x, `copied` becomes 6, and the last
        // append adds "b".
        if (!context.check(
                ZKStringAppendSubstring(output, text, {uint32_t(copied), block->whole.offset - uint32_t(copied)}) &&
                ZKStringAppend(output, value)))
            return;
        copied = at;
    }
    if (context.check(ZKStringAppendSubstring(output, text, {uint32_t(copied), uint32_t(units.size() - copied)})))
        context.check(ZKStringCopyAndRelease(output.release(), result));
}
