// The format function's real conversions, held to the C library's printf, which rounds the exact value of each double.
#include "exec/strings/text_format.h"
#include "foundation/string.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string formatted(const std::string& format, double value)
{
    ZKExecutionContext context;
    ZKRef<ZKStringRef> formatText;
    EXPECT_TRUE(ZKStringCreateWithCString(format.c_str(), formatText.out()));
    std::vector<ZKExecValue> values(1);
    values[0].set(value);
    ZKRef<ZKStringRef> result;
    ZKStringsEvalFormat(context, formatText, values, result.inOut());
    EXPECT_FALSE(context.hasFailed()) << format;
    return result ? ZKStringToStdNative(result) : "";
}

std::string printed(const std::string& format, double value)
{
    std::array<char, 512> room;
    std::snprintf(room.data(), room.size(), format.c_str(), value);
    return room.data();
}

// Reals of every kind that a fixed conversion meets: ties at each precision, numbers that lie just beside a tie,
// whole numbers up to and past 2^64, tiny and negative ones, zeros of both signs.
std::vector<double> reals()
{
    std::vector<double> values = {
        0.0,   -0.0, 0.125,  0.375, 2.5,    3.5,     1.005,     0.05,   -0.004, 1e-7,
        1e-20, 1e20, 1e300,  -1e15, 0.5,    -0.5,    1.0 / 3.0, 99.995, 9.9995, 18446744073709551615.0,
        1e19,  4e18, 2e-310, 1.5e9, 0.0625, -1.25e-3};
    for (int exponent = -30; exponent <= 66; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(-power * 3);
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int count = 0; count < 2000; ++count) {
        const double value = spread(random);
        values.push_back(value);
        // A value of few decimals lies next to a tie when printed to one fewer.
        values.push_back(std::round(value * 1000) / 1000);
        values.push_back(std::ldexp(double(random() >> 11), -int(random() % 60)));
    }
    return values;
}

TEST(TextFormat, FixedRealsAgreeWithPrintf)
{
    const std::vector<std::string> formats = {"%f",    "%.0f",  "%.1f",   "%.2f",     "%.3f",    "%.9f",
                                              "%.10f", "%.17f", "%08.2f", "%-12.4f|", "%012.5f", "%5.0f"};
    for (const double value : reals()) {
        for (const std::string& format : formats)
            ASSERT_EQ(formatted(format, value), printed(format, value)) << format << " of " << std::hexfloat << value;
    }
}

} // namespace
