#include "syntax/concatenation.h"

#include "exec/strings/string_operators.h"
#include "support/exec_errors.h"

namespace {

// One "&": data joins data as bytes, and anything else joins as text.
bool joinTwo(ZKExecutionContext& context, const ZKExecValue& left, const ZKExecValue& right, ZKExecValue& result)
{
    if (left.is(ZKExecValueType::Data) && right.is(ZKExecValueType::Data)) {
        ZKDataRef joined = nullptr;
        ZKStringsEvalConcatenateBytes(context, left.data(), right.data(), joined);
        if (context.hasFailed())
            return false;
        ZKExecValueInitWithValue(result, joined);
        return true;
    }
    ZKRef<ZKStringRef> leftText;
    ZKRef<ZKStringRef> rightText;
    if (!context.check(context.convert(left, leftText) && context.convert(right, rightText)))
        return false;
    ZKStringRef joined = nullptr;
    ZKStringsEvalConcatenate(context, leftText, rightText, joined);
    if (context.hasFailed())
        return false;
    ZKExecValueInitWithValue(result, joined);
    return true;
}

// The operators of a chain join from the left: the one at `level` joins operand `level` to what those below made.
// When one of them fails, each of those above it reports that its left operand did.
void failLevelsAbove(ZKExecutionContext& context, size_t level, size_t count)
{
    for (size_t above = level + 1; above < count; ++above)
        context.raiseError(ZKExecError::ConcatBadLeftOperand);
}

} // namespace

bool ZKConcatOperands::eval(ZKExecutionContext& context, ZKExpression& expression)
{
    const ZKExpression::Concatenation chain = expression.concatenation();
    if (chain.operands.empty()) {
        m_values[0] = expression.borrowOrEval(context, m_storage[0]);
        m_count = 1;
        return m_values[0] != nullptr;
    }
    m_isChain = true;
    for (size_t index = 0; index < chain.operands.size(); ++index) {
        if (!evalOperand(context, chain, index)) {
            failLevelsAbove(context, std::max<size_t>(index, 1), chain.operands.size());
            return false;
        }
    }
    m_count = chain.operands.size();
    return true;
}

// An operand is borrowed only when the operands after it cannot change where it lies.
bool ZKConcatOperands::evalOperand(ZKExecutionContext& context, const ZKExpression::Concatenation& chain, size_t index)
{
    ZKExpression& operand = *chain.operands[index];
    ZKExecValue& storage = m_storage[index];
    if (const ZKExecValue* value = operand.borrow(context)) {
        if (index + 1 >= chain.pureFrom) {
            m_values[index] = value;
            return true;
        }
        storage = *value;
    } else {
        operand.eval(context, storage);
        if (context.hasFailed()) {
            context.raiseError(index == 0 ? ZKExecError::ConcatBadLeftOperand : ZKExecError::ConcatBadRightOperand);
            return false;
        }
    }
    m_values[index] = &storage;
    return true;
}

bool ZKConcatOperands::hasData() const
{
    for (size_t index = 0; index < m_count; ++index) {
        if (m_values[index]->is(ZKExecValueType::Data))
            return true;
    }
    return false;
}

void ZKConcatOperands::unborrow(const ZKExecValue& place)
{
    for (size_t index = 0; index < m_count; ++index) {
        if (m_values[index] == &place) {
            m_storage[index] = place;
            m_values[index] = &m_storage[index];
        }
    }
}

bool ZKConcatOperands::texts(const ZKExecutionContext& context, ZKTextParts& parts) const
{
    for (size_t index = 0; index < m_count; ++index) {
        if (!parts.add(context, *m_values[index]))
            return false;
    }
    return true;
}

bool ZKConcatOperands::join(ZKExecutionContext& context, ZKExecValue& result) const
{
    if (!m_isChain) {
        result = *m_values[0];
        return true;
    }
    if (hasData())
        return joinWithData(context, result);
    ZKTextParts parts;
    ZKRef<ZKStringRef> joined;
    if (!context.check(texts(context, parts) && parts.join(joined)))
        return false;
    result.set(std::move(joined));
    return true;
}

bool ZKConcatOperands::joinWithData(ZKExecutionContext& context, ZKExecValue& result) const
{
    ZKExecValue joined = *m_values[0];
    for (size_t level = 1; level < m_count; ++level) {
        ZKExecValue next;
        if (!joinTwo(context, joined, *m_values[level], next)) {
            failLevelsAbove(context, level, m_count);
            return false;
        }
        joined = std::move(next);
    }
    result = std::move(joined);
    return true;
}
