// replace, which puts a replacement in the place of every occurrence of a pattern in a container.

#include "exec/strings/string_functions.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "support/unavailable.h"

namespace {

enum class StyleMode : uint8_t { Plain, Replacing, Preserving };

class ZKReplace final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_pattern, ZKParseError::ReplaceBadExpression))
            return false;
        point.skip("with");
        if (!parseOperand(point, m_replacement, ZKParseError::ReplaceBadExpression))
            return false;
        point.skip(ZKPreposition::In);
        if (!parseDestination(point, m_container, ZKParseError::ReplaceBadContainer))
            return false;
        if (point.skip("replacing"))
            m_mode = StyleMode::Replacing;
        else if (point.skip("preserving"))
            m_mode = StyleMode::Preserving;
        return m_mode == StyleMode::Plain || point.expect("styles", ZKParseError::ReplaceMissingStyles);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> pattern;
        ZKRef<ZKStringRef> replacement;
        if (!context.evalExprAsString(m_pattern, ZKExecError::ReplaceBadPattern, pattern))
            return;
        if (ZKStringIsEmpty(pattern))
            return context.raiseError(ZKExecError::ReplaceBadPattern);
        if (!context.evalExprAsString(m_replacement, ZKExecError::ReplaceBadReplacement, replacement))
            return;
        if (m_mode != StyleMode::Plain)
            return (void)ZKUnavailable(context, "replacing text in fields with their styles");
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsString(m_container, ZKExecError::ReplaceBadContainer, text))
            return;
        ZKStringsExecReplace(context, pattern, replacement, text.inOut());
        if (!context.hasFailed() && !m_container->setValue(context, ZKPreposition::Into, text) && !context.hasFailed())
            context.fail();
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        ZKTraceEntry(m_pattern).write(log);
        ZKTraceEntry(m_replacement).write(log);
        log.beginExpression();
        log.evalUnimplemented();
        log.endExpression();
        log.exec("Strings.Replace");
        log.endStatement();
    }

private:
    ZKExpressionPtr m_pattern;
    ZKExpressionPtr m_replacement;
    ZKChunkPtr m_container;
    StyleMode m_mode = StyleMode::Plain;
};

} // namespace

void ZKRegisterReplaceCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKReplace>(ZKCommandCode::Replace);
}
