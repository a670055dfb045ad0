// A chain of "&" evaluated operand by operand, so that their texts are joined once, or appended one by one to the
// variable that they go to, with no joined text in between.
#include "syntax/concatenation.h"

#include "exec/strings/string_operators.h"
#include "lang/variable.h"
#include "lang/variable_reference.h"
#include "support/decimal_digits.h"
#include "support/exec_errors.h"

#include <algorithm>
#include <cmath>

namespace {

// The digits of a whole number as formatPlainInteger writes them. The usual format prints every whole number as plain
// digits, and one that an int32_t holds, the commonest of all, is written here without the call.
std::string_view plainIntegerText(const ZKExecutionContext& context, const ZKExecValue& value,
                                  std::span<char, ZKExecutionContext::kIntegerTextSize> digits)
{
    if (int32_t whole = 0; value.is(ZKExecValueType::Double) && context.numberFormat() == ZKNumberFormat() &&
                           ZKNumberIsWholeInt32(value.real(), whole))
        return ZKWriteDecimalDigits(whole, digits);
    return context.formatPlainInteger(value, digits);
}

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

// Room for the texts of the operands, each made as its operand is read, with nothing written before.
class OperandTexts {
public:
    void set(size_t index, ZKTextView text) { std::construct_at(place(index), text); }
    // Only the texts that have been set may be read.
    const ZKTextView* data() { return std::launder(place(0)); }

private:
    ZKTextView* place(size_t index) { return reinterpret_cast<ZKTextView*>(m_storage) + index; }

    alignas(ZKTextView) std::byte m_storage[sizeof(ZKTextView) * ZKConcatOperands::kMaxOperands];
};

// The text of a value that is a string or a name.
ZKTextView textOfWords(const ZKExecValue& value)
{
    return ZKStringGetView(value.is(ZKExecValueType::Name) ? ZKNameGetString(value.name()) : value.string());
}

// A text appended to a variable that does not hold it.
ZKAppendResult appendText(ZKExecutionContext& context, ZKVariable& variable, ZKTextView text)
{
    const ZKStringRef target = variable.ensureMutableString(context);
    if (!target || !ZKStringAppendView(target, text))
        return ZKAppendResult::Failed;
    variable.notifyWatchers(context);
    return ZKAppendResult::Appended;
}

// The operators of a chain join from the left: the one at `level` joins operand `level` to what those below made.
// When one of them fails, each of those above it reports that its left operand did.
void failLevelsAbove(ZKExecutionContext& context, size_t level, size_t count)
{
    for (size_t above = level + 1; above < count; ++above)
        context.raiseError(ZKExecError::ConcatBadLeftOperand);
}

// The errors of an operand that failed to evaluate: its own operator's, then those of the operators above.
void failOperand(ZKExecutionContext& context, size_t index, size_t count)
{
    context.raiseError(index == 0 ? ZKExecError::ConcatBadLeftOperand : ZKExecError::ConcatBadRightOperand);
    failLevelsAbove(context, std::max<size_t>(index, 1), count);
}

// What became of an operand whose number was asked for where the chain stands.
enum class NumberText : uint8_t {
    // Its digits were written.
    Written,
    // Its value is no plain whole number, whose text the general way makes.
    Other,
    // It failed the context.
    Failed,
};

// The digits of an operand of the chain that is pure and answers numbers, such as `i * 3`, written into `digits` with
// no value boxed; any other operand is left to the general way. Being pure, an operand whose value is no plain whole
// number can be evaluated again there, and gives the same value. A failure raises the errors that the general way
// would. Apart from the loop over borrowed operands, whose registers it would otherwise take.
[[gnu::noinline]] NumberText writeNumber(ZKExecutionContext& context, const ZKExpression::Concatenation& chain,
                                         size_t index, std::span<char, ZKExecutionContext::kIntegerTextSize> digits,
                                         ZKTextView& text)
{
    ZKExpression& operand = *chain.operands[index];
    if (index < chain.pureFrom || !operand.answersNumbers())
        return NumberText::Other;
    const double number = operand.evalNumber(context);
    if (std::isnan(number)) {
        if (context.hasFailed()) {
            failOperand(context, index, chain.operands.size());
            return NumberText::Failed;
        }
        // The value that waits is not kept for the second evaluation.
        ZKExpression::takeOtherValue();
        return NumberText::Other;
    }
    const std::string_view written = plainIntegerText(context, ZKExecValue(number), digits);
    if (written.empty())
        return NumberText::Other;
    text = ZKTextView(written);
    return NumberText::Written;
}

} // namespace

