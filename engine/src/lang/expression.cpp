// The base of every node that has a value: functions, operators, chunks, properties, variables and literals.
#include "lang/expression.h"

#include "lang/syntax_trace.h"
#include "lang/unboxed.h"
#include "support/exec_errors.h"

#include <cstdio>
#include <cstdlib>

namespace {

// What evalNumber() could not give as a number. Only the main thread evaluates.
ZKExecValue& otherValue()
{
    static ZKExecValue value;
    return value;
}

} // namespace

void ZKRaiseGroupingError(ZKExecutionContext& context)
{
    context.raiseError(ZKExecError::GroupingBadRightOperand);
}

bool ZKExpression::parse(ZKScriptPoint& point, ZKThePrefix)
{
    initPoint(point);
    return true;
}

void ZKExpression::eval(ZKExecutionContext&, ZKExecValue&)
{
    // Every node that the parsers make has its own; reaching this is a fault of the engine, not of a script.
    std::fprintf(stderr, "ERROR: eval method for expression not implemented properly\n");
    std::abort();
}

double ZKExpression::evalNumber(ZKExecutionContext& context)
{
    ZKExecValue value;
    eval(context, value);
    if (context.hasFailed())
        return kZKNoNumber;
    return numberOrOther(context, std::move(value));
}

double ZKExpression::numberOrOther(ZKExecutionContext& context, ZKExecValue&& value)
{
    const double number = value.knownNumber(context.convertOctals());
    if (!std::isnan(number))
        return number;
    otherValue() = std::move(value);
    return kZKNoNumber;
}

ZKExecValue ZKExpression::takeOtherValue()
{
    return std::exchange(otherValue(), ZKExecValue());
}

ZKTruth ZKExpression::evalTruth(ZKExecutionContext& context)
{
    ZKExecValue value;
    eval(context, value);
    if (context.hasFailed())
        return ZKTruth::Failed;
    return ZKTruthFromBool(context.isTrue(value));
}

const ZKExecValue* ZKExpression::borrow(ZKExecutionContext&)
{
    return nullptr;
}

bool ZKExpression::evalContainer(ZKExecutionContext&, ZKContainer&)
{
    return false;
}

ZKVariable* ZKExpression::getVariable(ZKExecutionContext&)
{
    return nullptr;
}

ZKVariableReference* ZKExpression::getRootVariableReference()
{
    return nullptr;
}

void ZKExpression::compile(ZKSyntaxTraceLog& log)
{
    log.beginExpression();
    log.evalUnimplemented();
    log.endExpression();
}

void ZKExpression::compileOut(ZKSyntaxTraceLog& log)
{
    ZKExpression::compile(log);
}

void ZKExpression::trace(ZKSyntaxTraceLog& log, const char* method, ZKTraceEntries arguments) const
{
    log.beginExpression();
    for (const ZKTraceEntry& argument : arguments)
        argument.write(log);
    // A node without an operation of its own still has a value.
    if (method)
        log.eval(method);
    else
        log.evalUnimplemented();
    log.endExpression();
}

ZKOperator::~ZKOperator() = default;

void ZKOperator::takeOver(ZKOperator& general)
{
    placeAt(general.position());
    m_left = std::move(general.m_left);
    m_right = std::move(general.m_right);
    m_precedence = general.m_precedence;
    m_leftIsOperator = general.m_leftIsOperator;
    m_rightIsOperator = general.m_rightIsOperator;
    m_operandsArePure = general.m_operandsArePure;
}
