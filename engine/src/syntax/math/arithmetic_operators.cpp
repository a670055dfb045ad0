// The operators +, -, *, /, div, mod, wrap, ^ and the bitwise ones.
//
// Numbers take the unboxed path: evalNumber() answers a double, and eval() only boxes what it answers. An operand
// that is an array, or text, is converted once it has been evaluated, so that nothing runs twice.

#include "exec/math/arithmetic.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"
#include "syntax/numeric_operands.h"
#include "syntax/settled_nodes.h"

namespace {

using ZKNumberOperation = void (*)(ZKExecutionContext&, double, double, double&);
using ZKArrayByNumberOperation = void (*)(ZKExecutionContext&, ZKArrayRef, double, ZKArrayRef&);
using ZKArrayByArrayOperation = void (*)(ZKExecutionContext&, ZKArrayRef, ZKArrayRef, ZKArrayRef&);
// The operation on two numbers where it cannot fail: a finite answer is the operation's own.
using ZKPlainNumberOperation = double (*)(double, double);

// The operations of one operator, how it binds, and what the trace log calls them.
struct ArithmeticMember {
    ZKNumberOperation number;
    ZKArrayByNumberOperation byNumber;
    ZKArrayByArrayOperation byArray;
    // Null where every answer takes the operation itself.
    ZKPlainNumberOperation plain = nullptr;
    // The plain answer where the right operand is a literal whole number other than 0, which needs no test of it;
    // null where that is no different.
    ZKPlainNumberOperation plainByWhole = nullptr;
    const char* names[3];
    ZKExecError leftError;
    ZKExecError rightError;
    // For a number on the left of an array, unless the operands may be exchanged.
    ZKExecError scalarByArrayError;
    bool isCommutative = false;
    ZKPrecedence precedence = ZKPrecedence::Multiplication;
    // Whether the operator may stand with no left operand, as in -n.
    bool hasUnaryForm = false;
};

using enum ZKExecError;

constexpr ArithmeticMember kAdd = {
    .number = ZKMathEvalAdd,
    .byNumber = ZKMathEvalAddNumberToArray,
    .byArray = ZKMathEvalAddArrayToArray,
    .plain = ZKMathPlainSum,
    .names = {"Math.Add", "Math.AddNumberToArray", "Math.AddArrayToArray"},
    .leftError = PlusBadLeftOperand,
    .rightError = PlusBadRightOperand,
    .scalarByArrayError = PlusBadRightOperand,
    .isCommutative = true,
    .precedence = ZKPrecedence::Addition,
    .hasUnaryForm = true,
};
constexpr ArithmeticMember kSubtract = {
    .number = ZKMathEvalSubtract,
    .byNumber = ZKMathEvalSubtractNumberFromArray,
    .byArray = ZKMathEvalSubtractArrayFromArray,
    .plain = ZKMathPlainDifference,
    .names = {"Math.Subtract", "Math.SubtractNumberFromArray", "Math.SubtractArrayFromArray"},
    .leftError = MinusBadLeftOperand,
    .rightError = MinusBadRightOperand,
    .scalarByArrayError = MinusRangeErrorInArrayOperation,
    .precedence = ZKPrecedence::Addition,
    .hasUnaryForm = true,
};
constexpr ArithmeticMember kMultiply = {
    .number = ZKMathEvalMultiply,
    .byNumber = ZKMathEvalMultiplyArrayByNumber,
    .byArray = ZKMathEvalMultiplyArrayByArray,
    .plain = ZKMathPlainProduct,
    .names = {"Math.Multiply", "Math.MultiplyArrayByNumber", "Math.MultiplyArrayByArray"},
    .leftError = TimesBadLeftOperand,
    .rightError = TimesBadRightOperand,
    .scalarByArrayError = TimesBadRightOperand,
    .isCommutative = true,
};
constexpr ArithmeticMember kOver = {
    .number = ZKMathEvalOver,
    .byNumber = ZKMathEvalOverArrayByNumber,
    .byArray = ZKMathEvalOverArrayByArray,
    .names = {"Math.Over", "Math.OverArrayByNumber", "Math.OverArrayByArray"},
    .leftError = OverBadLeftOperand,
    .rightError = OverBadRightOperand,
    .scalarByArrayError = OverCantDivideScalarByMatrix,
};
constexpr ArithmeticMember kDiv = {
    .number = ZKMathEvalDiv,
    .byNumber = ZKMathEvalDivArrayByNumber,
    .byArray = ZKMathEvalDivArrayByArray,
    .names = {"Math.Div", "Math.DivArrayByNumber", "Math.DivArrayByArray"},
    .leftError = DivBadLeftOperand,
    .rightError = DivBadRightOperand,
    .scalarByArrayError = DivCantDivideScalarByMatrix,
};
constexpr ArithmeticMember kMod = {
    .number = ZKMathEvalMod,
    .byNumber = ZKMathEvalModArrayByNumber,
    .byArray = ZKMathEvalModArrayByArray,
    .plain = ZKMathWholeRemainder,
    .plainByWhole = ZKMathWholeRemainderByWhole,
    .names = {"Math.Mod", "Math.ModArrayByNumber", "Math.ModArrayByArray"},
    .leftError = ModBadLeftOperand,
    .rightError = ModBadRightOperand,
    .scalarByArrayError = ModCantDivideScalarByMatrix,
};
constexpr ArithmeticMember kWrap = {
    .number = ZKMathEvalWrap,
    .byNumber = ZKMathEvalWrapArrayByNumber,
    .byArray = ZKMathEvalWrapArrayByArray,
    .names = {"Math.Wrap", "Math.WrapArrayByNumber", "Math.WrapArrayByArray"},
    .leftError = WrapIllegalTypeForLeftOperand,
    .rightError = WrapIllegalTypeForRightOperand,
    .scalarByArrayError = WrapTypeMismatch,
};

// An operator that answers a number unless an operand is an array or the answer is not a plain number: eval()
// boxes what evalNumber() answers. Each operator's eval() is its own, where its evalNumber() is known and runs
// without a virtual call.
class NumberOperator : public ZKOperator {
public:
    using ZKOperator::ZKOperator;

