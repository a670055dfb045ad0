// The legacy record of nested arrays, as object streams carry it.
#pragma once

#include "foundation/base.h"
#include "support/io_status.h"

#include <cstdint>

class ZKObjectReader;
class ZKObjectWriter;

// With `arraysOnly`, top-level elements that are not arrays are left out.
ZKIOStatus ZKArrayWriteToObjectStream(ZKArrayRef array, bool arraysOnly, ZKObjectWriter& writer);

// Fills a mutable array.
ZKIOStatus ZKArrayReadFromObjectStream(ZKArrayRef array, ZKObjectReader& reader);

// The bytes that writing takes; 0 with `arraysOnly` when the array holds no array.
uint32_t ZKArraySerializedSize(ZKArrayRef array, bool arraysOnly);
