// The commands add, subtract, multiply and divide, which change a container in place: a variable, an element of one,
// or a chunk that can be written. A number stays a number and an array an array.

#include "exec/math/arithmetic.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/numeric_operands.h"

namespace {

using ZKNumberOperation = void (*)(ZKExecutionContext&, double, double, double&);
using ZKArrayByNumberOperation = void (*)(ZKExecutionContext&, ZKArrayRef, double, ZKArrayRef&);
using ZKArrayByArrayOperation = void (*)(ZKExecutionContext&, ZKArrayRef, ZKArrayRef, ZKArrayRef&);
using ZKPlainNumberOperation = double (*)(double, double);

// Whether the command's words name the value before the container, as "add 1 to x", or after it, as "multiply x by 2".
enum class Order : uint8_t { ValueFirst, ContainerFirst };

// The operations take the container's number or array first.
struct ArithmeticCommand {
    Order order;
    ZKNumberOperation number;
    // The plain answer of the number operation, where it cannot fail; null where the operation itself must have its
    // say. Where it is not finite the operation has the last word still.
    ZKPlainNumberOperation plain = nullptr;
    ZKArrayByNumberOperation byNumber;
    ZKArrayByArrayOperation byArray;
    // Array by array, array by number, number by number.
    const char* names[3];
    ZKParseError badValue;
    ZKParseError missingWord;
    ZKParseError badDestination;
    ZKExecError valueError;
    ZKExecError destinationError;
    ZKExecError arrayIntoScalarError;
    ZKExecError storeError;
};

// The sum is the value plus the container; the others take the container first.
void addValueToContainer(ZKExecutionContext& context, double container, double value, double& result)
{
    ZKMathEvalAdd(context, value, container, result);
}

double sumOfValueAndContainer(double container, double value)
{
    return ZKMathPlainSum(value, container);
}

constexpr ArithmeticCommand kAdd = {
    .order = Order::ValueFirst,
    .number = addValueToContainer,
    .plain = sumOfValueAndContainer,
    .byNumber = ZKMathEvalAddNumberToArray,
    .byArray = ZKMathEvalAddArrayToArray,
    .names = {"Math.AddArrayToArray", "Math.AddNumberToArray", "Math.AddNumberToNumber"},
    .badValue = ZKParseError::AddBadExpression,
    .missingWord = ZKParseError::AddMissingTo,
    .badDestination = ZKParseError::AddBadDestination,
    .valueError = ZKExecError::AddBadSource,
    .destinationError = ZKExecError::AddDestinationHasBadFormat,
    .arrayIntoScalarError = ZKExecError::AddCantAddArrayToScalar,
    .storeError = ZKExecError::AddCantSetDestination,
};
constexpr ArithmeticCommand kSubtract = {
    .order = Order::ValueFirst,
    .number = ZKMathEvalSubtract,
    .plain = ZKMathPlainDifference,
    .byNumber = ZKMathEvalSubtractNumberFromArray,
    .byArray = ZKMathEvalSubtractArrayFromArray,
    .names = {"Math.SubtractArrayFromArray", "Math.SubtractNumberFromArray", "Math.SubtractNumberFromNumber"},
    .badValue = ZKParseError::SubtractBadExpression,
    .missingWord = ZKParseError::SubtractMissingFrom,
    .badDestination = ZKParseError::SubtractBadDestination,
    .valueError = ZKExecError::SubtractBadSource,
    .destinationError = ZKExecError::SubtractDestinationHasBadFormat,
    .arrayIntoScalarError = ZKExecError::SubtractCantSubtractArrayFromScalar,
    .storeError = ZKExecError::SubtractCantSetDestination,
};
constexpr ArithmeticCommand kMultiply = {
    .order = Order::ContainerFirst,
    .number = ZKMathEvalMultiply,
    .plain = ZKMathPlainProduct,
    .byNumber = ZKMathEvalMultiplyArrayByNumber,
    .byArray = ZKMathEvalMultiplyArrayByArray,
    .names = {"Math.MultiplyArrayByArray", "Math.MultiplyArrayByNumber", "Math.MultiplyNumberByNumber"},
    .badValue = ZKParseError::MultiplyBadExpression,
    .missingWord = ZKParseError::MultiplyMissingBy,
    .badDestination = ZKParseError::MultiplyBadDestination,
    .valueError = ZKExecError::MultiplyBadSource,
    .destinationError = ZKExecError::MultiplyDestinationHasBadFormat,
    .arrayIntoScalarError = ZKExecError::MultiplyCantMultiplyScalarByArray,
    .storeError = ZKExecError::MultiplyCantSetDestination,
};
constexpr ArithmeticCommand kDivide = {
    .order = Order::ContainerFirst,
    .number = ZKMathEvalOver,
    .byNumber = ZKMathEvalOverArrayByNumber,
    .byArray = ZKMathEvalOverArrayByArray,
    .names = {"Math.DivideArrayByArray", "Math.DivideArrayByNumber", "Math.DivideNumberByNumber"},
    .badValue = ZKParseError::DivideBadExpression,
    .missingWord = ZKParseError::DivideMissingBy,
    .badDestination = ZKParseError::DivideBadDestination,
    .valueError = ZKExecError::DivideBadSource,
    .destinationError = ZKExecError::DivideDestinationHasBadFormat,
    .arrayIntoScalarError = ZKExecError::DivideCantDivideScalarByArray,
    .storeError = ZKExecError::DivideCantSetDestination,
};

template <const ArithmeticCommand& Command>
class ArithmeticStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (Command.order == Order::ValueFirst)
            return parseOperand(point, m_value, Command.badValue) && parseWord(point) && parseContainer(point);
        return parseContainer(point) && parseWord(point) && parseOperand(point, m_value, Command.badValue);
    }

    // A number at hand into a plain variable that holds one, the usual case, takes no call.
    void exec(ZKExecutionContext& context) override
    {
        const double value = ZKReadNumber(context, *m_value);
        if (!std::isnan(value) &&
            (combineIntoNumberVariable(context, value) || combineIntoNumberElement(context, value))) [[likely]]
            return;
        execOthers(context, value);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        ZKTraceEntry(m_value).write(log);
        if (m_chunk)
            m_chunk->compileOut(log);
        else
            m_variable->compileInOut(log);
        for (const char* name : Command.names)
            log.execWithArguments(name, {0, 1, 1});
        log.endStatement();
    }

