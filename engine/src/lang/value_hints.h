// The hints of errors that name the value that was wrong, so that a person reading the error sees it.
#pragma once

#include "foundation/ref.h"

class ZKExecValue;
class ZKExecutionContext;

// "\"abc\" is not a number", the value cut short when it is long, or "an array is not a number". Null when the value
// has no text.
ZKRef<ZKStringRef> ZKNotANumberHint(const ZKExecutionContext& context, const ZKExecValue& value);
