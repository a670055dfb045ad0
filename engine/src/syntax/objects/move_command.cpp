// move object [from start] (to | relative) points [in duration [unit]] [without (messages | waiting)]
#include "exec/interface/moves.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "support/exec_errors.h"
#include "support/numbers.h"
#include "support/parse_errors.h"

namespace {

class ZKMoveStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseChunk(point, m_object, ZKParseError::MoveBadObject))
            return false;
        if (point.skip(ZKPreposition::From) && !parseOperand(point, m_start, ZKParseError::MoveBadStartLocation))
            return false;
        if (point.skip(ZKPreposition::Relative))
            m_relative = true;
        else if (!point.skip(ZKPreposition::To))
            return point.fail(ZKParseError::MoveMissingTo);
        if (!parseOperand(point, m_points, ZKParseError::MoveBadEndLocation) || !parseDelay(point, m_duration, m_unit))
            return false;
        return !point.skip("without") || parseWithout(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        if (!m_object->getObjectAndPart(context, object, part))
            return context.raiseError(ZKExecError::MoveCantFindObject);
        double duration = 0;
        if (!context.evalOptionalExprAsDouble(m_duration, 0, ZKExecError::MoveBadDuration, duration))
            return;
        if (m_start)
            return moveBetween(context, *object, duration);
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsString(m_points, ZKExecError::MoveBadEndPoint, text))
            return;
        std::vector<ZKPoint> points;
        if (!ZKStringToPoints(points, text) || points.empty())
            return context.raiseError(ZKExecError::MoveEndPointNotPoint);
        ZKInterfaceExecMoveObjectAlong(context, *object, points, m_relative, duration, m_unit, m_waiting, m_messages);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_start)
            return trace(log, "Interface.MoveObjectBetween",
                         {m_object, m_start, m_points, {m_duration, 0.0}, m_unit, m_waiting, m_messages});
        trace(log, "Interface.MoveObjectAlong",
              {m_object, m_points, m_relative, {m_duration, 0.0}, m_unit, m_waiting, m_messages});
    }

private:
    bool parseWithout(ZKScriptPoint& point)
    {
        if (point.skip(ZKMoveWord::Messages))
            m_messages = false;
        else if (point.skip(ZKMoveWord::Waiting))
            m_waiting = false;
        else
            return point.fail(ZKParseError::MoveExpectedMessagesOrWaiting);
        return true;
    }

    void moveBetween(ZKExecutionContext& context, ZKObject& object, double duration)
    {
        ZKPoint end{};
        ZKPoint start{};
        if (context.evalExprAsPoint(m_points, ZKExecError::MoveBadEndPoint, end) &&
            context.evalExprAsPoint(m_start, ZKExecError::MoveBadStartPoint, start))
            ZKInterfaceExecMoveObjectBetween(context, object, start, end, duration, m_unit, m_waiting, m_messages);
    }

    ZKChunkPtr m_object;
    ZKExpressionPtr m_start;
    ZKExpressionPtr m_points;
    ZKExpressionPtr m_duration;
    ZKFunctionCode m_unit = ZKFunctionCode::Ticks;
    bool m_relative = false;
    bool m_messages = true;
    bool m_waiting = true;
};

} // namespace

void ZKRegisterMoveCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKMoveStatement>(ZKCommandCode::Move);
}
