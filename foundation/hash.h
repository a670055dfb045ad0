// Hashes of plain data.
#pragma once

#include "foundation/base.h"

ZK_EXPORT ZKHash ZKHashInteger(int32_t value);
ZK_EXPORT ZKHash ZKHashUInteger(uint32_t value);
ZK_EXPORT ZKHash ZKHashSize(int64_t value);
ZK_EXPORT ZKHash ZKHashUSize(uint64_t value);
ZK_EXPORT ZKHash ZKHashPointer(const void* pointer);
// An integral value of 32 bits hashes like the integer.
ZK_EXPORT ZKHash ZKHashDouble(double value);
ZK_EXPORT ZKHash ZKHashBytes(const void* bytes, size_t length);
// Continues a hash over whole groups of four bytes; the bytes left over are not hashed.
ZK_EXPORT ZKHash ZKHashBytesStream(ZKHash seed, const void* bytes, size_t length);
