// Sets of small non-negative integers, stored as vectors of bits in 32-bit limbs. The operations that change a set
// answer false, and raise no error, when it is immutable.
#pragma once

#include "foundation/value.h"

ZK_EXPORT ZKSetRef kZKEmptySet;

ZK_EXPORT bool ZKSetCreateSingleton(uint32_t index, ZKSetRef& result);
ZK_EXPORT bool ZKSetCreateWithIndices(const uint32_t* indices, uint32_t count, ZKSetRef& result);
// Takes over a block of memory.h.
ZK_EXPORT bool ZKSetCreateWithLimbsAndRelease(uint32_t* limbs, uint32_t limbCount, ZKSetRef& result);
ZK_EXPORT bool ZKSetCreateMutable(ZKSetRef& result);

ZK_EXPORT bool ZKSetCopy(ZKSetRef set, ZKSetRef& result);
ZK_EXPORT bool ZKSetCopyAndRelease(ZKSetRef set, ZKSetRef& result);
ZK_EXPORT bool ZKSetMutableCopy(ZKSetRef set, ZKSetRef& result);
ZK_EXPORT bool ZKSetMutableCopyAndRelease(ZKSetRef set, ZKSetRef& result);

ZK_EXPORT bool ZKSetIsMutable(ZKSetRef set);
ZK_EXPORT bool ZKSetIsEmpty(ZKSetRef set);
ZK_EXPORT bool ZKSetContainsIndex(ZKSetRef set, uint32_t index);
ZK_EXPORT bool ZKSetIsEqualTo(ZKSetRef left, ZKSetRef right);
ZK_EXPORT bool ZKSetContains(ZKSetRef set, ZKSetRef other);
ZK_EXPORT bool ZKSetIntersects(ZKSetRef set, ZKSetRef other);

ZK_EXPORT bool ZKSetIncludeIndex(ZKSetRef set, uint32_t index);
ZK_EXPORT bool ZKSetExcludeIndex(ZKSetRef set, uint32_t index);
ZK_EXPORT bool ZKSetUnion(ZKSetRef set, ZKSetRef other);
ZK_EXPORT bool ZKSetDifference(ZKSetRef set, ZKSetRef other);
ZK_EXPORT bool ZKSetIntersect(ZKSetRef set, ZKSetRef other);

// Finds the smallest member at or after `position`, which starts at 0, and moves the position past it.
ZK_EXPORT bool ZKSetIterate(ZKSetRef set, uint32_t& position, uint32_t& index);
