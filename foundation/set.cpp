// Sets of small non-negative integers, stored as vectors of bits in 32-bit limbs.
#include "foundation/set.h"

#include "foundation/hash.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/kinds.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>
#include <bit>

// Stores index n as bit n % 32 of limb n / 32, so memory follows the largest index and not the
// number of members. Comparisons run through anyBitLeft and changes by a whole set through
// combineInto, each given the bit operation to apply limb by limb. Removals may leave zero limbs
// at the end, so equal sets can differ in limbCount. __ZKSetInitialize has to run before
// kZKEmptySet is used.
ZKSetRef kZKEmptySet;

namespace {

constexpr uint32_t kFlagMutable = 1u << 0;
constexpr uint32_t kLimbBits = 32;

struct SetRecord : __ZKSet {
    uint32_t* limbs;
    uint32_t limbCount;

    // Limbs beyond the last count as zero.
    uint32_t limb(uint32_t index) const { return index < limbCount ? limbs[index] : 0; }

    // Limbs 2, 0, 0 give 1, and a set whose bits were all removed gives 0.
    uint32_t significantLimbCount() const
    {
        uint32_t count = limbCount;
        while (count > 0 && limbs[count - 1] == 0)
            --count;
        return count;
    }

    // Never shrinks. Bits are ORed in straight after growth, so the added limbs have to arrive as
    // zero.
    bool growTo(uint32_t count) { return count <= limbCount || ZKMemoryResizeArray(count, limbs, limbCount); }
};

SetRecord& recordOf(ZKSetRef set)
{
    return *static_cast<SetRecord*>(set);
}

uint32_t bitOf(uint32_t index)
{
    return 1u << (index % kLimbBits);
}

bool duplicate(ZKSetRef set, uint32_t mutableFlag, ZKSetRef& result)
{
    ZKRef<ZKSetRef> copy;
    // The union with a new empty set makes the copy: it grows to the source's limb count and ORs
    // each limb into zero.
    if (!ZKSetCreateMutable(copy.out()) || !ZKSetUnion(copy, set))
        return false;
    result = copy.release();
    // The mutable flag can be cleared only now, because ZKSetUnion refuses a set without it.
    result->flags = (result->flags & ~kFlagMutable) | mutableFlag;
    return true;
}

bool convertAndRelease(ZKSetRef set, uint32_t mutableFlag, ZKSetRef& result)
{
    // With no other holder the flag changes in place; otherwise the others must go on seeing the
    // set as it was.
    if (ZKValueHasSoleHolder(set)) {
        set->flags = (set->flags & ~kFlagMutable) | mutableFlag;
        result = set;
        return true;
    }
    if (!duplicate(set, mutableFlag, result))
        return false;
    ZKValueRelease(set);
    return true;
}

// Whether combining some limb of the set with the same limb of the other leaves a bit.
template <typename Combine>
bool anyBitLeft(ZKSetRef set, ZKSetRef other, Combine combine)
{
    // Runs to the longer of the two, since a bit beyond the end of the shorter still counts.
    const uint32_t count = std::max(recordOf(set).limbCount, recordOf(other).limbCount);
    for (uint32_t index = 0; index < count; ++index) {
        if (combine(recordOf(set).limb(index), recordOf(other).limb(index)) != 0)
            return true;
    }
    return false;
}

// Walks only the limbs that the set already has. That suffices for difference and intersection,
// which add no members; a union has to grow the set first.
template <typename Combine>
bool combineInto(ZKSetRef set, ZKSetRef other, Combine combine)
{
    if (!ZKSetIsMutable(set))
        return false;
    SetRecord& record = recordOf(set);
    for (uint32_t index = 0; index < record.limbCount; ++index)
        record.limbs[index] = combine(record.limbs[index], recordOf(other).limb(index));
    return true;
}

uint32_t withoutBits(uint32_t limb, uint32_t removed)
{
    return limb & ~removed;
}

} // namespace

bool ZKSetCreateSingleton(uint32_t index, ZKSetRef& result)
{
    return ZKSetCreateWithIndices(&index, 1, result);
}

bool ZKSetCreateWithIndices(const uint32_t* indices, uint32_t count, ZKSetRef& result)
{
    if (count == 0)
        return ZKSetCopy(kZKEmptySet, result);
    // Indices may repeat and come in any order. The first that cannot be included ends the work,
    // and the unfinished set is released.
    ZKRef<ZKSetRef> set;
    return ZKSetCreateMutable(set.out()) &&
           std::all_of(indices, indices + count, [&](uint32_t index) { return ZKSetIncludeIndex(set, index); }) &&
           set.consume(ZKSetCopyAndRelease, result);
}

// Takes over the limbs only on success; after a failure they are still the caller's. They must be
// a block of memory.h, through which the set resizes and deletes them.
bool ZKSetCreateWithLimbsAndRelease(uint32_t* limbs, uint32_t limbCount, ZKSetRef& result)
{
    SetRecord* set = ZKValueNew<SetRecord>(ZKValueTypeCode::Set);
    if (!set)
        return false;
    set->limbs = limbs;
    set->limbCount = limbCount;
    result = set;
    return true;
}

bool ZKSetCreateMutable(ZKSetRef& result)
{
    if (!ZKSetCreateWithLimbsAndRelease(nullptr, 0, result))
        return false;
    result->flags |= kFlagMutable;
    return true;
}

