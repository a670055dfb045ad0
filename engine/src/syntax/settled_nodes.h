// How an operator, once its tree stands, gives its place to a node made for the kinds of its two operands: the kinds
// that such a node reads with no look at their shapes, the node's skeleton, and the settling by a list of operand
// pairs tried in order. Arithmetic and the comparisons settle so; each node is a thin shell over the rule of its
// general operator, and where its quick answer fails it hands the numbers it has read to that operator's general way.
// docs/architecture.md lists every such form.
#pragma once

#include "lang/unboxed.h"

#include <memory>

// The operands that a settled node reads with no look at their shapes. Each reads the number that the operand is at
// hand as, and kZKNoNumber where it is none.

// A local without keys, whose number is the one it holds unboxed, as ZKPeekNumber reads it.
class ZKSlotOperand {
public:
    static bool fits(const ZKExpression& operand) { return operand.shape() == ZKExpression::Shape::Slot; }

    explicit ZKSlotOperand(const ZKExpression& operand)
        : m_slotIndex(static_cast<const ZKVariableReference&>(operand).slotIndex())
    {}

    [[gnu::always_inline]] double number(const ZKExecutionContext& context) const
    {
        const ZKVariable* slots = context.slots();
        if (!slots) [[unlikely]]
            return kZKNoNumber;
        const ZKExecValue& value = slots[m_slotIndex].value();
        return value.is(ZKExecValueType::Double) ? value.real() : kZKNoNumber;
    }

private:
    uint32_t m_slotIndex;
};

// A literal number.
class ZKNumberOperand {
public:
    static bool fits(const ZKExpression& operand)
    {
        return operand.shape() == ZKExpression::Shape::NumberLiteral &&
               !std::isnan(static_cast<const ZKLiteral&>(operand).number());
    }

    explicit ZKNumberOperand(const ZKExpression& operand) : m_number(static_cast<const ZKLiteral&>(operand).number()) {}

    double number(const ZKExecutionContext&) const { return m_number; }

private:
    double m_number;
};

// Two operands of those kinds, as an operator's node for them keeps them.
template <typename Left, typename Right>
struct ZKPeekedOperands {
    static bool fit(const ZKExpressionPtr& left, const ZKExpressionPtr& right)
    {
        return left && right && Left::fits(*left) && Right::fits(*right);
    }

    ZKPeekedOperands(const ZKExpression& leftOperand, const ZKExpression& rightOperand)
        : left(leftOperand), right(rightOperand)
    {}

    Left left;
    Right right;
};

// A node for operands of the kinds Left and Right, in the place of the general operator whose operands, position and
// all else that the parser gave it, it takes over. It is that operator still, with its general way at hand.
template <typename General, typename Left, typename Right>
class ZKSettledNode : public General {
public:
    using Operands = ZKPeekedOperands<Left, Right>;

    ZKSettledNode(General& general, Operands operands) : m_operands(operands) { this->takeOver(general); }

protected:
    Operands m_operands;
};

// The first of the nodes whose operand kinds fit the operands of the general operator, made in its place; null when
// none fits, and the general operator stays.
template <typename... Nodes, typename General>
std::unique_ptr<ZKOperator> ZKSettleAsFirstFitting(General& general, const ZKExpressionPtr& left,
                                                   const ZKExpressionPtr& right)
{
    std::unique_ptr<ZKOperator> settled;
    static_cast<void>(((Nodes::Operands::fit(left, right) &&
                        (settled = std::make_unique<Nodes>(general, typename Nodes::Operands(*left, *right)))) ||
                       ...));
    return settled;
}

// The operands read where they lie: a local and a literal number, as in `n < 2` and `n - 1`, two locals, as in
// `i * i`, and a literal number and a local. Two literals are left to the general way, which a script seldom asks.
template <template <typename, typename> typename Node, typename General>
std::unique_ptr<ZKOperator> ZKSettleOperandsAtHand(General& general, const ZKExpressionPtr& left,
                                                   const ZKExpressionPtr& right)
{
    return ZKSettleAsFirstFitting<Node<ZKSlotOperand, ZKNumberOperand>, Node<ZKSlotOperand, ZKSlotOperand>,
                                  Node<ZKNumberOperand, ZKSlotOperand>>(general, left, right);
}
