// The text form of a module: one assembler call to a line, with names for registers, definitions, types and labels.
// It turns into a module file as the assembler writes it; see docs/guide.md for the lines it takes.
#pragma once

#include "foundation/base.h"

#include <string>
#include <string_view>

struct ZKTextModuleResult {
    bool succeeded = false;
    // "file:line: reason" when it failed.
    std::string message;
};

// Reads the text, whose lines are numbered from 1 and reported under `file`, and writes the module into `image`.
ZKTextModuleResult ZKTextModuleAssemble(std::string_view file, std::string_view text, ZKDataRef& image);
