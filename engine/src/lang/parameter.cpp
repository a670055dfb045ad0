// The arguments of a call or a message, as a linked list.
#include "lang/parameter.h"

#include "lang/debugger.h"
#include "lang/literal.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "support/exec_errors.h"

bool ZKParameter::parse(ZKScriptPoint& point)
{
    m_position = point.tokenPosition();
    if (!point.parseExpression(ZKExpressionReach::UpToComma, m_expression))
        return point.fail(ZKParseError::ParamBadExpression);
    ZKVariableReference* variable = m_expression ? m_expression->getRootVariableReference() : nullptr;
    m_namesContainer = variable && variable == m_expression.get();
    m_namesWholeVariable = m_namesContainer && !variable->hasKeys();
    m_answersNumbers = m_expression && m_expression->answersNumbers();
    // Only a literal takes this shape.
    if (m_expression && m_expression->shape() == ZKExpression::Shape::NumberLiteral)
        m_numberLiteral = &static_cast<const ZKLiteral&>(*m_expression).value();
    return true;
}

bool ZKParameter::evalExecValue(ZKExecutionContext& context, ZKExecValue& result)
{
    if (!m_value.isNone()) {
        result = m_value;
        return true;
    }
    if (!m_expression) {
        result = ZKExecValue(kZKEmptyString);
        return true;
    }
    m_expression->eval(context, result);
    if (!context.hasFailed())
        return true;
    context.raiseError(ZKExecError::ParamBadExpression);
    return false;
}

bool ZKParameter::failPassedValue(ZKExecutionContext& context, ZKExecError error)
{
    context.raiseError(ZKExecError::ParamBadExpression);
    return context.fail(error);
}

bool ZKParameter::eval(ZKExecutionContext& context, ZKOut<ZKValueRef> result)
{
    ZKExecValue value;
    return evalExecValue(context, value) && (result.put(value.copyValue()) || context.fail());
}

bool ZKParameter::evalContainer(ZKExecutionContext& context, ZKContainer& container)
{
    return m_expression && m_namesContainer && m_expression->evalContainer(context, container);
}

void ZKParameter::compileArgument(ZKSyntaxTraceLog& log)
{
    if (m_expression)
        m_expression->compile(log);
    else
        log.pushNil();
}

void ZKParameter::compileOut(ZKSyntaxTraceLog& log)
{
    if (m_expression)
        m_expression->compileOut(log);
    else
        log.pushNil();
}

void ZKParameter::replaceExecValue(ZKExecValue value)
{
    m_container.reset();
    m_value = std::move(value);
}

bool ZKParameter::fetchValue(const ZKExecutionContext& context, ZKOut<ZKValueRef> result) const
{
    const ZKExecValue value = getExecValue(context);
    if (value.isNone())
        return result.put(ZKRetain(static_cast<ZKValueRef>(kZKEmptyString)));
    return result.put(value.copyValue());
}

bool ZKParameter::prepare(ZKExecutionContext& context, ZKParameter& argument, ZKExecError error)
{
    if (argument.m_value.isNone() && argument.m_expression && !argument.m_namesContainer && !ZKDebuggerIsActive())
        [[likely]] {
        // What tryEvalParameter() comes to when no debugger can have the argument evaluated again.
        argument.m_expression->eval(context, m_value);
        if (!context.hasFailed()) [[likely]]
            return true;
        context.raiseError(ZKExecError::ParamBadExpression);
        return context.fail(error);
    }
    return prepareOther(context, argument, error);
}

bool ZKParameter::prepareOther(ZKExecutionContext& context, ZKParameter& argument, ZKExecError error)
{
    if (argument.m_value.isNone() && argument.evalContainer(context, m_container))
        return true;
    if (context.hasFailed())
        return false;
    m_container.reset();
    return context.tryEvalParameter(argument, context.position(), error, m_value);
}

ZKParameterList::ZKParameterList(std::initializer_list<Value> values)
{
    for (const Value& value : values)
        append(value);
}

ZKParameterList& ZKParameterList::operator=(ZKParameterList&& other) noexcept
{
    if (this != &other) {
        clear();
        m_first = std::exchange(other.m_first, nullptr);
        m_last = std::exchange(other.m_last, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool ZKParameterList::evaluate(ZKExecutionContext& context, ZKExecError error, ZKParameterList& passed) const
{
    for (ZKParameter& argument : *this) {
        if (!passed.append().prepare(context, argument, error))
            return false;
    }
    return true;
}
