// The standalone engine: the program with the standalone set of mode hooks, which runs the stacks that the builder
// put into its project section. The builder finds that section by name and fills it.
#include "ide/standalone_mode.h"
#include "program_main.h"

#include <cstddef>
#include <cstdint>

namespace {

// The size word of an empty capsule. The section has a page of its own after everything else that is loaded
// (standalone.ld), so the builder can grow it without moving any other. What it grows is read past the end of this
// array, where the address sanitizer would otherwise put a guard zone.
constexpr size_t kProjectReserve = 8;
[[gnu::section(".project"), gnu::used,
  clang::no_sanitize("address")]] alignas(8) const uint8_t gProjectSection[kProjectReserve] = {};

} // namespace

int main(int argumentCount, char** arguments, char** environment)
{
    // The section's bytes are the builder's, written after this was compiled: they must be read, never assumed.
    const uint8_t* project = gProjectSection;
    asm volatile("" : "+r"(project));
    gZKStandalone.isStandalone = true;
    gZKStandalone.projectSection = project;
    return ZKProgramMain(argumentCount, arguments, environment);
}
