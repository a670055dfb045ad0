#pragma once

#include "foundation/base.h"

#include <span>

// Applies the options, and makes the other arguments "$0", "$1" and so on, with their number in "$#". Answers false
// after printing the usage or what is wrong with an option.
bool ZKCommandLineParse(std::span<const ZKStringRef> arguments);
