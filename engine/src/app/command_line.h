// The command line: the options that the program takes, and what becomes of the arguments that are not options.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <span>

enum class ZKCommandLineOutcome : uint8_t {
    Run,
    // The usage or the version was asked for, and has been printed: the program ends, successfully.
    Finished,
    // What is wrong with an option's value has been printed.
    Failed,
    // A word before the stack file that looks like an option is none: it has been named as unknown.
    UnknownOption,
};

// Applies the options, and makes the other arguments "$0", "$1" and so on, with their number in "$#".
ZKCommandLineOutcome ZKCommandLineParse(std::span<const ZKStringRef> arguments);
