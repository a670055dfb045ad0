// Whole values in stack files and encoded arrays.
#pragma once

#include "foundation/base.h"
#include "support/io_status.h"

class ZKIOHandle;

// How deep stored arrays and lists may nest, so that a hostile file cannot exhaust the machine stack.
constexpr unsigned kZKMaxStoredValueDepth = 2000;

// A tagged record of null, a boolean, a number, a name, a string, data, an array or a proper list.
ZKIOStatus ZKIOWriteValue(ZKValueRef value, ZKIOHandle& stream);
// Whether the writer refuses the value because its arrays or lists nest deeper than kZKMaxStoredValueDepth.
bool ZKValueNestsTooDeep(ZKValueRef value);
ZKIOStatus ZKIOReadValue(ZKValueRef& value, ZKIOHandle& stream);

// The flat legacy record: the elements that are not arrays, as native text. The reader fills a mutable array.
ZKIOStatus ZKIOWriteArray(ZKArrayRef array, ZKIOHandle& stream);
ZKIOStatus ZKIOReadArray(ZKArrayRef array, ZKIOHandle& stream);
