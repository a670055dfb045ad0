// The registry of built-in modules, in the order in which their native halves start. Every module that an image
// depends on stands before it. The canvas, engine, widget and browser modules join it with the engine's bindings.
#include "script/stdlib/modules.h"

#include <vector>

namespace {

// The standard library's entries, then those that the program added.
std::vector<ZKBuiltinModuleEntry>& entries()
{
    static const ZKBuiltinModuleEntry kEntries[] = {
        kZKForeignModuleEntry,      kZKListModuleEntry,     kZKLogicModuleEntry,    kZKArithmeticModuleEntry,
        kZKBinaryModuleEntry,       kZKStringModuleEntry,   kZKTypeModuleEntry,     kZKArrayModuleEntry,
        kZKByteModuleEntry,         kZKCharModuleEntry,     kZKCodeunitModuleEntry, kZKBitwiseModuleEntry,
        kZKDateModuleEntry,         kZKFileModuleEntry,     kZKMathModuleEntry,     kZKMathFoundationModuleEntry,
        kZKSortModuleEntry,         kZKStreamModuleEntry,   kZKSystemModuleEntry,   kZKTypeConvertModuleEntry,
        kZKUnitTestImplModuleEntry, kZKUnitTestModuleEntry,
    };
    static std::vector<ZKBuiltinModuleEntry> all(std::begin(kEntries), std::end(kEntries));
    return all;
}

} // namespace

std::span<const ZKBuiltinModuleEntry> ZKBuiltinModuleEntries()
{
    return entries();
}

void ZKModulesAddEntries(std::span<const ZKBuiltinModuleEntry> added)
{
    entries().insert(entries().end(), added.begin(), added.end());
}
