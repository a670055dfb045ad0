// The numeric and statistical functions.

#include "exec/arrays/array_operations.h"
#include "exec/math/math_functions.h"
#include "exec/math/statistics.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

namespace {

// round(number [, places])
template <auto Round, ZKMethodName Method, auto RoundToPlaces, ZKMethodName MethodWithPlaces>
class ZKRoundFunction final : public ZKFunction {
public:
    // Returns true once the helper has filled m_number and, when a second argument is written,
    // m_places. A missing second argument is not an error: m_places stays null, and that null is
    // what eval and compile later test.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        // The failure call runs only when the helper returns false, and its own result then
        // becomes the result of parse.
        return parseOneOrTwoArguments(point, m_number, m_places, prefix) || failAtNode(ZKParseError::RoundBadParameter);
    }

    // The presence of m_places alone picks the evaluator. round(2.345, 2) has both expressions and
    // goes to RoundToPlaces, while round(2.345) goes to Round with the number only. The test is on
    // the expression and not on its value, so round(2.345, 0) still takes the two-argument path.
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        // Both operands carry this one code, so the error for a bad number and the error for a bad
        // places count are the same.
        constexpr ZKExecError kError = ZKExecError::RoundBadSourceOrDigit;
        if (m_places)
            ZKInvokeForResult(context, result, RoundToPlaces, ZKArgument{m_number, kError},
                              ZKArgument{m_places, kError});
        else
            ZKInvokeForResult(context, result, Round, ZKArgument{m_number, kError});
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The choice must mirror the one in eval, so that the name in the trace is that of the
        // evaluator that would run.
        m_places ? trace(log, MethodWithPlaces.text, {m_number, m_places}) : trace(log, Method.text, {m_number});
    }

private:
    ZKExpressionPtr m_number;
    // Null when the script gives no places.
    ZKExpressionPtr m_places;
};

// baseConvert(text, source base, destination base), whose arguments are evaluated from the last.
class ZKBaseConvertFunction final : public ZKFunction {
public:
    // All three arguments are required, and the prefix is ignored, unlike in the rounding
    // functions, which hand it to their parser.
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return parseThreeArguments(point, m_source, m_sourceBase, m_destinationBase) ||
               point.fail(ZKParseError::BaseConvertBadParameter);
    }

    // Gets the two bases and then the text, converts, and sets the result only when a string comes
    // back. On a failed argument the method returns early and leaves the result as the caller
    // passed it.
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        uint32_t destinationBase = 0;
        uint32_t sourceBase = 0;
        ZKRef<ZKStringRef> source;
        // The order of the operands in this condition is the order of evaluation, last argument
        // first. It decides which error a script sees: if both bases are bad, the destination base
        // is reported and neither the source base nor the text is evaluated. Reordering the tests
        // would change that, and also the order of any side effects in the arguments.
        if (!context.evalExprAsUnsignedInteger(m_destinationBase, ZKExecError::BaseConvertBadDestinationBase,
                                               destinationBase) ||
            !context.evalExprAsUnsignedInteger(m_sourceBase, ZKExecError::BaseConvertBadSourceBase, sourceBase) ||
            !context.evalExprAsString(m_source, ZKExecError::BaseConvertBadSource, source))
            return;
        // Starts as null so that the test after the call can tell a conversion that gave a string
        // from one that gave none. It is a bare reference, not a ZKRef like source, and nothing
        // here releases it: it is handed on to the result.
        ZKStringRef converted = nullptr;
        ZKMathEvalBaseConvert(context, source, static_cast<int32_t>(sourceBase), static_cast<int32_t>(destinationBase),
                              converted);
        if (converted)
            ZKExecValueInitWithValue(result, converted);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The trace lists the operands as the script writes them, although eval takes them in
        // reverse.
        trace(log, "Math.BaseConvert", {m_source, m_sourceBase, m_destinationBase});
    }

private:
    ZKExpressionPtr m_source;
    ZKExpressionPtr m_sourceBase;
    ZKExpressionPtr m_destinationBase;
};

} // namespace

