// hasMemory, heapSpace, stackSpace, isNumber, menus, menuObject, screenType and screenVendor, kept for old scripts.

#include "exec/legacy/legacy_functions.h"
#include "lang/factories.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

void ZKRegisterLegacyFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<ZKUnaryEvalFunction<ZKLegacyEvalHasMemory, "Legacy.HasMemory", ZKParseError::HasMemoryBadAmount,
                                          ZKExecError::HasMemoryBadAmount>>(HasMemory);
    registry.function<ZKNullaryEvalFunction<ZKLegacyEvalHeapSpace, "Legacy.HeapSpace">>(HeapSpace);
    registry.function<ZKNullaryEvalFunction<ZKLegacyEvalStackSpace, "Legacy.StackSpace">>(StackSpace);
    registry.function<ZKUnaryEvalFunction<ZKLegacyEvalIsNumber, "Legacy.IsNumber", ZKParseError::IsNumberBadExpression,
                                          ZKExecError::IsNumberBadSource>>(IsNumber);
    registry.function<ZKNullaryEvalFunction<ZKLegacyEvalMenus, "Legacy.Menus">>(Menus);
    registry.function<ZKNullaryEvalFunction<ZKLegacyEvalMenuObject, "Legacy.MenuObject">>(MenuObject);
    registry.function<ZKNullaryEvalFunction<ZKLegacyEvalScreenType, "Legacy.ScreenType">>(ScreenType);
    registry.function<ZKNullaryEvalFunction<ZKLegacyEvalScreenVendor, "Legacy.ScreenVendor">>(ScreenVendor);
}
