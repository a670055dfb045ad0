// Operands evaluated into the types that statements and functions need, each failure reported with the caller's code.
#include "lang/debugger.h"
#include "lang/parameter.h"
#include "lang/unboxed.h"
#include "lang/value_hints.h"
#include "support/exec_errors.h"

namespace {

// The number of an operand without boxing it. False when the operand failed or its value is not a number, which
// `wrong` then names.
bool readNumber(ZKExecutionContext& context, ZKExpression& operand, double& result, ZKRef<ZKStringRef>& wrong)
{
    // NaN is the sign that no number was read, so a real number leaves here without the failure
    // flag being looked at.
    const double number = ZKReadNumber(context, operand);
    if (!std::isnan(number)) {
        result = number;
        return true;
    }
    // NaN has two causes, and the failure flag tells them apart. An operand that failed leaves
    // `wrong` null, because there is no value to name.
    if (context.hasFailed())
        return false;
    // The evaluation has set the value aside, and it is taken from there. Evaluating the operand
    // again would repeat its side effects, such as those of a function call.
    const ZKExecValue other = ZKExpression::takeOtherValue();
    if (context.convert(other, result))
        return true;
    wrong = ZKNotANumberHint(context, other);
    return false;
}

} // namespace

// The type of the result picks one of four ways at compile time. A missing operand has no
// position, so it fails with the code alone; the other failures carry the operand's position. The
// number ways also pass on the hint that names the wrong value.
template <typename T>
bool ZKExecutionContext::evalOperand(ZKOperand operand, ZKExecError code, T& result)
{
    if (!operand)
        return fail(code);
    // Any value will do for this type, so there is nothing to convert and only the failure flag
    // can tell that something went wrong.
    if constexpr (std::is_same_v<T, ZKExecValue>) {
        operand->eval(*this, result);
        return !hasFailed() || failAt(operand->position(), code);
    } else if constexpr (std::is_same_v<T, double>) {
        ZKRef<ZKStringRef> wrong;
        return readNumber(*this, *operand, result, wrong) || failAt(operand->position(), code, wrong);
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
        // Both integer types are read as a double and rounded afterwards, so a fraction is
        // accepted. The result is left untouched when no number could be read.
        double number;
        ZKRef<ZKStringRef> wrong;
        if (!readNumber(*this, *operand, number, wrong))
            return failAt(operand->position(), code, wrong);
        result = std::is_same_v<T, int32_t> ? static_cast<T>(ZKRoundToInteger(number)) : ZKRoundToUnsigned(number);
        return true;
    } else {
        ZKExecValue storage;
        // The pointer leads either to a value that lies elsewhere or into `storage`, which
        // therefore has to live until the conversion is done. Null means that the evaluation
        // failed.
        const ZKExecValue* value = operand->borrowOrEval(*this, storage);
        return (value && convert(*value, result)) || failAt(operand->position(), code);
    }
}

// The template's body is visible in this file only, so each type that other files ask for needs a
// line here. Without it the program does not link.
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKExecValue&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKValueRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKBooleanRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKStringRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKNameRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKDataRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKArrayRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRef<ZKNumberRef>&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, uint32_t&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, int32_t&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, bool&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, double&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKNativeChar&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKPoint&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKColor&);
template bool ZKExecutionContext::evalOperand(ZKOperand, ZKExecError, ZKRectangle&);

bool ZKExecutionContext::evalExprAsExecValue(ZKOperand operand, ZKExecError code, ZKExecValue& result)
{
    return evalOperand(operand, code, result);
}

// The operand is read as a value rather than as a number, since emptiness can only be seen before
// the conversion. A failure of the evaluation has been reported by then and is not reported again.
bool ZKExecutionContext::evalExprAsNonEmptyInteger(ZKOperand operand, ZKExecError code, int32_t& result)
{
    ZKExecValue value;
    if (!evalOperand(operand, code, value))
        return false;
    return (!value.isEmpty() && convert(value, result)) || failAt(operand->position(), code);
}

