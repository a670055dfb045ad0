// doMenu item: runs what a classic menu item did.

#include "exec/legacy/legacy_commands.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

class ZKDoMenu final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return parseOperand(point, m_item, ZKParseError::DoMenuBadExpression); }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> item;
        if (context.evalExprAsString(m_item, ZKExecError::DoMenuBadExpression, item))
            ZKLegacyExecDoMenu(context, item);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Legacy.DoMenu", {m_item}); }

private:
    ZKExpressionPtr m_item;
};

} // namespace

void ZKRegisterDoMenuCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKDoMenu>(ZKCommandCode::DoMenu);
}
