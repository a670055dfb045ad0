// The numeric functions.
#include "exec/math/math_functions.h"

#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "support/exec_errors.h"
#include "support/random.h"

#include <cmath>
#include <numbers>

namespace {

// Just above 10, which makes a number such as 1.005, stored a little low, round up as it reads.
constexpr double kRoundingBase = 10.000000000000002;
// Both limits are themselves accepted; 36 is the ten digits plus the twenty-six letters.
constexpr int32_t kLowestBase = 2;
constexpr int32_t kHighestBase = 36;

// Works on the magnitude and puts the sign back last, so negatives mirror positives: 2.5 gives 2,
// 3.5 gives 4 and -2.5 gives -2.
double roundHalfToEven(double x)
{
    const double shifted = std::fabs(x) + 0.5;
    // The shifted value is exactly an odd whole number only when the magnitude lay halfway above
    // an even one. For 2.5 it is 3, so 1 comes off; for 3.5 it is 4 and for 2.6 it is 3.1, and
    // floor alone is right.
    const double magnitude = std::fmod(shifted, 2) == 1 ? shifted - 1 : std::floor(shifted);
    return x < 0 ? -magnitude : magnitude;
}

// Scales, rounds by the rule passed in, and scales back. With 2 places, 1.005 becomes just over
// 100.5, then 101, then about 1.01. Negative places round left of the point: 1234 at -2 goes to
// about 12.34, then 12, then about 1200.
double roundToPlaces(ZKExecutionContext& context, decltype(ZKMathEvalRound) round, double x, double places)
{
    const double scale = std::pow(kRoundingBase, places);
    // The scaled value goes in by copy, so x can receive the output of the same call.
    round(context, x * scale, x);
    return x / scale;
}

// A result is refused when it is no number, or when a finite argument made it infinite. One that underflows is 0.
double checked(ZKExecutionContext& context, double argument, double result, ZKExecError error)
{
    // ln of 0 is refused, being infinite from a finite argument, while exp of infinity passes. A
    // NaN argument gives a NaN result and is refused too.
    if (std::isnan(result) || (std::isinf(result) && std::isfinite(argument)))
        context.raiseError(error);
    // The value comes back even after an error is raised, so callers store it either way and the
    // error is known only from the context.
    return result;
}

constexpr ZKPropertyEntry kRows[] = {readWrite<ZKRandomGetSeed, ZKRandomSetSeed>(ZKPropertyCode::RandomSeed)};

} // namespace

// Being constinit, the table is ready before any dynamic initialiser runs. It is the only way to
// the rows from outside, since they are local to this file.
constinit const ZKPropertyTable kZKMathProperties = {nullptr, kRows};

void ZKMathEvalAbs(ZKExecutionContext&, double x, double& result)
{
    result = std::fabs(x);
}

void ZKMathEvalRound(ZKExecutionContext&, double x, double& result)
{
    // Halves go away from zero, hence the two branches: floor(x + 0.5) alone would take -2.5 to -2
    // instead of -3.
    result = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

void ZKMathEvalStatRound(ZKExecutionContext&, double x, double& result)
{
    result = roundHalfToEven(x);
}

// Drops the fraction toward zero, so -2.7 gives -2 where floor gives -3.
void ZKMathEvalTrunc(ZKExecutionContext&, double x, double& result)
{
    result = std::trunc(x);
}

void ZKMathEvalFloor(ZKExecutionContext&, double x, double& result)
{
    result = std::floor(x);
}

void ZKMathEvalCeil(ZKExecutionContext&, double x, double& result)
{
    result = std::ceil(x);
}

void ZKMathEvalAtan(ZKExecutionContext&, double x, double& result)
{
    result = std::atan(x);
}

void ZKMathEvalCos(ZKExecutionContext&, double x, double& result)
{
    result = std::cos(x);
}

void ZKMathEvalSin(ZKExecutionContext&, double x, double& result)
{
    result = std::sin(x);
}

void ZKMathEvalTan(ZKExecutionContext&, double x, double& result)
{
    result = std::tan(x);
}

void ZKMathEvalAcos(ZKExecutionContext& context, double x, double& result)
{
    // Outside -1 to 1 std::acos gives NaN, which checked turns into the error.
    result = checked(context, x, std::acos(x), ZKExecError::AcosDomainError);
}

void ZKMathEvalAsin(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::asin(x), ZKExecError::AsinDomainError);
}

