// A chain of "&" evaluated operand by operand, so that their texts are joined once, or appended one by one to the
// variable that they go to, with no joined text in between.
#pragma once

#include "lang/expression.h"
#include "lang/text_parts.h"

class ZKConcatOperands {
public:
    // Evaluates, left to right, the operands of the chain that `expression` is, or `expression` alone. A failure in
    // the chain fails the context with the errors that its operators would have raised one by one.
    bool eval(ZKExecutionContext& context, ZKExpression& expression);

    // Whether any operand is data, which "&" joins by a rule of its own.
    bool hasData() const;
    // Makes each operand that is borrowed from `place` a copy of it, so that the place can change.
    void unborrow(const ZKExecValue& place);

    // The texts of the operands, good while this lasts.
    bool texts(const ZKExecutionContext& context, ZKTextParts& parts) const;
    // The value of the whole chain, as "&" makes it.
    bool join(ZKExecutionContext& context, ZKExecValue& result) const;

private:
    bool evalOperand(ZKExecutionContext& context, const ZKExpression::Concatenation& chain, size_t index);
    bool joinWithData(ZKExecutionContext& context, ZKExecValue& result) const;

    std::array<ZKExecValue, ZKTextParts::kMaxParts> m_storage;
    std::array<const ZKExecValue*, ZKTextParts::kMaxParts> m_values{};
    size_t m_count = 0;
    bool m_isChain = false;
};
