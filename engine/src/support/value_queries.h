// Small questions about foundation values, and their text where there is no script context to ask.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// Emptiness as scripts see it: true for null and for an empty name, string, data, array or delimited list. The builder
// language's "is empty" is another rule, in its type module, for which null is not empty. Proper lists are not asked
// after here, since a script never holds one: the builder's lists reach scripts as arrays.
bool ZKValueIsEmpty(ZKValueRef value);
bool ZKValueIsArray(ZKValueRef value);

// Numbers take the default number format; null, arrays and kinds without a text are empty.
bool ZKValueToString(ZKValueRef value, ZKStringRef& string);

bool ZKArrayHasNestedArray(ZKArrayRef array);

bool ZKArrayIsSequence(ZKArrayRef array);
