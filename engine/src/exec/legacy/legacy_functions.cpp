#include "exec/legacy/legacy_functions.h"

#include "foundation/number.h"
#include "foundation/ref.h"
#include "foundation/string.h"

namespace {

// What old scripts were told when they asked how much memory was free.
constexpr double kFreeSpace = 1000000;

} // namespace

void ZKLegacyEvalHasMemory(ZKExecutionContext&, double, bool& result)
{
    result = true;
}

void ZKLegacyEvalHeapSpace(ZKExecutionContext&, double& result)
{
    result = kFreeSpace;
}

void ZKLegacyEvalStackSpace(ZKExecutionContext&, double& result)
{
    result = kFreeSpace;
}

void ZKLegacyEvalIsNumber(ZKExecutionContext&, ZKStringRef text, bool& result)
{
    double ignored = 0;
    result = ZKTypeConvertStringToReal(text, ignored);
}

void ZKLegacyEvalMenus(ZKExecutionContext&, ZKStringRef& result)
{
    result = ZKRetain(kZKEmptyString).release();
}
