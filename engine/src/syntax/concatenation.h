// A chain of "&" evaluated operand by operand, so that their texts are joined once, or appended one by one to the
// variable that they go to, with no joined text in between.
#pragma once

#include "lang/execution_context.h"
#include "lang/expression.h"

#include <array>

class ZKVariableReference;

// What became of a chain of "&" that was to go after a variable.
enum class ZKAppendResult : uint8_t {
    Appended,
    // The target is no plain variable or the chain holds data: the chain was joined, for the caller to store.
    Joined,
    // An operand, or the join, failed.
    BadOperand,
    // The append failed, for lack of memory.
    Failed,
};

class ZKConcatOperands {
public:
    // A longer chain stands as one operand of the "&" that follows it.
    static constexpr size_t kMaxOperands = 8;

    // The whole of "&": the chain of `expression` (`expression` alone when it is no chain) evaluated left to right and
    // joined. False when that failed the context; a failure in the chain fails it with the errors that its operators
    // would have raised one by one.
    static bool evalJoined(ZKExecutionContext& context, ZKExpression& expression,
                           const ZKExpression::Concatenation& chain, ZKExecValue& result);
    // The whole of "put … after": the chain of `expression` evaluated, and its texts appended to the variable of
    // `target`, or joined into `joined` where they cannot be appended.
    static ZKAppendResult appendChain(ZKExecutionContext& context, ZKExpression& expression,
                                      const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                      ZKExecValue& joined)
    {
        return chain.operands.empty() ? appendOne(context, expression, chain, target, joined)
                                      : appendBorrowed(context, expression, chain, target, joined);
    }

private:
    ZKConcatOperands() = default;
    ZKConcatOperands(const ZKConcatOperands&) = delete;
    ZKConcatOperands& operator=(const ZKConcatOperands&) = delete;
    ~ZKConcatOperands();

    // The two ways of appendChain: for an expression that is no chain, and the general way.
    static ZKAppendResult appendOne(ZKExecutionContext& context, ZKExpression& expression,
                                    const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                    ZKExecValue& joined);
    static ZKAppendResult appendBorrowed(ZKExecutionContext& context, ZKExpression& expression,
                                         const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                         ZKExecValue& joined);
    static ZKAppendResult appendOperands(ZKExecutionContext& context, ZKExpression& expression,
                                         const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                         ZKExecValue& joined);

    // The steps of the two above, each made inline in them.
    [[gnu::always_inline]] bool eval(ZKExecutionContext& context, ZKExpression& expression,
                                     const ZKExpression::Concatenation& chain);
    // Whether any operand is data, which "&" joins by a rule of its own.
    bool hasData() const { return m_hasData; }
    [[gnu::always_inline]] bool join(ZKExecutionContext& context, ZKExecValue& result);
    // Appends the texts of the operands to the variable when none is data.
    [[gnu::always_inline]] bool appendTo(ZKExecutionContext& context, ZKVariable& variable);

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
