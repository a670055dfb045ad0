// The legacy record of nested arrays, as object streams carry it.
#pragma once

#include "foundation/base.h"
#include "support/io_status.h"

#include <cstdint>

class ZKObjectReader;
class ZKObjectWriter;

// Refuses, writing nothing, an array whose records nest deeper than the reader takes.
ZKIOStatus ZKArrayWriteToObjectStream(ZKArrayRef array, ZKObjectWriter& writer);
bool ZKArrayNestsTooDeepForObjectStream(ZKArrayRef array);

// Fills a mutable array.
ZKIOStatus ZKArrayReadFromObjectStream(ZKArrayRef array, ZKObjectReader& reader);

// The bytes that writing takes.
uint32_t ZKArraySerializedSize(ZKArrayRef array);
