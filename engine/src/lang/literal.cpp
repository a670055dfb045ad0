// The expressions that stand for a fixed value.
#include "lang/literal.h"

#include "lang/syntax_trace.h"

// Holds a value fixed when the literal is built and hands it out unchanged; a number also carries
// its double beside the spelling.
ZKLiteral::ZKLiteral(ZKValueRef value) : m_value(value) {}

ZKLiteral::ZKLiteral(ZKValueRef spelling, double number) : m_value(spelling), m_number(number)
{
    setShape(Shape::NumberLiteral);
}

ZKLiteral::ZKLiteral(double number) : m_value(number), m_number(number)
{
    setShape(Shape::NumberLiteral);
}

double ZKLiteral::evalNumber(ZKExecutionContext& context)
{
    // The shape tells whether m_number was set; in any other shape the value itself must be read.
    if (shape() == Shape::NumberLiteral)
        return m_number;
    return numberOrOther(context, ZKExecValue(m_value));
}

void ZKLiteral::compile(ZKSyntaxTraceLog& log)
{
    log.beginExpression();
    if (m_value.is(ZKExecValueType::Double))
        log.pushDouble(m_value.real());
    else
        log.pushValue(m_value.value());
    log.returnValue();
    log.endExpression();
}
