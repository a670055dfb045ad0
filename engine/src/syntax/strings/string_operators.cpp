// The operators &, &&, contains, begins with and ends with.

#include "exec/strings/string_operators.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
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
    bool parse(ZKScriptPoint& point, bool) override
    {
        return point.expect(ZKRepeatWord::With, ZKParseError::BeginsEndsWithBadParameter);
    }
};

// "&" joins binary data as data, and anything else as text.
class ConcatOperator final : public ZKOperator {
public:
    ConcatOperator() : ZKOperator(ZKPrecedence::Concatenation) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKExecValue leftStorage;
        ZKExecValue rightStorage;
        const ZKExecValue* left =
            ZKEvalValueOperand(context, *m_left, m_right.get(), ZKExecError::ConcatBadLeftOperand, leftStorage);
        if (!left)
            return;
        const ZKExecValue* right =
            ZKEvalValueOperand(context, *m_right, nullptr, ZKExecError::ConcatBadRightOperand, rightStorage);
        if (!right)
            return;
        if (left->is(ZKExecValueType::Data) && right->is(ZKExecValueType::Data))
            return joinBytes(context, left->data(), right->data(), result);
        ZKRef<ZKStringRef> leftText;
        ZKRef<ZKStringRef> rightText;
        if (!context.check(context.convert(*left, leftText) && context.convert(*right, rightText)))
            return;
        ZKStringRef joined = nullptr;
        ZKStringsEvalConcatenate(context, leftText, rightText, joined);
        if (!context.hasFailed())
            ZKExecValueInitWithValue(result, joined);
    }

    bool isPure() const override { return operandsArePure(); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Strings.Concatenate", {m_left, m_right}); }

private:
    static void joinBytes(ZKExecutionContext& context, ZKDataRef left, ZKDataRef right, ZKExecValue& result)
    {
        ZKDataRef joined = nullptr;
        ZKStringsEvalConcatenateBytes(context, left, right, joined);
        if (!context.hasFailed())
            ZKExecValueInitWithValue(result, joined);
    }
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
