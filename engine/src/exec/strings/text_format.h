// The format function: directives in the manner of C's printf, and backslash escapes.
#pragma once

#include "foundation/ref.h"

#include <span>

class ZKExecutionContext;
class ZKExecValue;

// Values left over at the end are ignored. A number is read where it lies; any other value is converted as its boxed
// form would be.
void ZKStringsEvalFormat(ZKExecutionContext& context, ZKStringRef format, std::span<const ZKExecValue> values,
                         ZKStringRef& result);
