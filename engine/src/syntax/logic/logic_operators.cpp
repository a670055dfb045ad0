// The comparison operators, not, and, or, and the grouping parenthesis.
//
// Each answers through evalTruth(), so that a condition is tested with nothing boxed; eval() only boxes the truth.

#include "lang/factories.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"
#include "syntax/logic/comparison_nodes.h"
#include "syntax/numeric_operands.h"

namespace {

// An operator whose value is a truth.
class TruthOperator : public ZKOperator {
public:
    using ZKOperator::ZKOperator;

    void eval(ZKExecutionContext& context, ZKExecValue& result) final
    {
        const ZKTruth truth = evalTruth(context);
        if (truth != ZKTruth::Failed)
            result.set(truth == ZKTruth::True);
    }

    bool isPure() const final { return operandsArePure(); }
};

template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence>
class ComparisonOperator : public TruthOperator {
public:
    ComparisonOperator() : TruthOperator(Precedence) {}

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        return ZKCompareOperands(context, *m_left, *m_right, Comparison);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_left, m_right}); }

private:
    std::unique_ptr<ZKOperator> settle() override;
};

// The same comparison of a local with a literal number, as in `n < 2`, which reads the local's number where it lies.
template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence>
class SlotAndNumberComparison final : public ComparisonOperator<Comparison, Method, Precedence> {
public:
    using General = ComparisonOperator<Comparison, Method, Precedence>;

    SlotAndNumberComparison(General& general, ZKSlotAndNumber operands) : m_operands(operands)
    {
        this->takeOver(general);
    }

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        const double left = m_operands.slotNumber(context);
        const double right = m_operands.number();
        if (!std::isunordered(left, right)) [[likely]]
            return ZKTruthFromBool(ZKComparisonHoldsForNumbers(Comparison, left, right));
        return General::evalTruth(context);
    }

private:
    ZKSlotAndNumber m_operands;
};

template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence>
std::unique_ptr<ZKOperator> ComparisonOperator<Comparison, Method, Precedence>::settle()
{
    if (!ZKSlotAndNumber::fits(m_left, m_right))
        return nullptr;
    return std::make_unique<SlotAndNumberComparison<Comparison, Method, Precedence>>(
        *this, ZKSlotAndNumber(*m_left, *m_right));
}

class NotOperator final : public TruthOperator {
public:
    NotOperator() : TruthOperator(ZKPrecedence::Unary) {}

    // Anything but the text "true" is false, so not 1 is true.
    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        switch (m_right->evalTruth(context)) {
        case ZKTruth::True:
            return ZKTruth::False;
        case ZKTruth::False:
            return ZKTruth::True;
        case ZKTruth::Failed:
            break;
        }
        context.raiseError(ZKExecError::NotBadRightOperand);
        return ZKTruth::Failed;
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Logic.Not", {m_right}); }
};

// "and" and "or" evaluate their right operand only when the left one has not decided.
template <ZKTruth Decisive, ZKMethodName Method, ZKPrecedence Precedence, ZKExecError LeftError, ZKExecError RightError>
class ShortCircuitOperator final : public TruthOperator {
public:
    ShortCircuitOperator() : TruthOperator(Precedence) {}

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        const ZKTruth left = m_left->evalTruth(context);
        if (left == ZKTruth::Failed)
            return fail(context, LeftError);
        if (left == Decisive)
            return left;
        const ZKTruth right = m_right->evalTruth(context);
        return right == ZKTruth::Failed ? fail(context, RightError) : right;
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_left, m_right}); }

private:
    [[gnu::cold]] static ZKTruth fail(ZKExecutionContext& context, ZKExecError error)
    {
        context.raiseError(error);
        return ZKTruth::Failed;
    }
};

// "(": the inner expression, whatever its type, is the right operand. Operators read its number through
// ZKReadGroupedNumber, which answers as evalNumber() does.
class GroupingOperator final : public ZKOperator {
public:
    GroupingOperator() : ZKOperator(ZKPrecedence::OpenParenthesis) { setShape(Shape::Grouping); }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        if (m_right)
            m_right->eval(context, result);
        if (!m_right || context.hasFailed())
            context.raiseError(ZKExecError::GroupingBadRightOperand);
    }

    double evalNumber(ZKExecutionContext& context) override
    {
        if (!m_right) {
            context.raiseError(ZKExecError::GroupingBadRightOperand);
            return kZKNoNumber;
        }
        const double number = ZKReadNumber(context, *m_right);
        if (std::isnan(number) && context.hasFailed())
            context.raiseError(ZKExecError::GroupingBadRightOperand);
        return number;
    }

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        const ZKTruth truth = m_right ? m_right->evalTruth(context) : ZKTruth::Failed;
        if (truth == ZKTruth::Failed)
            context.raiseError(ZKExecError::GroupingBadRightOperand);
        return truth;
    }

    const ZKExecValue* borrow(ZKExecutionContext& context) override
    {
        return m_right ? m_right->borrow(context) : nullptr;
    }

    bool isPure() const override { return m_right && m_right->isPure(); }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        ZKTraceEntry(m_right).write(log);
        log.returnValue();
        log.endExpression();
    }
};

} // namespace

void ZKRegisterLogicOperators(ZKSyntaxRegistry& registry)
{
    using enum ZKComparison;
    registry.operation<ComparisonOperator<Equal, "Logic.IsEqualTo", ZKPrecedence::Equality>>(ZKOperatorCode::Equal);
    registry.operation<ComparisonOperator<NotEqual, "Logic.IsNotEqualTo", ZKPrecedence::Equality>>(
        ZKOperatorCode::NotEqual);
    registry.operation<ComparisonOperator<Less, "Logic.IsLessThan", ZKPrecedence::Comparison>>(
        ZKOperatorCode::LessThan);
    registry.operation<ComparisonOperator<LessOrEqual, "Logic.IsLessThanOrEqualTo", ZKPrecedence::Comparison>>(
        ZKOperatorCode::LessThanOrEqual);
    registry.operation<ComparisonOperator<Greater, "Logic.IsGreaterThan", ZKPrecedence::Comparison>>(
        ZKOperatorCode::GreaterThan);
    registry.operation<ComparisonOperator<GreaterOrEqual, "Logic.IsGreaterThanOrEqualTo", ZKPrecedence::Comparison>>(
        ZKOperatorCode::GreaterThanOrEqual);
    registry.operation<NotOperator>(ZKOperatorCode::Not);
    registry.operation<ShortCircuitOperator<ZKTruth::False, "Logic.And", ZKPrecedence::And,
                                            ZKExecError::AndBadLeftOperand, ZKExecError::AndBadRightOperand>>(
        ZKOperatorCode::And);
    registry.operation<ShortCircuitOperator<ZKTruth::True, "Logic.Or", ZKPrecedence::Or, ZKExecError::OrBadLeftOperand,
                                            ZKExecError::OrBadRightOperand>>(ZKOperatorCode::Or);
    registry.operation<GroupingOperator>(ZKOperatorCode::Grouping);
}