void ZKMathEvalExp(ZKExecutionContext& context, double x, double& result)
{
    // A double overflows here a little above x = 709, which is an error; a large negative x just
    // sinks to 0.
    result = checked(context, x, std::exp(x), ZKExecError::ExpDomainError);
}

void ZKMathEvalExp1(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::exp(x) - 1, ZKExecError::Exp1DomainError);
}

void ZKMathEvalExp2(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::exp2(x), ZKExecError::Exp2DomainError);
}

void ZKMathEvalExp10(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::pow(10, x), ZKExecError::Exp10DomainError);
}

void ZKMathEvalLn(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::log(x), ZKExecError::LnDomainError);
}

void ZKMathEvalLn1(ZKExecutionContext& context, double x, double& result)
{
    // The domain starts above -1: at -1 itself the logarithm of 0 is minus infinity, which checked
    // refuses.
    result = checked(context, x, std::log(x + 1), ZKExecError::Ln1DomainError);
}

void ZKMathEvalLog2(ZKExecutionContext& context, double x, double& result)
{
    // Change of base: ln 8 over ln 2 is 3. Dividing by a positive constant keeps NaN and infinity
    // as they are for checked.
    result = checked(context, x, std::log(x) / std::numbers::ln2, ZKExecError::Log2DomainError);
}

void ZKMathEvalLog10(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::log10(x), ZKExecError::Log10DomainError);
}

void ZKMathEvalSqrt(ZKExecutionContext& context, double x, double& result)
{
    result = checked(context, x, std::sqrt(x), ZKExecError::SqrtDomainError);
}

void ZKMathEvalRoundToPrecision(ZKExecutionContext& context, double x, double places, double& result)
{
    result = roundToPlaces(context, ZKMathEvalRound, x, places);
}

void ZKMathEvalStatRoundToPrecision(ZKExecutionContext& context, double x, double places, double& result)
{
    result = roundToPlaces(context, ZKMathEvalStatRound, x, places);
}

void ZKMathEvalAtan2(ZKExecutionContext&, double y, double x, double& result)
{
    // y comes first, and the signs of both choose the quadrant: y = 1, x = -1 gives three quarters
    // of pi.
    result = std::atan2(y, x);
}

void ZKMathEvalAnnuity(ZKExecutionContext&, double rate, double periods, double& result)
{
    // At a rate of 0.1 over 2 periods, 1.1 to the -2 is about 0.8264, so the result is about
    // 1.7355.
    result = (1 - std::pow(1 + rate, -periods)) / rate;
}

void ZKMathEvalCompound(ZKExecutionContext&, double rate, double periods, double& result)
{
    result = std::pow(1 + rate, periods);
}

void ZKMathEvalRandom(ZKExecutionContext& context, double bound, double& result)
{
    // The bound is rounded with halves going up, so 2.5 counts as 3 while 0.4 becomes 0 and is
    // refused below.
    const double count = std::floor(bound + 0.5);
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(count >= 1 && count <= UINT32_MAX))
        return context.raiseError(ZKExecError::RandomBadSource);
    // A draw of 0.5 with a count of 6 gives 3 + 1 = 4. Staying within 1 to count relies on the
    // draw being at least 0 and below 1.
    result = std::floor(ZKRandomReal() * count) + 1;
}

void ZKMathEvalBaseConvert(ZKExecutionContext& context, ZKStringRef text, int32_t fromBase, int32_t toBase,
                           ZKStringRef& result)
{
    // The bases are checked before the text is read, the source first, so when both are bad the
    // source base is the one reported.
    if (fromBase < kLowestBase || fromBase > kHighestBase)
        return context.raiseError(ZKExecError::BaseConvertBadSourceBase);
    if (toBase < kLowestBase || toBase > kHighestBase)
        return context.raiseError(ZKExecError::BaseConvertBadDestinationBase);

    bool negative = false;
    bool isMalformed = false;
    uint32_t magnitude = 0;
    // Sign and magnitude travel separately from parser to formatter. A parse that fails on
    // malformed text raises an error naming the text; any other parse failure is only passed on
    // through fail().
    if (ZKNumberParseIntegerWithBase(text, fromBase, negative, magnitude, isMalformed))
        context.check(ZKNumberFormatIntegerWithBase(magnitude, negative, toBase, result));
    else if (isMalformed)
        context.raiseError(ZKExecError::BaseConvertCantConvertThisNumber, text);
    else
        context.fail();
}
