// The standard library's modules: each source defines its exported functions and the registry entry that makes its
// module file and starts its native half.
#pragma once

#include "script/stdlib/module_table.h"
#include "script/stdlib/startup.h"

// Declares what the module sources share with the rest of the library: type infos, start and stop
// routines of native halves, and one registry entry per module. The registry copies the entries
// into its list, from which start-up runs the routines and finds modules by name. The extern
// declarations matter, since a namespace-scope const would otherwise be private to its source.
ZK_EXPORT ZKTypeInfoRef ZKNativeCStringTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKWStringTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKUTF8StringTypeInfo();
ZK_EXPORT bool ZKForeignModuleInitialize();
ZK_EXPORT void ZKForeignModuleFinalize();
ZK_EXPORT bool ZKMathModuleInitialize();
ZK_EXPORT void ZKMathModuleFinalize();

// The order of these declarations has no effect; the array in the registry decides the order of
// starting.
extern const ZKBuiltinModuleEntry kZKForeignModuleEntry;
extern const ZKBuiltinModuleEntry kZKListModuleEntry;
extern const ZKBuiltinModuleEntry kZKLogicModuleEntry;
extern const ZKBuiltinModuleEntry kZKArithmeticModuleEntry;
extern const ZKBuiltinModuleEntry kZKBinaryModuleEntry;
extern const ZKBuiltinModuleEntry kZKStringModuleEntry;
extern const ZKBuiltinModuleEntry kZKTypeModuleEntry;
extern const ZKBuiltinModuleEntry kZKArrayModuleEntry;
extern const ZKBuiltinModuleEntry kZKByteModuleEntry;
extern const ZKBuiltinModuleEntry kZKCharModuleEntry;
extern const ZKBuiltinModuleEntry kZKCodeunitModuleEntry;
extern const ZKBuiltinModuleEntry kZKBitwiseModuleEntry;
extern const ZKBuiltinModuleEntry kZKDateModuleEntry;
extern const ZKBuiltinModuleEntry kZKFileModuleEntry;
extern const ZKBuiltinModuleEntry kZKMathModuleEntry;
extern const ZKBuiltinModuleEntry kZKMathFoundationModuleEntry;
extern const ZKBuiltinModuleEntry kZKSortModuleEntry;
extern const ZKBuiltinModuleEntry kZKStreamModuleEntry;
extern const ZKBuiltinModuleEntry kZKSystemModuleEntry;
extern const ZKBuiltinModuleEntry kZKTypeConvertModuleEntry;
extern const ZKBuiltinModuleEntry kZKUnitTestImplModuleEntry;
extern const ZKBuiltinModuleEntry kZKUnitTestModuleEntry;
