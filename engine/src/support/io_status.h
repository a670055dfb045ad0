// How reading or writing a stream ended, and the step that passes a failure on.
#pragma once

// The outcome of reading or writing a stream.
enum class ZKIOStatus { Normal = 0, Error = 2, EndOfFile = 3 };

constexpr ZKIOStatus ZKIOStatusFromSuccess(bool success)
{
    return success ? ZKIOStatus::Normal : ZKIOStatus::Error;
}

// Runs one step of reading or writing a record, and leaves the function with the step's status when it fails.
#define ZK_IO_TRY(...)                                                                                                 \
    do {                                                                                                               \
        if (ZKIOStatus stepStatus = (__VA_ARGS__); stepStatus != ZKIOStatus::Normal)                                   \
            return stepStatus;                                                                                         \
    } while (false)
