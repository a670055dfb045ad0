// The base of the built-in functions, and the templates from which most of them are made in one line. The types of
// the argument and of the result come from the operation's signature, `void (context, [argument,] Result&)`:
//
//     registry.function<ZKNullaryEvalFunction<ZKEngineEvalVersion, "Engine.Version">>(ZKFunctionCode::Version);
//     registry.function<ZKUnaryEvalFunction<ZKMathEvalAbs, "Math.Abs", parseError, evalError>>(ZKFunctionCode::Abs);
//     registry.function<ZKListEvalFunction<ZKMathEvalSum, "Math.Sum", parseError, evalError>>(ZKFunctionCode::Sum);
//     registry.function<ZKBinaryEvalFunction<ZKMathEvalAtan2, "Math.Atan2", parseError, firstError, secondError>>(
//         ZKFunctionCode::Atan2);
#pragma once

#include "lang/invoke.h"
#include "lang/parameter.h"
#include "lang/unboxed.h"

#include <algorithm>
#include <span>

// Where a bad argument list is reported: most functions report it at their word, a few where the parse stopped.
enum class ZKArgumentsFailAt { Word, Point };

// Whether a function's object argument may be left out.
enum class ZKObjectArgument : bool { Optional, Required };

// A function that does not override parse() takes no arguments: `the mouseLoc` or `mouseLoc()`.
class ZKFunction : public ZKExpression {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override;

protected:
    // `of field 1` or `(field 1)`. Unless it is required, the object may be left out and stays null.
    static bool parseObjectArgument(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& object, ZKThePrefix prefix,
                                    ZKObjectArgument argument);
    // Adds a parse error at the function's word, with no hint. Answers false.
    bool failAtNode(ZKParseError error) const;
    // `(a, b)` or `of a, b`, or the error where `failAt` says.
    bool parseTwoArgumentsOrFail(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second,
                                 ZKParseError error, ZKArgumentsFailAt failAt);
};

// What the trace log calls an operation, as a template argument.
template <size_t Size>
struct ZKMethodName {
    constexpr ZKMethodName(const char (&name)[Size]) { std::copy_n(name, Size, text); }
    char text[Size];
};

class ZKNullaryFunction : public ZKFunction {
public:
    explicit ZKNullaryFunction(const char* method) : m_method(method) {}
    void compile(ZKSyntaxTraceLog& log) override;

private:
    const char* m_method;
};

class ZKUnaryFunction : public ZKFunction {
public:
    ZKUnaryFunction(const char* method, ZKParseError parseError) : m_method(method), m_parseError(parseError) {}
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override;
    void compile(ZKSyntaxTraceLog& log) override;

protected:
    ZKExpressionPtr m_argument;

private:
    const char* m_method;
    ZKParseError m_parseError;
};

// A function of any number of numbers, which may also come as one array or as one text with commas.
class ZKListFunction : public ZKFunction {
public:
    using Operation = void (*)(ZKExecutionContext&, std::span<const double>, double&);

    ZKListFunction(Operation operation, const char* method, ZKParseError parseError, ZKExecError evalError)
        : m_operation(operation), m_method(method), m_parseError(parseError), m_evalError(evalError)
    {}
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override;
    void eval(ZKExecutionContext& context, ZKExecValue& result) override;
    void compile(ZKSyntaxTraceLog& log) override;

private:
    void evalNumbers(ZKExecutionContext& context, std::span<double> numbers);
    void evalCollection(ZKExecutionContext& context, std::vector<double>& numbers);

    ZKParameterList m_parameters;
    Operation m_operation;
    const char* m_method;
    ZKParseError m_parseError;
    ZKExecError m_evalError;
};

template <auto Operation, ZKMethodName Method>
class ZKNullaryEvalFunction final : public ZKNullaryFunction {
public:
    ZKNullaryEvalFunction() : ZKNullaryFunction(Method.text) {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation);
    }
};

template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
class ZKUnaryEvalFunction final : public ZKUnaryFunction {
public:
    ZKUnaryEvalFunction() : ZKUnaryFunction(Method.text, ParseError) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation, ZKArgument{m_argument, EvalError});
    }

    double evalNumber(ZKExecutionContext& context) override
    {
        if constexpr (kIsArithmetic) {
            double argument = ZKPeekNumber(context, *m_argument);
            if (std::isnan(argument) && !context.evalOperand(m_argument, EvalError, argument))
                return kZKNoNumber;
            double answer = 0;
            Operation(context, argument, answer);
            if (context.hasFailed())
                return kZKNoNumber;
            return std::isnan(answer) ? numberOrOther(context, ZKExecValue(answer)) : answer;
        } else {
            return ZKExpression::evalNumber(context);
        }
    }

    bool isPure() const override { return kIsArithmetic && m_argument->isPure(); }

private:
    static constexpr bool kIsArithmetic =
        std::is_same_v<decltype(Operation), void (*)(ZKExecutionContext&, double, double&)>;
};

template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError FirstError, ZKExecError SecondError,
          ZKArgumentsFailAt FailAt = ZKArgumentsFailAt::Word>
class ZKBinaryEvalFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return parseTwoArgumentsOrFail(point, m_first, m_second, ParseError, FailAt);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation, ZKArgument{m_first, FirstError},
                          ZKArgument{m_second, SecondError});
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_first, m_second}); }

private:
    ZKExpressionPtr m_first;
    ZKExpressionPtr m_second;
};

template <ZKListFunction::Operation Calculate, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
class ZKListEvalFunction final : public ZKListFunction {
public:
    ZKListEvalFunction() : ZKListFunction(Calculate, Method.text, ParseError, EvalError) {}
};
