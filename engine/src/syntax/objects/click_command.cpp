// click [with] [button n] at point [with modifier, ...]
#include "exec/interface/clicks.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

constexpr uint32_t kMainButton = 1;

class ClickStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKRepeatWord::With);
        if (point.skip(ZKChunkType::Button) && !parseOperand(point, m_button, ZKParseError::ClickBadButton))
            return false;
        if (!point.expect(ZKPreposition::At, ZKParseError::ClickMissingAt) ||
            !parseOperand(point, m_location, ZKParseError::ClickBadLocation))
            return false;
        return !point.skip(ZKRepeatWord::With) || parseModifierKeys(point, m_modifiers);
    }

    void exec(ZKExecutionContext& context) override
    {
        uint32_t button = kMainButton;
        ZKPoint location{};
        if (m_button &&
            !context.evalExprAsUnsignedInteger(m_button, ZKExecError::ClickExpressionNotButtonNumber, button))
            return;
        if (context.evalExprAsPoint(m_location, ZKExecError::ClickBadPoint, location))
            ZKInterfaceExecClickCmd(context, static_cast<uint16_t>(button), location, m_modifiers);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_button)
            return trace(log, "Interface.ClickCmd", {m_button, m_location, uint32_t(m_modifiers)});
        trace(log, "Interface.ClickCmd", {kMainButton, m_location, uint32_t(m_modifiers)});
    }

private:
    ZKExpressionPtr m_button;
    ZKExpressionPtr m_location;
    uint16_t m_modifiers = 0;
};

} // namespace

void ZKRegisterClickCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ClickStatement>(ZKCommandCode::Click);
}
