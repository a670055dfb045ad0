// Functions that scripts of older systems call, with the fixed answers that their meaning has here.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// Memory is never short: these answer true and a fixed number of bytes.
void ZKLegacyEvalHasMemory(ZKExecutionContext& context, double amount, bool& result);
void ZKLegacyEvalHeapSpace(ZKExecutionContext& context, double& result);
void ZKLegacyEvalStackSpace(ZKExecutionContext& context, double& result);

// Whether the text reads as a number; octal forms are not read.
void ZKLegacyEvalIsNumber(ZKExecutionContext& context, ZKStringRef text, bool& result);

// There are no menus of the old kind: empty.
void ZKLegacyEvalMenus(ZKExecutionContext& context, ZKStringRef& result);
