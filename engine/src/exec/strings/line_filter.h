// Keeping or dropping the lines or items of a text that match a wildcard pattern or a regular expression.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// With `without` the chunks that do not match are kept. An empty last chunk after a trailing delimiter is tested too.
void ZKStringsExecFilterWildcard(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern, bool without,
                                 bool lines, ZKStringRef& result);
void ZKStringsExecFilterRegex(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern, bool without,
                              bool lines, ZKStringRef& result);