ZKConcatOperands::~ZKConcatOperands()
{
    for (size_t index = 0; m_constructed != 0; ++index, m_constructed >>= 1) {
        if ((m_constructed & 1u) != 0)
            std::destroy_at(&m_slots[index].storage);
    }
}

bool ZKConcatOperands::eval(ZKExecutionContext& context, ZKExpression& expression,
                            const ZKExpression::Concatenation& chain)
{
    if (chain.operands.empty()) {
        m_count = 1;
        m_values[0] = expression.borrow(context);
        if (!m_values[0]) {
            expression.eval(context, storage(0));
            if (context.hasFailed())
                return false;
            m_values[0] = &storage(0);
        }
        m_hasData = m_values[0]->is(ZKExecValueType::Data);
        return true;
    }
    m_isChain = true;
    for (size_t index = 0; index < chain.operands.size(); ++index) {
        m_count = index + 1;
        if (!evalOperand(context, chain, index)) {
            failOperand(context, index, chain.operands.size());
            return false;
        }
        m_hasData = m_hasData || m_values[index]->is(ZKExecValueType::Data);
    }
    return true;
}

// An operand is borrowed only when the operands after it cannot change where it lies.
bool ZKConcatOperands::evalOperand(ZKExecutionContext& context, const ZKExpression::Concatenation& chain, size_t index)
{
    ZKExpression& operand = *chain.operands[index];
    if (const ZKExecValue* value = operand.borrow(context)) {
        if (index + 1 >= chain.pureFrom) {
            m_values[index] = value;
            return true;
        }
        storage(index) = *value;
    } else {
        operand.eval(context, storage(index));
        if (context.hasFailed())
            return false;
    }
    m_values[index] = &storage(index);
    return true;
}

bool ZKConcatOperands::textOf(const ZKExecutionContext& context, size_t index, ZKTextView& text)
{
    const ZKExecValue& value = *m_values[index];
    if (value.is(ZKExecValueType::String)) {
        text = ZKStringGetView(value.string());
        return true;
    }
    if (value.is(ZKExecValueType::Name)) {
        text = ZKStringGetView(ZKNameGetString(value.name()));
        return true;
    }
    if (const std::string_view digits = plainIntegerText(context, value, m_digits[index]); !digits.empty()) {
        text = ZKTextView(digits);
        return true;
    }
    ZKRef<ZKStringRef> converted;
    if (!context.convert(value, converted))
        return false;
    text = ZKStringGetView(converted);
    storage(index).set(std::move(converted));
    m_values[index] = &storage(index);
    return true;
}