    bool isPure() const override { return operandsArePure(); }
    bool answersNumbers() const final { return true; }

protected:
    static void box(ZKExecutionContext& context, double number, ZKExecValue& result)
    {
        if (!std::isnan(number)) [[likely]]
            result.set(number);
        else if (!context.hasFailed())
            result = takeOtherValue();
    }

    // Runs one operation on two numbers; overflow and division by zero are the operator's own errors.
    template <typename Operation>
    [[gnu::noinline]] double applyToNumbers(ZKExecutionContext& context, Operation operation, double left, double right)
    {
        double answer = 0;
        {
            const ZKScopedPosition here(context, position());
            operation(context, left, right, answer);
        }
        if (context.hasFailed())
            return kZKNoNumber;
        return std::isnan(answer) ? numberOrOther(context, ZKExecValue(answer)) : answer;
    }
};

template <const ArithmeticMember& Member>
class ArithmeticOperator : public NumberOperator {
public:
    ArithmeticOperator() : NumberOperator(Member.precedence) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        double number;
        const AtHand atHand = operandsAtHand(context, number);
        if (atHand == AtHand::Answer) [[likely]]
            return result.set(number);
        evalAndBox(context, atHand, result);
    }

    double evalNumber(ZKExecutionContext& context) override
    {
        double number;
        const AtHand atHand = operandsAtHand(context, number);
        return atHand == AtHand::Answer ? number : evalBeyondHand(context, atHand);
    }

    // How far the operands take the operator without anything being evaluated.
    enum class AtHand : uint8_t {
        // Numbers that lie in slots or literals, whose plain answer is finite: that answer is the operator's.
        Answer,
        // Locals and literals still, but some local holds no number unboxed, or there is no finite plain answer: a
        // local's text may spell a number, and the operation itself has the last word.
        LocalsAndLiterals,
        // An operand of another kind, such as a call, which has to be evaluated.
        Others,
    };

