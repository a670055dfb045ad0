// choose [the] tool, and drag [with] [button n] from point to point [with modifier, ...]
#include "exec/interface/clicks.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "object/current_tool.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

#include <optional>

namespace {

// Lets a script choose a tool and drag the mouse between two points. Each statement stores its
// operands when parsed, evaluates them in exec and passes them to one engine call. A tool is held
// either as the code of a known word or as an expression for its name, and a drag without a button
// operand uses this button in both exec and compile.
constexpr uint32_t kMainButton = 1;

class ChooseStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The end is tested first so that a bare "choose" gets its own error, not that of a bad
        // expression.
        if (point.atStatementEnd())
            return point.fail(ZKParseError::ChooseNoToolSpecified);
        point.skip("the");
        // A known word fills m_tool and leaves m_name null. Anything else is parsed as an
        // expression into m_name, and m_tool keeps its 0.
        if (std::optional<ZKToolWord> word = point.take<ZKToolWord>()) {
            m_tool = uint32_t(*word);
            // "round rect", "regular polygon" and "spray can" are one tool.
            while (point.take<ZKToolWord>()) {
            }
        } else if (!parseOperand(point, m_name, ZKParseError::ChooseBadExpression)) {
            return false;
        }
        point.skip("tool");
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> name;
        if (context.evalOptionalExprAsString(m_name, nullptr, ZKExecError::ChooseBadExpression, name))
            ZKChooseTool(context, name.get(), ZKTool(m_tool));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The operation is named with the tool's code alone.
        log.beginStatement();
        ZKTraceEntry(m_name).write(log);
        log.pushInteger(static_cast<int32_t>(m_tool));
        // The name is pushed first and the code second, so index 1 picks the code.
        log.execWithArguments("Interface.ChooseTool", {1});
        log.endStatement();
    }

private:
    ZKExpressionPtr m_name;
    uint32_t m_tool = 0;
};

class DragStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // This "with" is optional and is dropped even when no button follows, so "drag with from"
        // and "drag from" read alike.
        point.skip(ZKRepeatWord::With);
        if (point.skip(ZKChunkType::Button) && !parseOperand(point, m_button, ZKParseError::DragBadButton))
            return false;
        if (!point.expect(ZKPreposition::From, ZKParseError::DragMissingFrom) ||
            !parseOperand(point, m_start, ZKParseError::DragBadStartLocation) ||
            !point.expect(ZKPreposition::To, ZKParseError::DragMissingTo) ||
            !parseOperand(point, m_end, ZKParseError::DragBadEndLocation))
            return false;
        // Modifier keys are read after a second "with", which follows the end point. Without it
        // m_modifiers stays 0.
        return !point.skip(ZKRepeatWord::With) || parseModifierKeys(point, m_modifiers);
    }

    void exec(ZKExecutionContext& context) override
    {
        uint32_t button = kMainButton;
        ZKPoint start{};
        ZKPoint end{};
        // The variable already holds the main button, so a missing operand needs no branch of its
        // own.
        if (m_button && !context.evalExprAsUnsignedInteger(m_button, ZKExecError::DragBadButtonNumber, button))
            return;
        // The start is evaluated before the end, and a failure in either stops the command before
        // the drag is sent.
        if (context.evalExprAsPoint(m_start, ZKExecError::DragBadStartPoint, start) &&
            context.evalExprAsPoint(m_end, ZKExecError::DragBadEndPoint, end))
            ZKInterfaceExecDrag(context, uint16_t(button), start, end, m_modifiers);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // Both forms use the same trace name and argument order; the constant 1 stands in for an
        // absent button.
        if (m_button)
            return trace(log, "Interface.Drag", {m_button, m_start, m_end, uint32_t(m_modifiers)});
        trace(log, "Interface.Drag", {kMainButton, m_start, m_end, uint32_t(m_modifiers)});
    }

private:
    ZKExpressionPtr m_button;
    ZKExpressionPtr m_start;
    ZKExpressionPtr m_end;
    uint16_t m_modifiers = 0;
};

} // namespace

void ZKRegisterToolCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ChooseStatement>(ZKCommandCode::Choose);
    registry.command<DragStatement>(ZKCommandCode::Drag);
}
