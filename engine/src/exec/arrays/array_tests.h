// The tests is an array and is among the keys of.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// Only an array with an element is an array.
void ZKArraysEvalIsAnArray(ZKExecutionContext& context, ZKValueRef value, bool& result);
// Keys are matched with the case only when the handler is case-sensitive.
void ZKArraysEvalIsAmongTheKeysOf(ZKExecutionContext& context, ZKNameRef key, ZKArrayRef array, bool& result);
