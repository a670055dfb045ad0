// The script-only stacks of engine/stacks/, which the build embeds in the program.
#pragma once

#include <span>
#include <string_view>

struct ZKBuiltInStack {
    // The file's name without its extension.
    std::string_view name;
    std::string_view text;
};

std::span<const ZKBuiltInStack> ZKBuiltInStacks();