// Ties each function code to a node type. For the shared node templates the arguments are the
// evaluator, the name for the trace, the parse error and then the exec errors, all fixed at
// compile time, so a plain function needs no class of its own. Only rounding and base conversion
// have classes in this namespace.
void ZKRegisterMathFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<ZKBaseConvertFunction>(BaseConvert);
    // A binary node takes one exec error for each operand, in operand order: here a bad first
    // operand reports the rate and a bad second one the period.
    registry.function<ZKBinaryEvalFunction<ZKMathEvalAnnuity, "Math.Annuity", ZKParseError::AnnuityBadParameter,
                                           ZKExecError::AnnuityBadRate, ZKExecError::AnnuityBadPeriod>>(Annuity);
    registry.function<ZKBinaryEvalFunction<ZKMathEvalAtan2, "Math.Atan2", ZKParseError::Atan2BadParameter,
                                           ZKExecError::Atan2BadFirst, ZKExecError::Atan2BadSecond>>(Atan2);
    registry.function<ZKBinaryEvalFunction<ZKMathEvalCompound, "Math.Compound", ZKParseError::CompoundBadParameter,
                                           ZKExecError::CompoundBadRate, ZKExecError::CompoundBadPeriods>>(Compound);
    // Both operands share one exec error here, so it is written twice to fill both places. This is
    // also the only registration in the function that passes ZKArgumentsFailAt; the other binary
    // ones keep the default of the template.
    registry
        .function<ZKBinaryEvalFunction<ZKArraysEvalMatrixMultiply, "Arrays.MatrixMultiply",
                                       ZKParseError::MatrixMultiplyBadParameter, ZKExecError::MatrixMultiplyBadSource,
                                       ZKExecError::MatrixMultiplyBadSource, ZKArgumentsFailAt::Point>>(MatrixMultiply);
    registry
        .function<ZKRoundFunction<ZKMathEvalRound, "Math.Round", ZKMathEvalRoundToPrecision, "Math.RoundToPrecision">>(
            Round);
    // Shares its class with round, so it parses in the same way and reports the same
    // RoundBadParameter and RoundBadSourceOrDigit codes. Only the two evaluators and their trace
    // names differ.
    registry.function<ZKRoundFunction<ZKMathEvalStatRound, "Math.StatRound", ZKMathEvalStatRoundToPrecision,
                                      "Math.StatRoundToPrecision">>(StatRound);

    // From here to Trunc the functions take a single operand, so one parse error and one exec
    // error are enough.
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalAbs, "Math.Abs", ZKParseError::AbsBadParameter, ZKExecError::AbsBadSource>>(Abs);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalAcos, "Math.Acos", ZKParseError::AcosBadParameter, ZKExecError::AcosBadSource>>(
        Acos);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalAsin, "Math.Asin", ZKParseError::AsinBadParameter, ZKExecError::AsinBadSource>>(
        Asin);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalAtan, "Math.Atan", ZKParseError::AtanBadParameter, ZKExecError::AtanBadSource>>(
        Atan);
    // The suffixes are the other way round from those of the neighbours: the parse error ends in
    // Source and the exec error in Parameter. The same holds for Floor. The enum and the place in
    // the list matter here, not the suffix.
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalCeil, "Math.Ceil", ZKParseError::CeilBadSource, ZKExecError::CeilBadParameter>>(
        Ceil);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalCos, "Math.Cos", ZKParseError::CosBadParameter, ZKExecError::CosBadSource>>(Cos);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalExp, "Math.Exp", ZKParseError::ExpBadParameter, ZKExecError::ExpBadSource>>(Exp);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalExp1, "Math.Exp1", ZKParseError::Exp1BadParameter, ZKExecError::Exp1BadSource>>(
        Exp1);
    registry.function<ZKUnaryEvalFunction<ZKMathEvalExp10, "Math.Exp10", ZKParseError::Exp10BadParameter,
                                          ZKExecError::Exp10BadSource>>(Exp10);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalExp2, "Math.Exp2", ZKParseError::Exp2BadParameter, ZKExecError::Exp2BadSource>>(
        Exp2);
    registry.function<ZKUnaryEvalFunction<ZKMathEvalFloor, "Math.Floor", ZKParseError::FloorBadSource,
                                          ZKExecError::FloorBadParameter>>(Floor);
    registry
        .function<ZKUnaryEvalFunction<ZKMathEvalLn, "Math.Ln", ZKParseError::LnBadParameter, ZKExecError::LnBadSource>>(
            Ln);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalLn1, "Math.Ln1", ZKParseError::Ln1BadParameter, ZKExecError::Ln1BadSource>>(Ln1);
    registry.function<ZKUnaryEvalFunction<ZKMathEvalLog10, "Math.Log10", ZKParseError::Log10BadParameter,
                                          ZKExecError::Log10BadSource>>(Log10);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalLog2, "Math.Log2", ZKParseError::Log2BadParameter, ZKExecError::Log2BadSource>>(
        Log2);
    registry.function<ZKUnaryEvalFunction<ZKMathEvalRandom, "Math.Random", ZKParseError::RandomBadParameter,
                                          ZKExecError::RandomBadSource>>(Random);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalSin, "Math.Sin", ZKParseError::SinBadParameter, ZKExecError::SinBadSource>>(Sin);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalSqrt, "Math.Sqrt", ZKParseError::SqrtBadParameter, ZKExecError::SqrtBadSource>>(
        Sqrt);
    registry.function<
        ZKUnaryEvalFunction<ZKMathEvalTan, "Math.Tan", ZKParseError::TanBadParameter, ZKExecError::TanBadSource>>(Tan);
    registry.function<ZKUnaryEvalFunction<ZKMathEvalTrunc, "Math.Trunc", ZKParseError::TruncBadParameter,
                                          ZKExecError::TruncBadSource>>(Trunc);
    // From here on the list node is used in place of the unary one. The function code and the
    // trace name need not agree: Average is traced as Math.ArithmeticMean, after its evaluator.
    registry.function<ZKListEvalFunction<ZKMathEvalArithmeticMean, "Math.ArithmeticMean",
                                         ZKParseError::AverageBadParameter, ZKExecError::AverageBadSource>>(Average);
    registry.function<ZKListEvalFunction<ZKMathEvalAverageDeviation, "Math.AverageDeviation",
                                         ZKParseError::AvgDevBadParameters, ZKExecError::AvgDevBadSource>>(
        AverageDeviation);
    registry
        .function<ZKListEvalFunction<ZKMathEvalGeometricMean, "Math.GeometricMean",
                                     ZKParseError::GeometricMeanBadParameters, ZKExecError::GeometricMeanBadSource>>(
            GeometricMean);
    registry.function<ZKListEvalFunction<ZKMathEvalHarmonicMean, "Math.HarmonicMean",
                                         ZKParseError::HarmonicMeanBadParameters, ZKExecError::HarmonicMeanBadSource>>(
        HarmonicMean);
    registry.function<
        ZKListEvalFunction<ZKMathEvalMax, "Math.Max", ZKParseError::MaxBadParameter, ZKExecError::MaxBadSource>>(Max);
    registry.function<ZKListEvalFunction<ZKMathEvalMedian, "Math.Median", ZKParseError::MedianBadSource,
                                         ZKExecError::MedianBadSource>>(Median);
    registry.function<
        ZKListEvalFunction<ZKMathEvalMin, "Math.Min", ZKParseError::MinBadParameter, ZKExecError::MinBadSource>>(Min);
    // The codes that start with P belong to the population forms, and the ones without it, such as
    // StdDevBadParameters, to the sample forms below.
    registry.function<ZKListEvalFunction<ZKMathEvalPopulationStdDev, "Math.PopulationStdDev",
                                         ZKParseError::PStdDevBadParameters, ZKExecError::PStdDevBadSource>>(
        PopulationStandardDeviation);
    registry.function<ZKListEvalFunction<ZKMathEvalPopulationVariance, "Math.PopulationVariance",
                                         ZKParseError::PVarianceBadParameters, ZKExecError::PVarianceBadSource>>(
        PopulationVariance);
    registry.function<ZKListEvalFunction<ZKMathEvalSampleStdDev, "Math.SampleStdDev", ZKParseError::StdDevBadParameters,
                                         ZKExecError::StdDevBadExpression>>(SampleStandardDeviation);
    // In statistics a population variance divides by n and a sample variance by n - 1, so the two
    // must not be swapped: for 2 and 4 the squared deviations add up to 2, which gives 1 for the
    // population and 2 for the sample.
    registry.function<ZKListEvalFunction<ZKMathEvalSampleVariance, "Math.SampleVariance",
                                         ZKParseError::VarianceBadParameters, ZKExecError::VarianceBadSource>>(
        SampleVariance);
    registry.function<
        ZKListEvalFunction<ZKMathEvalSum, "Math.Sum", ZKParseError::SumBadParameter, ZKExecError::SumBadSource>>(Sum);
}
