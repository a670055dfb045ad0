// replace pattern with replacement in container [replacing | preserving styles].

#include "exec/interface/field_replace.h"
#include "exec/strings/string_functions.h"
#include "lang/chunk.h"
#include "lang/chunk_targets.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/object.h"
#include "support/exec_errors.h"

namespace {

// Parses and runs a replace statement. The parser stores three expressions and a style mode on the
// node, and exec picks one of two paths from that mode. In Text mode the container is read as a
// string, changed in a local copy and written back. In the two style modes the container must
// resolve to a field chunk, which is handed to the field code together with the pattern and
// replacement.
enum class StyleMode : uint8_t { Text, Replacing, Preserving };

class ReplaceStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_pattern, ZKParseError::ReplaceBadExpression))
            return false;
        // Only skipped: a missing "with" is not reported here, and parsing goes on with the
        // replacement.
        point.skip("with");
        if (!parseOperand(point, m_replacement, ZKParseError::ReplaceBadExpression))
            return false;
        point.skip(ZKPreposition::In);
        if (!parseDestination(point, m_container, ZKParseError::ReplaceBadContainer))
            return false;
        if (point.skip("replacing"))
            m_styles = StyleMode::Replacing;
        else if (point.skip("preserving"))
            m_styles = StyleMode::Preserving;
        // "styles" is required only after one of the two style words, so a statement that ends at
        // its container is complete.
        return m_styles == StyleMode::Text || point.expect("styles", ZKParseError::ReplaceMissingStyles);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> pattern, replacement, text;
        if (!context.evalExprAsString(m_pattern, ZKExecError::ReplaceBadPattern, pattern))
            return;
        // An empty pattern is refused before the replacement is evaluated, so that expression has
        // no effects in this case.
        if (ZKStringIsEmpty(pattern))
            return context.raiseError(ZKExecError::ReplaceBadPattern);
        if (!context.evalExprAsString(m_replacement, ZKExecError::ReplaceBadReplacement, replacement))
            return;
        // Branches before the container is evaluated as a string, since the style modes need its
        // chunk and not its text.
        if (m_styles != StyleMode::Text)
            return replaceInField(context, pattern, replacement);
        if (!context.evalExprAsString(m_container, ZKExecError::ReplaceBadContainer, text))
            return;
        // Works on the local text. The container keeps its old value until setValue below, which
        // is skipped if the replacement failed.
        ZKStringsExecReplace(context, pattern, replacement, text.inOut());
        if (!context.hasFailed() && !m_container->setValue(context, ZKPreposition::Into, text.get()))
            context.raiseError(ZKExecError::ReplaceCantSetContainer);
    }

    // The styles of a field's text go with it: the chunk has to be one of a field.
    void replaceInField(ZKExecutionContext& context, ZKStringRef pattern, ZKStringRef replacement)
    {
        ZKObjectChunk chunk;
        // The null test must come before the type test, which dereferences the object.
        if (!m_container->evalObjectChunk(context, ZKMarkOptions{}, chunk) || !chunk.object ||
            !chunk.object->is(ZKObjectType::Field))
            return context.raiseError(ZKExecError::ReplaceNotFieldChunk);
        // Text mode never gets here, so false for the last argument means Replacing.
        ZKInterfaceExecReplaceInField(context, pattern, replacement, chunk, m_styles == StyleMode::Preserving);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        ZKTraceEntry(m_pattern).write(log);
        ZKTraceEntry(m_replacement).write(log);
        log.beginExpression();
        log.evalUnimplemented();
        log.endExpression();
        log.execWithArguments("Strings.Replace", {0, 1, 2});
        log.endStatement();
    }

private:
    ZKExpressionPtr m_pattern;
    ZKExpressionPtr m_replacement;
    std::unique_ptr<ZKChunk> m_container;
    StyleMode m_styles = StyleMode::Text;
};

} // namespace

void ZKRegisterReplaceCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ReplaceStatement>(ZKCommandCode::Replace);
}
