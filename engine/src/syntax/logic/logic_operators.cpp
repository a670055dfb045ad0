// The comparison operators, not, and, or, and the grouping parenthesis.
//
// Each answers through evalTruth(), so that a condition is tested with nothing boxed; eval() only boxes the truth.

#include "lang/factories.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"
#include "syntax/logic/comparison_nodes.h"
#include "syntax/numeric_operands.h"
#include "syntax/settled_nodes.h"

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

    // The comparison in the place of `general`, settled.
    static std::unique_ptr<ZKOperator> replacing(ZKOperator& general)
    {
        auto comparison = std::make_unique<ComparisonOperator>();
        comparison->takeOver(general);
        std::unique_ptr<ZKOperator> settled = comparison->settle();
        return settled ? std::move(settled) : std::move(comparison);
    }

private:
    std::unique_ptr<ZKOperator> settle() override;
};

// The same comparison of operands that are read where they lie, as in `n < 2` and `i <= tLast`: locals without keys and
// literal numbers. A local that holds no number unboxed has its value compared in the general way.
template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence, typename Left, typename Right>
class PeekedComparison final : public ZKSettledNode<ComparisonOperator<Comparison, Method, Precedence>, Left, Right> {
public:
    using ZKSettledNode<ComparisonOperator<Comparison, Method, Precedence>, Left, Right>::ZKSettledNode;

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        const double left = this->m_operands.left.number(context);
        const double right = this->m_operands.right.number(context);
        if (!std::isunordered(left, right)) [[likely]]
            return ZKTruthFromBool(ZKComparisonHoldsForNumbers(Comparison, left, right));
        return ZKCompareOtherOperands(context, *this->m_left, *this->m_right, Comparison);
    }
};

// The same equality of an element of a local, or of a local, with a constant of empty text, as in "x[i] is empty" and
// "it is empty": the operand is read where it lies, and its value compared in the general way where that does not
// settle it.
template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence, ZKEmptyTestOperand Operand>
class EmptyComparison final : public ComparisonOperator<Comparison, Method, Precedence> {
public:
    explicit EmptyComparison(ComparisonOperator<Comparison, Method, Precedence>& general)
    {
        this->takeOver(general);
        m_variable = this->m_left->getRootVariableReference();
    }

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        const std::optional<bool> isEmpty = Operand == ZKEmptyTestOperand::Element
                                                ? ZKElementIsEmpty(context, *m_variable)
                                                : ZKLocalIsEmpty(context, m_variable->slotIndex());
        if (isEmpty) [[likely]]
            return ZKTruthFromBool(*isEmpty == (Comparison == ZKComparison::Equal));
        return ZKCompareOtherOperands(context, *this->m_left, *this->m_right, Comparison);
    }

private:
    const ZKVariableReference* m_variable = nullptr;
};

template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence>
struct ComparisonNodes {
    template <typename Left, typename Right>
    using Peeked = PeekedComparison<Comparison, Method, Precedence, Left, Right>;
    template <ZKEmptyTestOperand Operand>
    using Empty = EmptyComparison<Comparison, Method, Precedence, Operand>;
};

// An equality with a constant of empty text takes its own node; the other comparisons only numbers.
template <ZKComparison Comparison, ZKMethodName Method, ZKPrecedence Precedence>
std::unique_ptr<ZKOperator> ComparisonOperator<Comparison, Method, Precedence>::settle()
{
    using Nodes = ComparisonNodes<Comparison, Method, Precedence>;
    if constexpr (Comparison == ZKComparison::Equal || Comparison == ZKComparison::NotEqual) {
        if (const std::optional<ZKEmptyTestOperand> operand = ZKEmptyTestOperandOf(*m_left, *m_right)) {
            if (*operand == ZKEmptyTestOperand::Element)
                return std::make_unique<typename Nodes::template Empty<ZKEmptyTestOperand::Element>>(*this);
            return std::make_unique<typename Nodes::template Empty<ZKEmptyTestOperand::Local>>(*this);
        }
    }
    return ZKSettleOperandsAtHand<Nodes::template Peeked>(*this, m_left, m_right);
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

// "(": the inner expression, whatever its type, is the right operand. Its number is read by ZKReadGroupedNumber, by
// operators straight and by evalNumber() too.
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
        if (m_right) [[likely]]
            return ZKReadGroupedNumber(context, *this);
        context.raiseError(ZKExecError::GroupingBadRightOperand);
        return kZKNoNumber;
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
    // Brackets give what they hold, and raise their error whichever way it fails.
    bool answersNumbers() const override { return m_right && m_right->answersNumbers(); }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        ZKTraceEntry(m_right).write(log);
        log.returnValue();
        log.endExpression();
    }
};

using Equality = ComparisonOperator<ZKComparison::Equal, "Logic.IsEqualTo", ZKPrecedence::Equality>;
using Inequality = ComparisonOperator<ZKComparison::NotEqual, "Logic.IsNotEqualTo", ZKPrecedence::Equality>;

} // namespace

std::unique_ptr<ZKOperator> ZKSettleAsEquality(ZKOperator& general, ZKComparison comparison)
{
    return comparison == ZKComparison::NotEqual ? Inequality::replacing(general) : Equality::replacing(general);
}

void ZKRegisterLogicOperators(ZKSyntaxRegistry& registry)
{
    using enum ZKComparison;
    registry.operation<Equality>(ZKOperatorCode::Equal);
    registry.operation<Inequality>(ZKOperatorCode::NotEqual);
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