bool ZKSetCopy(ZKSetRef set, ZKSetRef& result)
{
    if (ZKSetIsMutable(set))
        return duplicate(set, 0, result);
    result = ZKValueRetain(set);
    return true;
}

bool ZKSetCopyAndRelease(ZKSetRef set, ZKSetRef& result)
{
    if (ZKSetIsMutable(set))
        return convertAndRelease(set, 0, result);
    result = set;
    return true;
}

bool ZKSetMutableCopy(ZKSetRef set, ZKSetRef& result)
{
    return duplicate(set, kFlagMutable, result);
}

bool ZKSetMutableCopyAndRelease(ZKSetRef set, ZKSetRef& result)
{
    return convertAndRelease(set, kFlagMutable, result);
}

bool ZKSetIsMutable(ZKSetRef set)
{
    return (set->flags & kFlagMutable) != 0;
}

bool ZKSetIsEmpty(ZKSetRef set)
{
    return recordOf(set).significantLimbCount() == 0;
}

bool ZKSetContainsIndex(ZKSetRef set, uint32_t index)
{
    return (recordOf(set).limb(index / kLimbBits) & bitOf(index)) != 0;
}

bool ZKSetIsEqualTo(ZKSetRef left, ZKSetRef right)
{
    return !anyBitLeft(left, right, std::bit_xor());
}

bool ZKSetContains(ZKSetRef set, ZKSetRef other)
{
    // Looks for a bit of the other set that this one lacks, hence the swapped order. For {1, 2}
    // and {1, 3} the limbs are 6 and 10, and 10 & ~6 = 8 leaves bit 3: not contained.
    return !anyBitLeft(other, set, withoutBits);
}

bool ZKSetIntersects(ZKSetRef set, ZKSetRef other)
{
    return anyBitLeft(set, other, std::bit_and());
}

bool ZKSetIncludeIndex(ZKSetRef set, uint32_t index)
{
    // Index 70 needs 70 / 32 + 1 = 3 limbs. Even for the largest index the sum does not overflow.
    if (!ZKSetIsMutable(set) || !recordOf(set).growTo(index / kLimbBits + 1))
        return false;
    recordOf(set).limbs[index / kLimbBits] |= bitOf(index);
    return true;
}

bool ZKSetExcludeIndex(ZKSetRef set, uint32_t index)
{
    if (!ZKSetIsMutable(set))
        return false;
    // The test also keeps the write within the limbs; excluding an absent index succeeds and
    // changes nothing.
    if (ZKSetContainsIndex(set, index))
        recordOf(set).limbs[index / kLimbBits] &= ~bitOf(index);
    return true;
}

bool ZKSetUnion(ZKSetRef set, ZKSetRef other)
{
    return ZKSetIsMutable(set) && recordOf(set).growTo(recordOf(other).limbCount) &&
           combineInto(set, other, std::bit_or());
}

bool ZKSetDifference(ZKSetRef set, ZKSetRef other)
{
    return combineInto(set, other, withoutBits);
}

bool ZKSetIntersect(ZKSetRef set, ZKSetRef other)
{
    if (!combineInto(set, other, std::bit_and()))
        return false;
    // The limbs cut off were already ANDed with zero, so no member is lost: with three limbs
    // against one, limbs 1 and 2 are 0 by now.
    recordOf(set).limbCount = std::min(recordOf(set).limbCount, recordOf(other).limbCount);
    return true;
}

bool ZKSetIterate(ZKSetRef set, uint32_t& position, uint32_t& index)
{
    const SetRecord& record = recordOf(set);
    // Hides the members below position in the first limb visited: position 35 starts in limb 1,
    // where ~(8 - 1) keeps bit 3 and upward. Later limbs are taken whole.
    uint32_t wanted = ~(bitOf(position) - 1);
    for (uint32_t limb = position / kLimbBits; limb < record.limbCount; ++limb, wanted = UINT32_MAX) {
        const uint32_t bits = record.limbs[limb] & wanted;
        if (bits == 0)
            continue;
        index = limb * kLimbBits + std::countr_zero(bits);
        // No position lies past the largest index: the walk ends before it rather than start all over.
        position = index + 1;
        return position != 0;
    }
    return false;
}

void __ZKSetDestroy(ZKSetRef set)
{
    ZKMemoryDeleteArray(recordOf(set).limbs);
}

ZKHash __ZKSetHash(ZKSetRef set)
{
    // Leaves out the zero limbs at the end, so that equal sets of different limbCount hash alike.
    return ZKHashBytes(recordOf(set).limbs, recordOf(set).significantLimbCount() * sizeof(uint32_t));
}

bool __ZKSetCopyDescription(ZKSetRef set, ZKStringRef& result)
{
    ZKRef<ZKListRef> members;
    if (!ZKListCreateMutable(kZKCommaString, members.out()))
        return false;
    for (uint32_t position = 0, index = 0; ZKSetIterate(set, position, index);) {
        if (!ZKListAppendFormat(members, "%u", index))
            return false;
    }
    return ZKStringFormat(result, "{%@}", __ZKListGetText(members));
}

bool __ZKSetInitialize()
{
    // Made without the mutable flag, so the operations that change a set refuse this shared one.
    return ZKSetCreateWithLimbsAndRelease(nullptr, 0, kZKEmptySet);
}

void __ZKSetFinalize()
{
    // The global becomes null before the release, so it is not left pointing at a released set.
    ZKValueRelease(std::exchange(kZKEmptySet, nullptr));
}
