// The merge function: the expressions in [[ ]] and the statements in <? ?> of a template give way to their values.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// A block whose script fails stays in the text as it was.
void ZKStringsEvalMerge(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);
