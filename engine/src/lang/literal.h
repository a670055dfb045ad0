// The expressions that stand for a fixed value.
#pragma once

#include "lang/expression.h"

// A quoted text, a number or a declared constant. A number keeps its spelling, so 1.50 reads as "1.50".
class ZKLiteral : public ZKExpression {
public:
    explicit ZKLiteral(ZKValueRef value);
    // A number as it was spelt.
    ZKLiteral(ZKValueRef spelling, double number);

    const ZKExecValue& value() const { return m_value; }
    // Only for the shape NumberLiteral.
    double number() const { return m_number; }

    void eval(ZKExecutionContext&, ZKExecValue& result) final { result = m_value; }
    double evalNumber(ZKExecutionContext& context) final;
    const ZKExecValue* borrow(ZKExecutionContext&) final { return &m_value; }
    bool isPure() const final { return true; }
    const ZKExecValue* constantValue() const final { return &m_value; }
    void compile(ZKSyntaxTraceLog& log) final;

protected:
    explicit ZKLiteral(double number);

private:
    ZKExecValue m_value;
    double m_number = 0;
};

// A built-in constant, such as "quote" or "pi".
class ZKConstant final : public ZKLiteral {
public:
    explicit ZKConstant(ZKValueRef text) : ZKLiteral(text) {}
    explicit ZKConstant(double number) : ZKLiteral(number) {}
};