// This cannot fail: a missing operand, one that fails and one that is no array all end with the
// empty array.
void ZKExecutionContext::evalExprAsArrayOrEmpty(ZKOperand operand, ZKRef<ZKArrayRef>& result)
{
    if (operand) {
        ZKExecValue storage;
        const ZKExecValue* value = operand->borrowOrEval(*this, storage);
        if (value && convert(*value, result))
            return;
    }
    // Whatever the operand itself reported stays in the error list.
    clearFailure();
    result.assign(kZKEmptyArray);
}

// A missing operand leaves the result as the caller set it, whereas one that is no color takes
// away any color that was there.
void ZKExecutionContext::evalOptionalExprAsColorLenient(ZKOperand operand, ZKExecError code,
                                                        std::optional<ZKColor>& result)
{
    if (!operand)
        return;
    ZKColor color;
    if (evalOperand(operand, code, color)) {
        result = color;
        return;
    }
    // The failure that evalOperand raised is taken back, so the statement carries on without a
    // color.
    clearFailure();
    result.reset();
}

// Failures are reported without the operand's position, and the result then keeps its old value.
bool ZKExecutionContext::evalCondition(ZKOperand operand, ZKExecError code, bool& result)
{
    if (!operand)
        return fail(code);
    const ZKTruth truth = operand->evalTruth(*this);
    if (truth == ZKTruth::Failed || hasFailed())
        return fail(code);
    result = truth == ZKTruth::True;
    return true;
}

// The attempt is repeated for as long as the debugger asks for it, and each round evaluates the
// operand from the start, side effects included. Without a debugger that wants errors, the first
// failure is final. The position serves the debugger only.
template <typename Attempt>
bool ZKExecutionContext::retryForDebugger(ZKScriptPosition position, ZKExecError code, Attempt attempt)
{
    while (!attempt()) {
        if (!ZKDebuggerIsActive() || !ZKDebuggerWantsErrors())
            return fail(code);
        const bool again = ZKDebuggerTraceError(*this, position, code);
        // This has to come before the next round, because the attempts test the failure flag and
        // would take an old failure for their own. When there is no next round, the code is raised
        // afresh below.
        clearFailure();
        if (!again)
            return fail(code);
    }
    return true;
}

bool ZKExecutionContext::tryEvalExprAsValue(ZKOperand operand, ZKScriptPosition position, ZKExecError code,
                                            ZKExecValue& result)
{
    return retryForDebugger(position, code, [&] {
        if (!operand)
            return false;
        operand->eval(*this, result);
        return !hasFailed();
    });
}

bool ZKExecutionContext::tryEvalExprAsDouble(ZKOperand operand, ZKScriptPosition position, ZKExecError code,
                                             double& result)
{
    // The hint is not handed on here: the error carries the code alone.
    ZKRef<ZKStringRef> wrong;
    return retryForDebugger(position, code, [&] { return operand && readNumber(*this, *operand, result, wrong); });
}

bool ZKExecutionContext::tryEvalCondition(ZKOperand operand, ZKScriptPosition position, ZKExecError code, bool& result)
{
    return retryForDebugger(position, code, [&] {
        if (!operand)
            return false;
        const ZKTruth truth = operand->evalTruth(*this);
        // The result is written before the failure is tested, so a failed attempt leaves false in
        // it, unlike evalCondition.
        result = truth == ZKTruth::True;
        return truth != ZKTruth::Failed && !hasFailed();
    });
}

bool ZKExecutionContext::tryEvalParameter(ZKParameter& parameter, ZKScriptPosition position, ZKExecError code,
                                          ZKExecValue& result)
{
    // A parameter may answer true although the context has failed, so both are tested.
    return retryForDebugger(position, code, [&] { return parameter.evalExecValue(*this, result) && !hasFailed(); });
}