    // The shapes are looked at once, and the plain answer is worked out where they allow it. Apart from what follows,
    // so that the usual case takes no call at all.
    [[gnu::always_inline]] AtHand operandsAtHand(const ZKExecutionContext& context, double& answer) const
    {
        if constexpr (Member.plain != nullptr) {
            double leftNumber = 0;
            double rightNumber;
            if (!peekOperands<ZKLocalNumber::Unboxed>(context, leftNumber, rightNumber))
                return AtHand::Others;
            answer = Member.plain(leftNumber, rightNumber);
            return std::isfinite(answer) ? AtHand::Answer : AtHand::LocalsAndLiterals;
        }
        return isPeeked(m_left.get()) && isPeeked(m_right.get()) ? AtHand::LocalsAndLiterals : AtHand::Others;
    }

    [[gnu::noinline]] void evalAndBox(ZKExecutionContext& context, AtHand atHand, ZKExecValue& result)
    {
        box(context, evalBeyondHand(context, atHand), result);
    }

    // What operandsAtHand() leaves. Only calls that end the function, so that the usual case saves no registers for
    // them.
    [[gnu::always_inline]] double evalBeyondHand(ZKExecutionContext& context, AtHand atHand)
    {
        return atHand == AtHand::LocalsAndLiterals ? evalKnownNumbersOrOperands(context) : evalOperands(context);
    }

    // Whether the operand is one that the peeks read, or the missing left of a unary operator.
    static bool isPeeked(const ZKExpression* operand)
    {
        return !operand || operand->shape() == ZKExpression::Shape::NumberLiteral ||
               operand->shape() == ZKExpression::Shape::Slot;
    }

    // Apart from operandsAtHand(): reading the number that a local's text spells, such as that of a parameter passed as
    // the literal "3", takes a call, for which every pass would otherwise save registers.
    [[gnu::noinline]] double evalKnownNumbersOrOperands(ZKExecutionContext& context)
    {
        double leftNumber = 0;
        double rightNumber;
        if (peekOperands<ZKLocalNumber::Known>(context, leftNumber, rightNumber) && !std::isnan(leftNumber) &&
            !std::isnan(rightNumber))
            return combineNumbers(context, leftNumber, rightNumber);
        return evalOperands(context);
    }

    // Whether both operands, or the one of a unary operator, are of the kinds that the peeks read, and their numbers.
    template <ZKLocalNumber Reading>
    [[gnu::always_inline]] bool peekOperands(const ZKExecutionContext& context, double& left, double& right) const
    {
        return (!m_left || ZKPeekNumberOf<Reading>(context, *m_left, left)) &&
               ZKPeekNumberOf<Reading>(context, *m_right, right);
    }

    [[gnu::always_inline]] double combineNumbers(ZKExecutionContext& context, double left, double right)
    {
        if constexpr (Member.plain != nullptr) {
            const double answer = Member.plain(left, right);
            if (std::isfinite(answer)) [[likely]]
                return answer;
        }
        return applyToNumbers(context, Member.number, left, right);
    }

    // Operands that both answer numbers are combined at once; the first that does not goes on in evalOthers().
    [[gnu::noinline]] double evalOperands(ZKExecutionContext& context)
    {
        const double left = m_left ? ZKReadNumber(context, *m_left) : 0;
        if (std::isnan(left)) [[unlikely]]
            return evalOthers(context, left, Side::Left);
        const double right = ZKReadNumber(context, *m_right);
        if (std::isnan(right)) [[unlikely]]
            return evalOthers(context, left, Side::Right);
        return combineNumbers(context, left, right);
    }

    // Which operand has answered no number, the right one having been evaluated only in the second case.
    enum class Side : bool { Left, Right };

