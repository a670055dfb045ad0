// The units in which scripts give durations, which are named by the words of the clock functions.
#pragma once

#include "lang/codes.h"

constexpr double kZKTicksPerSecond = 60;
constexpr double kZKMillisecondsPerSecond = 1000;

constexpr double ZKSecondsFromTimeUnit(double duration, ZKFunctionCode unit)
{
    if (unit == ZKFunctionCode::Ticks)
        return duration / kZKTicksPerSecond;
    return unit == ZKFunctionCode::Milliseconds ? duration / kZKMillisecondsPerSecond : duration;
}
