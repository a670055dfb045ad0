// The copying that arrays, data and proper lists have in common.
//
// Copying a mutable value hands its contents to a new immutable value, the owner, which both then use. The first change
// afterwards takes the contents back, and duplicates them only if the owner has other holders.
#pragma once

#include "foundation/internal/allocator.h"

// Whether the caller, who holds a reference, may change the value without anybody noticing.
inline bool ZKValueHasSoleHolder(ZKValueRef value)
{
    return value->references == 1 && !(value->flags & kZKValueFlagUnique);
}

// A `Record` has the constants kMutable, kShared and kOptions (the flags that copies inherit), the field `owner`,
// which may overlay its contents, and these operations:
//   bool freezeContents();                  makes every value that it holds immutable
//   void moveContentsFrom(Record&);         leaves the source empty
//   bool copyContentsFrom(const Record&);   changes nothing when it fails
template <typename Record>
class ZKCopyOnWrite {
public:
    static bool isMutable(const Record* value) { return (value->flags & Record::kMutable) != 0; }
    static bool isShared(const Record* value) { return (value->flags & Record::kShared) != 0; }

    // The record that holds the value's contents.
    static Record* contentsOf(Record* value) { return isShared(value) ? value->owner : value; }

    // Gives a mutable value contents of its own, as it must have before any change.
    static bool unshare(Record* value) { return !isShared(value) || takeContentsBack(value); }

    template <typename Handle>
    static bool copy(Record* value, Handle& result)
    {
        if (isMutable(value) && !isShared(value) && !share(value))
            return false;
        result = ZKValueRetain(contentsOf(value));
        return true;
    }

    template <typename Handle>
    static bool copyAndRelease(Record* value, Handle& result)
    {
        if (isMutable(value) && (isShared(value) || !ZKValueHasSoleHolder(value))) {
            if (!copy(value, result))
                return false;
            ZKValueRelease(value);
            return true;
        }
        if (isMutable(value) && !value->freezeContents())
            return false;
        value->flags &= ~Record::kMutable;
        result = value;
        return true;
    }

    template <typename Handle>
    static bool mutableCopy(Record* value, Handle& result)
    {
        Record* owner = nullptr;
        if (!copy(value, owner))
            return false;
        Record* sharer = createLike(value);
        if (!sharer) {
            ZKValueRelease(owner);
            return false;
        }
        sharer->flags |= Record::kMutable | Record::kShared;
        sharer->owner = owner;
        result = sharer;
        return true;
    }

    template <typename Handle>
    static bool mutableCopyAndRelease(Record* value, Handle& result)
    {
        if (ZKValueHasSoleHolder(value)) {
            value->flags |= Record::kMutable;
            result = value;
            return true;
        }
        if (!mutableCopy(value, result))
            return false;
        ZKValueRelease(value);
        return true;
    }

private:
    static Record* createLike(Record* value)
    {
        Record* created = ZKValueNew<Record>(ZKValueGetTypeCode(value));
        if (created)
            created->flags |= value->flags & Record::kOptions;
        return created;
    }

    static bool share(Record* value)
    {
        Record* owner = value->freezeContents() ? createLike(value) : nullptr;
        if (!owner)
            return false;
        owner->moveContentsFrom(*value);
        value->owner = owner;
        value->flags |= Record::kShared;
        return true;
    }

    [[gnu::noinline]] static bool takeContentsBack(Record* value)
    {
        Record* owner = value->owner;
        if (ZKValueHasSoleHolder(owner))
            value->moveContentsFrom(*owner);
        else if (!value->copyContentsFrom(*owner))
            return false;
        value->flags &= ~Record::kShared;
        ZKValueRelease(owner);
        return true;
    }
};

// A capacity of at least `needed` that makes a run of small additions take linear time.
constexpr uint32_t ZKGrownCapacity(uint32_t capacity, uint32_t needed)
{
    const uint32_t doubled = capacity > kZKIndexMax / 2 ? kZKIndexMax : capacity * 2;
    return doubled > needed ? doubled : needed;
}