    // An operand whose value waits in takeOtherValue(), or whose evaluation failed: it becomes a number or an array,
    // before anything else is evaluated, and the operator takes in the arrays.
    [[gnu::noinline]] double evalOthers(ZKExecutionContext& context, double left, Side side)
    {
        double right = 0;
        ZKExecValue leftArray;
        ZKExecValue rightArray;
        if (side == Side::Left) {
            if (!ZKConvertOtherToNumberOrArray(context, *m_left, Member.leftError, left, leftArray) ||
                !ZKEvalNumberOrArrayOperand(context, *m_right, Member.rightError, right, rightArray))
                return kZKNoNumber;
        } else if (!ZKConvertOtherToNumberOrArray(context, *m_right, Member.rightError, right, rightArray)) {
            return kZKNoNumber;
        }
        if (leftArray.isNone() && rightArray.isNone())
            return combineNumbers(context, left, right);
        ZKExecValue answer = combineArrays(context, left, leftArray, right, rightArray);
        return context.hasFailed() ? kZKNoNumber : numberOrOther(context, std::move(answer));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        if (m_left)
            ZKTraceEntry(m_left).write(log);
        else if (Member.hasUnaryForm)
            log.pushUnsigned(0);
        ZKTraceEntry(m_right).write(log);
        for (const char* name : Member.names)
            log.eval(name);
        log.endExpression();
    }

    // What follows a plain answer that is not finite, from the numbers that the operands were read as where they lie:
    // on two numbers the operation has the last word, and a local that holds no number unboxed is read as the general
    // way reads it.
    double afterPlainAnswer(ZKExecutionContext& context, double left, double right)
    {
        if (!std::isnan(left) && !std::isnan(right))
            return applyToNumbers(context, Member.number, left, right);
        return evalKnownNumbersOrOperands(context);
    }

private:
    std::unique_ptr<ZKOperator> settle() override;

    ZKExecValue combineArrays(ZKExecutionContext& context, double left, const ZKExecValue& leftArray, double right,
                              const ZKExecValue& rightArray)
    {
        ZKArrayRef answer = nullptr;
        const ZKScopedPosition here(context, position());
        if (!leftArray.isNone() && !rightArray.isNone())
            Member.byArray(context, leftArray.array(), rightArray.array(), answer);
        else if (!leftArray.isNone())
            Member.byNumber(context, leftArray.array(), right, answer);
        else if (Member.isCommutative)
            Member.byNumber(context, rightArray.array(), left, answer);
        else
            context.raiseError(Member.scalarByArrayError);
        ZKExecValue value;
        if (answer)
            ZKExecValueInitWithValue(value, answer);
        return value;
    }
};

// The same operator on operands that are read where they lie, as in `n - 1` and `i * i`: locals without keys and
// literal numbers. Its plain answer is worked out with no look at their shapes; any other answer, and a local that
// holds no number unboxed, goes on in the general way from the numbers read.
template <const ArithmeticMember& Member, typename Left, typename Right>
class PeekedArithmetic final : public ZKSettledNode<ArithmeticOperator<Member>, Left, Right> {
public:
    using ZKSettledNode<ArithmeticOperator<Member>, Left, Right>::ZKSettledNode;

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        const double answer = plainAnswer(context);
        if (std::isfinite(answer)) [[likely]]
            return result.set(answer);
        boxBeyondPlainAnswer(context, result);
    }

    double evalNumber(ZKExecutionContext& context) override
    {
        const double answer = plainAnswer(context);
        return std::isfinite(answer) ? answer : beyondPlainAnswer(context);
    }

private:
    // NaN, which is not finite, where a local holds no number unboxed.
    double plainAnswer(const ZKExecutionContext& context) const
    {
        return Member.plain(this->m_operands.left.number(context), this->m_operands.right.number(context));
    }

    // The numbers are read again where they lie rather than kept, so that the usual case keeps nothing for these.
    [[gnu::noinline]] double beyondPlainAnswer(ZKExecutionContext& context)
    {
        return this->afterPlainAnswer(context, this->m_operands.left.number(context),
                                      this->m_operands.right.number(context));
    }

    [[gnu::noinline]] void boxBeyondPlainAnswer(ZKExecutionContext& context, ZKExecValue& result)
    {
        this->box(context, beyondPlainAnswer(context), result);
    }
};

