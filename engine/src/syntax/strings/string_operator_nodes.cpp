// The operators &, &&, contains, begins with and ends with.

#include "exec/strings/string_operators.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/concatenation.h"
#include "syntax/function.h"
#include "syntax/numeric_operands.h"

namespace {

// Two strings in, one answer out. The right operand goes first for the operations that take the whole first.
template <auto Operation, ZKMethodName Method, ZKPrecedence Precedence, ZKExecError LeftError, ZKExecError RightError>
class TextOperator : public ZKOperator {
public:
    TextOperator() : ZKOperator(Precedence) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation, ZKArgument{m_left, LeftError}, ZKArgument{m_right, RightError});
    }

    bool isPure() const override { return operandsArePure(); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_left, m_right}); }
};

// "begins with" and "ends with": the word "with" must follow.
template <auto Operation, ZKMethodName Method>
class BeginsEndsOperator final : public TextOperator<Operation, Method, ZKPrecedence::Comparison,
                                                     ZKExecError::BeginsEndsWithIllegalTypeForLeftOperand,
                                                     ZKExecError::BeginsEndsWithIllegalTypeForRightOperand> {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return point.expect(ZKRepeatWord::With, ZKParseError::BeginsEndsWithBadParameter);
    }
};

// "&" joins binary data as data, and anything else as text.
// Each "&" of a chain evaluates as part of the outermost one, which joins all their operands at once.
class ConcatOperator final : public ZKOperator {
public:
    ConcatOperator() : ZKOperator(ZKPrecedence::Concatenation) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKConcatOperands::evalJoined(context, *this, ConcatOperator::concatenation(), result);
    }

    Concatenation concatenation() override
    {
        if (m_operands.empty())
            collectOperands();
        return {m_operands, m_pureFrom};
    }

    bool isPure() const override { return operandsArePure(); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Strings.Concatenate", {m_left, m_right}); }

private:
    // A chain longer than the parts that can be joined at once stands as one operand of the next "&". Done once, and
    // kept out of line so that reading the chain stays short.
    [[gnu::cold, gnu::noinline]] void collectOperands()
    {
        const Concatenation inner = m_left->concatenation();
        if (!inner.operands.empty() && inner.operands.size() < ZKConcatOperands::kMaxOperands)
            m_operands.assign(inner.operands.begin(), inner.operands.end());
        else
            m_operands.push_back(m_left.get());
        m_operands.push_back(m_right.get());
        m_pureFrom = m_operands.size();
        while (m_pureFrom > 0 && m_operands[m_pureFrom - 1]->isPure())
            --m_pureFrom;
    }

    std::vector<ZKExpression*> m_operands;
    size_t m_pureFrom = 0;
};

} // namespace

void ZKRegisterStringOperators(ZKSyntaxRegistry& registry)
{
    using enum ZKExecError;
    registry.operation<ConcatOperator>(ZKOperatorCode::Concat);
    registry
        .operation<TextOperator<ZKStringsEvalConcatenateWithSpace, "Strings.ConcatenateWithSpace",
                                ZKPrecedence::Concatenation, ConcatSpaceBadLeftOperand, ConcatSpaceBadRightOperand>>(
            ZKOperatorCode::ConcatWithSpace);
    registry.operation<TextOperator<ZKStringsEvalContains, "Strings.Contains", ZKPrecedence::Comparison,
                                    ContainsBadLeftOperand, ContainsBadRightOperand>>(ZKOperatorCode::Contains);
    registry.operation<BeginsEndsOperator<ZKStringsEvalBeginsWith, "Strings.BeginsWith">>(ZKOperatorCode::Begins);
    registry.operation<BeginsEndsOperator<ZKStringsEvalEndsWith, "Strings.EndsWith">>(ZKOperatorCode::Ends);
}
