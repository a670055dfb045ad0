// How a statement, a handler or the delivery of a message ended.
#pragma once

#include <cstdint>

enum class ZKExecStatus : uint32_t {
    Error = 0,
    Normal = 1,
    NextRepeat = 2,
    ExitRepeat = 3,
    ExitHandler = 4,
    ExitSwitch = 5,
    ExitToTop = 6,
    Return = 7,
    Pass = 8,
    PassToTop = 9,
    NotHandled = 10,
    NotFound = 11,
};

constexpr bool ZKExecStatusIsFailure(ZKExecStatus status)
{
    return status == ZKExecStatus::Error || status == ZKExecStatus::NotHandled || status == ZKExecStatus::NotFound;
}