// Operands that are evaluated for their numbers, each read as ZKReadNumber reads its shape, without the look at it:
// calls, chunks and operators, brackets, and literal numbers.
struct EvaluatedOperand {
    static bool fits(const ZKExpression& operand) { return operand.shape() == ZKExpression::Shape::Other; }
    explicit EvaluatedOperand(const ZKExpression&) {}
    static double read(ZKExecutionContext& context, ZKExpression& operand) { return operand.evalNumber(context); }
};

struct GroupedOperand {
    static bool fits(const ZKExpression& operand) { return operand.shape() == ZKExpression::Shape::Grouping; }
    explicit GroupedOperand(const ZKExpression&) {}
    static double read(ZKExecutionContext& context, ZKExpression& operand)
    {
        return ZKReadGroupedNumber(context, static_cast<ZKOperator&>(operand));
    }
};

struct LiteralOperand : ZKNumberOperand {
    using ZKNumberOperand::ZKNumberOperand;
    double read(ZKExecutionContext& context, ZKExpression&) const { return number(context); }
};

// A literal whole number other than 0, as the 7 of `(i * i) mod 7`, by which an operator with a plain answer by such a
// number divides with no test of it.
struct WholeLiteralOperand : LiteralOperand {
    using LiteralOperand::LiteralOperand;
    static bool fits(const ZKExpression& operand)
    {
        return LiteralOperand::fits(operand) && isWhole(static_cast<const ZKLiteral&>(operand).number());
    }
    static bool isWhole(double number) { return number != 0 && ZKMathIsExactInteger(number); }
};

// The same operator on operands that have to be evaluated, as the calls of fib(n - 1) + fib(n - 2) and the brackets
// of (i * i) mod 7: each is asked its number at once, and an operand that answers none goes on as in the general way.
template <const ArithmeticMember& Member, typename Left, typename Right>
class EvaluatedArithmetic final : public ZKSettledNode<ArithmeticOperator<Member>, Left, Right> {
public:
    using General = ArithmeticOperator<Member>;
    using ZKSettledNode<General, Left, Right>::ZKSettledNode;

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        this->box(context, evalNumber(context), result);
    }

    double evalNumber(ZKExecutionContext& context) override
    {
        const double left = this->m_operands.left.read(context, *this->m_left);
        if (std::isnan(left)) [[unlikely]]
            return this->evalOthers(context, left, General::Side::Left);
        const double right = this->m_operands.right.read(context, *this->m_right);
        if (std::isnan(right)) [[unlikely]]
            return this->evalOthers(context, left, General::Side::Right);
        if constexpr (std::is_same_v<Right, WholeLiteralOperand>) {
            const double answer = Member.plainByWhole(left, right);
            if (std::isfinite(answer)) [[likely]]
                return answer;
        }
        return this->combineNumbers(context, left, right);
    }
};

// Only an operator with a plain answer can take it without the operation on locals and numbers. The other kinds of
// operands, and the other pairs, are left to the general way.
template <const ArithmeticMember& Member>
struct ArithmeticNodes {
    template <typename Left, typename Right>
    using Peeked = PeekedArithmetic<Member, Left, Right>;
    template <typename Left, typename Right>
    using Evaluated = EvaluatedArithmetic<Member, Left, Right>;
};

template <const ArithmeticMember& Member>
std::unique_ptr<ZKOperator> ArithmeticOperator<Member>::settle()
{
    using Nodes = ArithmeticNodes<Member>;
    std::unique_ptr<ZKOperator> settled;
    if constexpr (Member.plain != nullptr)
        settled = ZKSettleOperandsAtHand<Nodes::template Peeked>(*this, m_left, m_right);
    if constexpr (Member.plainByWhole != nullptr) {
        if (!settled)
            settled = ZKSettleAsFirstFitting<typename Nodes::template Evaluated<EvaluatedOperand, WholeLiteralOperand>,
                                             typename Nodes::template Evaluated<GroupedOperand, WholeLiteralOperand>>(
                *this, m_left, m_right);
    }
    if (!settled)
        settled = ZKSettleAsFirstFitting<typename Nodes::template Evaluated<EvaluatedOperand, EvaluatedOperand>,
                                         typename Nodes::template Evaluated<EvaluatedOperand, LiteralOperand>,
                                         typename Nodes::template Evaluated<GroupedOperand, LiteralOperand>,
                                         typename Nodes::template Evaluated<GroupedOperand, GroupedOperand>>(
            *this, m_left, m_right);
    return settled;
}

