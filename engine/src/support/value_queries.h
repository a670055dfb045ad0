// Small questions about foundation values, and their text where there is no script context to ask.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// True for null and for an empty name, string, data, array or list.
bool ZKValueIsEmpty(ZKValueRef value);
bool ZKValueIsArray(ZKValueRef value);

// Numbers take the default number format; null, arrays and kinds without a text are empty.
bool ZKValueToString(ZKValueRef value, ZKStringRef& string);

// Only a canonical decimal is an integer key: no plus sign, white space or leading zero.
bool ZKNameToInteger(ZKNameRef name, int32_t& value);

bool ZKArrayHasNestedArray(ZKArrayRef array);

// Whether the keys are integers without a gap, and whether they also begin at 1. An empty array is neither.
bool ZKArrayGetContiguousRange(ZKArrayRef array, int32_t& first);
bool ZKArrayIsSequence(ZKArrayRef array);
