// Small questions about foundation values, and their text where there is no script context to ask.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// True for null and for an empty name, string, data, array or list.
bool ZKValueIsEmpty(ZKValueRef value);
bool ZKValueIsArray(ZKValueRef value);

// Numbers take the default number format; null, arrays and kinds without a text are empty.
bool ZKValueToString(ZKValueRef value, ZKStringRef& string);

bool ZKArrayHasNestedArray(ZKArrayRef array);

bool ZKArrayIsSequence(ZKArrayRef array);