// "^": both operands are numbers.
class PowerOperator final : public NumberOperator {
public:
    PowerOperator() : NumberOperator(ZKPrecedence::Power) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override { box(context, evalNumber(context), result); }

    double evalNumber(ZKExecutionContext& context) override
    {
        double left = 0;
        double right = 0;
        if (!ZKEvalNumberOperand(context, *m_left, PowBadLeftOperand, left) ||
            !ZKEvalNumberOperand(context, *m_right, PowBadRightOperand, right))
            return kZKNoNumber;
        return applyToNumbers(context, ZKMathEvalPower, left, right);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Math.Power", {m_left, m_right}); }
};

// The 32 bits a bitwise operand stands for. A negative number gives its two's complement, so -1 is every bit set;
// a number beyond the signed range still reads as the unsigned one it names, as 4294967295 does.
uint32_t bitsOf(double number)
{
    return number < 0 ? static_cast<uint32_t>(ZKRoundToInteger(number)) : ZKRoundToUnsigned(number);
}

template <auto Operation>
void onBits(ZKExecutionContext& context, double left, double right, uint32_t& result)
{
    Operation(context, bitsOf(left), bitsOf(right), result);
}

void complementBits(ZKExecutionContext& context, double value, uint32_t& result)
{
    ZKMathEvalBitwiseNot(context, bitsOf(value), result);
}

template <auto Operation, ZKMethodName Method, ZKPrecedence Precedence, ZKExecError LeftError, ZKExecError RightError>
class BitwiseOperator final : public ZKOperator {
public:
    BitwiseOperator() : ZKOperator(Precedence) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, onBits<Operation>, ZKArgument{m_left, LeftError},
                          ZKArgument{m_right, RightError});
    }

    bool isPure() const override { return operandsArePure(); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_left, m_right}); }
};

class BitNotOperator final : public ZKOperator {
public:
    BitNotOperator() : ZKOperator(ZKPrecedence::Unary) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, complementBits, ZKArgument{m_right, BitNotBadRightOperand});
    }

    bool isPure() const override { return operandsArePure(); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Math.BitwiseNot", {m_right}); }
};

} // namespace

void ZKRegisterArithmeticOperators(ZKSyntaxRegistry& registry)
{
    using enum ZKOperatorCode;
    registry.operation<ArithmeticOperator<kAdd>>(Add);
    registry.operation<ArithmeticOperator<kSubtract>>(Subtract);
    registry.operation<ArithmeticOperator<kMultiply>>(Multiply);
    registry.operation<ArithmeticOperator<kOver>>(Over);
    registry.operation<ArithmeticOperator<kDiv>>(Div);
    registry.operation<ArithmeticOperator<kMod>>(Mod);
    registry.operation<ArithmeticOperator<kWrap>>(Wrap);
    registry.operation<PowerOperator>(Power);
    registry.operation<BitwiseOperator<ZKMathEvalBitwiseAnd, "Math.BitwiseAnd", ZKPrecedence::BitAnd,
                                       BitAndBadLeftOperand, BitAndBadRightOperand>>(ZKOperatorCode::BitAnd);
    registry.operation<BitwiseOperator<ZKMathEvalBitwiseXor, "Math.BitwiseXor", ZKPrecedence::BitXor,
                                       BitXorBadLeftOperand, BitXorBadRightOperand>>(ZKOperatorCode::BitXor);
    registry.operation<BitwiseOperator<ZKMathEvalBitwiseOr, "Math.BitwiseOr", ZKPrecedence::BitOr, BitOrBadLeftOperand,
                                       BitOrBadRightOperand>>(ZKOperatorCode::BitOr);
    registry.operation<BitNotOperator>(BitNot);
}
