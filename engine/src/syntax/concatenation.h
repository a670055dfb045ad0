// A chain of "&" evaluated operand by operand, so that their texts are joined once, or appended one by one to the
// variable that they go to, with no joined text in between.
#pragma once

#include "lang/execution_context.h"
#include "lang/expression.h"

#include <array>

class ZKConcatOperands {
public:
    // A longer chain stands as one operand of the "&" that follows it.
    static constexpr size_t kMaxOperands = 8;

    ZKConcatOperands() = default;
    ZKConcatOperands(const ZKConcatOperands&) = delete;
    ZKConcatOperands& operator=(const ZKConcatOperands&) = delete;
    ~ZKConcatOperands();

    // Evaluates, left to right, the operands of the chain that `expression` is, or `expression` alone. A failure in
    // the chain fails the context with the errors that its operators would have raised one by one.
    bool eval(ZKExecutionContext& context, ZKExpression& expression)
    {
        return eval(context, expression, expression.concatenation());
    }
    // The same, for a caller that keeps the chain of `expression`.
    bool eval(ZKExecutionContext& context, ZKExpression& expression, const ZKExpression::Concatenation& chain);

    // Whether any operand is data, which "&" joins by a rule of its own.
    bool hasData() const { return m_hasData; }

    // The value of the whole chain, as "&" makes it.
    bool join(ZKExecutionContext& context, ZKExecValue& result);
    // Appends the texts of the operands to the variable, as "put … after" does, when none is data.
    bool appendTo(ZKExecutionContext& context, ZKVariable& variable);

private:
    [[gnu::always_inline]] bool evalOperand(ZKExecutionContext& context, const ZKExpression::Concatenation& chain,
                                            size_t index);
    // The text of an operand: the value's own, or digits written here, or a converted text kept in its storage.
    [[gnu::always_inline]] bool textOf(const ZKExecutionContext& context, size_t index, ZKTextView& text);
    bool joinWithData(ZKExecutionContext& context, ZKExecValue& result) const;

    // The storage of an operand, made on first use: most operands are borrowed and need none.
    ZKExecValue& storage(size_t index)
    {
        if ((m_constructed & (1u << index)) == 0) {
            std::construct_at(&m_slots[index].storage);
            m_constructed |= 1u << index;
        }
        return m_slots[index].storage;
    }

    // Only the storage that was made is destroyed, as m_constructed tells.
    union Slot {
        Slot() {}
        ~Slot() {}
        ZKExecValue storage;
    };
    std::array<Slot, kMaxOperands> m_slots;
    std::array<const ZKExecValue*, kMaxOperands> m_values;
    std::array<std::array<char, ZKExecutionContext::kIntegerTextSize>, kMaxOperands> m_digits;
    size_t m_count = 0;
    uint8_t m_constructed = 0;
    static_assert(kMaxOperands <= 8, "one bit of m_constructed for each operand");
    bool m_isChain = false;
    bool m_hasData = false;
};
