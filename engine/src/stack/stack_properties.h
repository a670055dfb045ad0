// A stack's property table comes in two parts: the rows of its window are searched after the others, and before
// those that every object has.
#pragma once

#include "lang/property_entry.h"

extern const ZKPropertyTable kZKStackWindowPropertyTable;