private:
    // The rest of exec(), with the value read as far as ZKReadNumber reads it: NaN leaves it in takeOtherValue().
    [[gnu::noinline]] void execOthers(ZKExecutionContext& context, double value)
    {
        ZKExecValue valueArray;
        if (std::isnan(value)) {
            if (!ZKConvertOtherToNumberOrArray(context, *m_value, Command.valueError, value, valueArray))
                return;
            if (valueArray.isNone() && combineIntoNumberVariable(context, value))
                return;
        }
        double current = 0;
        ZKExecValue currentArray;
        ZKContainer element;
        ZKValueRef* place = nullptr;
        if (!evalContainer(context, element, place, current, currentArray))
            return;
        if (!valueArray.isNone() && currentArray.isNone())
            return context.raiseError(Command.arrayIntoScalarError);
        ZKExecValue result = combine(context, current, currentArray, value, valueArray);
        if (!context.hasFailed())
            store(context, element, place, std::move(result));
    }

    // The word is optional, but something must follow where it may stand.
    bool parseWord(ZKScriptPoint& point)
    {
        if (point.atLineEnd())
            return point.fail(Command.missingWord);
        if (Command.order == Order::ContainerFirst)
            point.skip(ZKKeywordKind::Preposition);
        else if (&Command == &kAdd)
            point.skip(ZKKeywordKind::To);
        else
            point.skip(ZKPreposition::From);
        return true;
    }

    bool parseContainer(ZKScriptPoint& point)
    {
        if (point.nextToken()) {
            if (point.tokenCanNameVariable())
                m_ownVariable = point.findVariable(point.tokenName());
            if (m_ownVariable) {
                m_variable = m_ownVariable.get();
                return m_ownVariable->parseKeys(point) || point.fail(Command.badDestination);
            }
            point.backup();
        }
        if (!parseDestination(point, m_chunk, Command.badDestination))
            return false;
        if (m_chunk->isPlainVariable())
            m_variable = m_chunk->getRootVariableReference();
        return true;
    }

    // A plain variable that holds a number, the commonest container, takes the answer in place. False for any other,
    // such as an element, whose reference names no whole variable.
    [[gnu::always_inline]] bool combineIntoNumberVariable(ZKExecutionContext& context, double value)
    {
        ZKVariable* variable = m_variable ? m_variable->getVariable(context) : nullptr;
        if (!variable || !variable->value().is(ZKExecValueType::Double))
            return false;
        const double current = variable->value().real();
        if constexpr (Command.plain != nullptr) {
            if (const double answer = Command.plain(current, value); std::isfinite(answer)) [[likely]] {
                variable->assignNumber(context, answer);
                return true;
            }
        }
        double answer = 0;
        Command.number(context, current, value, answer);
        if (!context.hasFailed())
            variable->assignNumber(context, answer);
        return true;
    }

    // An element of a local that is there and holds a number, as in the tally `add 1 to tCounts[tKey]`, takes the
    // answer in place, as the general way would store it. False for any other element, which that way finds again.
    bool combineIntoNumberElement(ZKExecutionContext& context, double value)
    {
        ZKVariable* variable = nullptr;
        ZKValueRef* place =
            m_variable && m_variable->hasKeys() ? m_variable->findSlotElement(context, variable) : nullptr;
        if (!place || !ZKValueIs<ZKNumberRef>(*place))
            return false;
        double answer = 0;
        Command.number(context, ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(*place)), value, answer);
        if (context.hasFailed())
            return true;
        if (ZKNumberStoreReal(*place, answer))
            variable->notifyWatchers(context);
        else
            context.fail();
        return true;
    }

    // The number or the array that the container holds. An element that is there is found once, for the store too.
    bool evalContainer(ZKExecutionContext& context, ZKContainer& element, ZKValueRef*& place, double& number,
                       ZKExecValue& array)
    {
        ZKExecValue storage;
        const ZKExecValue* current = nullptr;
        if (m_variable && m_variable->hasKeys()) {
            if (!m_variable->evalContainer(context, element))
                return context.fail(Command.destinationError);
            place = element.findPlace(context.caseSensitive());
            if (place && ZKValueIs<ZKNumberRef>(*place)) [[likely]] {
                number = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(*place));
                return true;
            }
            storage = place ? ZKExecValue(*place) : element.evalExecValue(context);
            current = &storage;
        } else if (m_variable) {
            current = m_variable->borrowOrEval(context, storage);
        } else if (context.evalExprAsExecValue(m_chunk, Command.destinationError, storage)) {
            current = &storage;
        }
        if (!current)
            return context.hasFailed() ? context.fail(Command.destinationError) : false;
        if (current->is(ZKExecValueType::Double)) [[likely]] {
            number = current->real();
            return true;
        }
        ZKExecValue value = *current;
        if (!context.coerceToNumberOrArray(value))
            return context.fail(Command.destinationError);
        if (value.is(ZKExecValueType::Double))
            number = value.real();
        else
            array = std::move(value);
        return true;
    }

    static ZKExecValue combine(ZKExecutionContext& context, double current, const ZKExecValue& currentArray,
                               double value, const ZKExecValue& valueArray)
    {
        ZKExecValue result;
        if (currentArray.isNone()) {
            double answer = 0;
            Command.number(context, current, value, answer);
            result.set(answer);
            return result;
        }
        ZKArrayRef answer = nullptr;
        if (valueArray.isNone())
            Command.byNumber(context, currentArray.array(), value, answer);
        else
            Command.byArray(context, currentArray.array(), valueArray.array(), answer);
        if (answer)
            ZKExecValueInitWithValue(result, answer);
        return result;
    }

    void store(ZKExecutionContext& context, const ZKContainer& element, ZKValueRef* place, ZKExecValue&& result)
    {
        if (place && result.is(ZKExecValueType::Double)) {
            if (!element.putNumberAt(context, place, result.real()))
                context.fail();
        } else if (m_variable && m_variable->hasKeys()) {
            if (!element.setExecValue(context, std::move(result)) && !context.hasFailed())
                context.fail();
        } else if (m_variable) {
            if (!m_variable->setExecValue(context, std::move(result)) && !context.hasFailed())
                context.fail();
        } else if (!m_chunk->setExecValue(context, ZKPreposition::Into, std::move(result))) {
            context.raiseError(Command.storeError);
        }
    }

    ZKExpressionPtr m_value;
    ZKChunkPtr m_chunk;
    // Either the node's own, or the one that its chunk holds.
    ZKVariableReferencePtr m_ownVariable;
    ZKVariableReference* m_variable = nullptr;
};

} // namespace

void ZKRegisterArithmeticCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ArithmeticStatement<kAdd>>(ZKCommandCode::Add);
    registry.command<ArithmeticStatement<kSubtract>>(ZKCommandCode::Subtract);
    registry.command<ArithmeticStatement<kMultiply>>(ZKCommandCode::Multiply);
    registry.command<ArithmeticStatement<kDivide>>(ZKCommandCode::Divide);
}
