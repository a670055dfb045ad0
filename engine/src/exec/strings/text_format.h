// The format function: directives in the manner of C's printf, and backslash escapes.
#pragma once

#include "foundation/ref.h"

#include <span>

class ZKExecutionContext;

// Values left over at the end are ignored.
void ZKStringsEvalFormat(ZKExecutionContext& context, ZKStringRef format, std::span<const ZKRef<ZKValueRef>> values,
                         ZKStringRef& result);
