// The registry of built-in modules, in the order in which their native halves start. Every module that an image
// depends on stands before it.
#include "script/stdlib/startup.h"

std::span<const ZKBuiltinModuleEntry> ZKBuiltinModuleEntries()
{
    static constexpr ZKBuiltinModuleEntry kEntries[] = {
        {"__builtin__placeholder", nullptr, nullptr, nullptr},
    };
    return std::span(kEntries).first(0);
}