bool ZKConcatOperands::join(ZKExecutionContext& context, ZKExecValue& result)
{
    if (!m_isChain) {
        result = *m_values[0];
        return true;
    }
    if (hasData())
        return joinWithData(context, result);
    OperandTexts texts;
    for (size_t index = 0; index < m_count; ++index) {
        ZKTextView text;
        if (!context.check(textOf(context, index, text)))
            return false;
        texts.set(index, text);
    }
    ZKStringRef joined = nullptr;
    if (!context.check(ZKStringCreateWithViews(texts.data(), static_cast<uint32_t>(m_count), joined)))
        return false;
    ZKExecValueInitWithValue(result, joined);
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

bool ZKConcatOperands::appendTo(ZKExecutionContext& context, ZKVariable& variable)
{
    OperandTexts texts;
    for (size_t index = 0; index < m_count; ++index) {
        // An operand that reads the variable itself keeps the text that it had before the first append.
        if (m_values[index] == &variable.value()) [[unlikely]] {
            storage(index) = variable.value();
            m_values[index] = &storage(index);
        }
        ZKTextView text;
        if (!textOf(context, index, text))
            return false;
        texts.set(index, text);
    }
    const ZKStringRef target = variable.ensureMutableString(context);
    if (!target || !ZKStringAppendViews(target, texts.data(), static_cast<uint32_t>(m_count)))
        return false;
    variable.notifyWatchers(context);
    return true;
}

bool ZKConcatOperands::evalJoined(ZKExecutionContext& context, ZKExpression& expression,
                                  const ZKExpression::Concatenation& chain, ZKExecValue& result)
{
    ZKConcatOperands operands;
    return operands.eval(context, expression, chain) && operands.join(context, result);
}

// One text that lies elsewhere than in the variable, the commonest put of all, goes on without the operands' room.
// Borrowing evaluates nothing, so whatever this does not take is borrowed again by the general way.
ZKAppendResult ZKConcatOperands::appendOne(ZKExecutionContext& context, ZKExpression& expression,
                                           const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                           ZKExecValue& joined)
{
    const ZKExecValue* value = expression.borrow(context);
    if (value && (value->is(ZKExecValueType::String) || value->is(ZKExecValueType::Name))) {
        ZKVariable* variable = target.getVariable(context);
        if (variable && value != &variable->value())
            return appendText(context, *variable, textOfWords(*value));
    }
    return appendOperands(context, expression, chain, target, joined);
}

// A chain whose every operand is borrowed text or a whole number, as most chains that build a text are, goes on in one
// pass, without the operands' room; so does a pure operand whose number is a plain whole number, as in "key" & i * 3.
// Borrowing evaluates nothing, and a pure operand changes no variable, so no operand can move another, and whatever
// this does not take is borrowed or evaluated again by the general way. As there, the variable is asked for after the
// operands.
ZKAppendResult ZKConcatOperands::appendBorrowed(ZKExecutionContext& context, ZKExpression& expression,
                                                const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                                ZKExecValue& joined)
{
    const size_t count = chain.operands.size();
    if (count > kMaxOperands)
        return appendOperands(context, expression, chain, target, joined);
    std::array<const ZKExecValue*, kMaxOperands> values;
    std::array<std::array<char, ZKExecutionContext::kIntegerTextSize>, kMaxOperands> digits;
    OperandTexts texts;
    for (size_t index = 0; index < count; ++index) {
        const ZKExecValue* value = values[index] = chain.operands[index]->borrow(context);
        if (!value) {
            ZKTextView text;
            const NumberText number = writeNumber(context, chain, index, digits[index], text);
            if (number != NumberText::Written)
                return number == NumberText::Failed ? ZKAppendResult::BadOperand
                                                    : appendOperands(context, expression, chain, target, joined);
            texts.set(index, text);
            continue;
        }
        if (value->is(ZKExecValueType::String) || value->is(ZKExecValueType::Name)) {
            texts.set(index, textOfWords(*value));
            continue;
        }
        const std::string_view written = plainIntegerText(context, *value, digits[index]);
        if (written.empty())
            return appendOperands(context, expression, chain, target, joined);
        texts.set(index, ZKTextView(written));
    }
    ZKVariable* variable = target.getVariable(context);
    if (!variable ||
        std::ranges::find(values.begin(), values.begin() + count, &variable->value()) != values.begin() + count)
        return appendOperands(context, expression, chain, target, joined);
    const ZKStringRef text = variable->ensureMutableString(context);
    if (!text || !ZKStringAppendViews(text, texts.data(), static_cast<uint32_t>(count)))
        return ZKAppendResult::Failed;
    variable->notifyWatchers(context);
    return ZKAppendResult::Appended;
}

ZKAppendResult ZKConcatOperands::appendOperands(ZKExecutionContext& context, ZKExpression& expression,
                                                const ZKExpression::Concatenation& chain, ZKVariableReference& target,
                                                ZKExecValue& joined)
{
    ZKConcatOperands operands;
    if (!operands.eval(context, expression, chain))
        return ZKAppendResult::BadOperand;
    ZKVariable* variable = target.getVariable(context);
    if (!variable || operands.hasData())
        return operands.join(context, joined) ? ZKAppendResult::Joined : ZKAppendResult::BadOperand;
    return operands.appendTo(context, *variable) ? ZKAppendResult::Appended : ZKAppendResult::Failed;
}
