// The registry of built-in modules, in the order in which their native halves start. Every module that an image
// depends on stands before it. The canvas, engine, widget and browser modules join it with the engine's bindings.
#include "script/stdlib/modules.h"

std::span<const ZKBuiltinModuleEntry> ZKBuiltinModuleEntries()
{
    static const ZKBuiltinModuleEntry kEntries[] = {
        kZKForeignModuleEntry,      kZKListModuleEntry,     kZKLogicModuleEntry,    kZKArithmeticModuleEntry,
        kZKBinaryModuleEntry,       kZKStringModuleEntry,   kZKTypeModuleEntry,     kZKArrayModuleEntry,
        kZKByteModuleEntry,         kZKCharModuleEntry,     kZKCodeunitModuleEntry, kZKBitwiseModuleEntry,
        kZKDateModuleEntry,         kZKFileModuleEntry,     kZKMathModuleEntry,     kZKMathFoundationModuleEntry,
        kZKSortModuleEntry,         kZKStreamModuleEntry,   kZKSystemModuleEntry,   kZKTypeConvertModuleEntry,
        kZKUnitTestImplModuleEntry, kZKUnitTestModuleEntry,
    };
    return kEntries;
}
