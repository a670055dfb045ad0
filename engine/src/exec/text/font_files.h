// Fonts that scripts load from files. A failure is put into the result.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKTextExecStartUsingFont(ZKExecutionContext& context, ZKStringRef path, bool globally);
void ZKTextExecStopUsingFont(ZKExecutionContext& context, ZKStringRef path);
