// Arrays: tables from names to values, shared by copy-on-write. Each operation says whether keys match with regard to
// case. The order of the keys follows from their hashes and the array's history, and scripts can see it.
//
// Storing and removing need a mutable array. A fetch of a missing key answers false and raises no error; a fetched
// value is borrowed, and may be mutable if the array is, so keep it with ZKValueCopy.
#pragma once

#include "foundation/value.h"

ZK_EXPORT ZKArrayRef kZKEmptyArray;

// Whether keys that differ only in case name different elements. It is passed as a bool would be.
enum class ZKKeyCase : bool { Insensitive = false, Sensitive = true };

constexpr ZKKeyCase ZKKeyCaseOf(bool caseSensitive)
{
    return caseSensitive ? ZKKeyCase::Sensitive : ZKKeyCase::Insensitive;
}

// Whether keys that differ only in their Unicode normalization form name different elements.
enum class ZKKeyForm : bool { Insensitive = false, Sensitive = true };

ZK_EXPORT bool ZKArrayCreate(bool caseSensitive, const ZKNameRef* keys, const ZKValueRef* values, uint32_t count,
                             ZKArrayRef& result);
ZK_EXPORT bool ZKArrayCreateWithOptions(ZKKeyCase keyCase, ZKKeyForm keyForm, const ZKNameRef* keys,
                                        const ZKValueRef* values, uint32_t count, ZKArrayRef& result);
ZK_EXPORT bool ZKArrayCreateMutable(ZKArrayRef& result);
ZK_EXPORT bool ZKArrayCreateMutableWithOptions(ZKArrayRef& result, ZKKeyCase keyCase, ZKKeyForm keyForm);

ZK_EXPORT bool ZKArrayCopy(ZKArrayRef array, ZKArrayRef& result);
ZK_EXPORT bool ZKArrayCopyAndRelease(ZKArrayRef array, ZKArrayRef& result);
ZK_EXPORT bool ZKArrayMutableCopy(ZKArrayRef array, ZKArrayRef& result);
ZK_EXPORT bool ZKArrayMutableCopyAndRelease(ZKArrayRef array, ZKArrayRef& result);

inline constexpr uint32_t kZKArrayFlagMutable = 1u << 6;

ZK_EXPORT_INLINE bool ZKArrayIsMutable(ZKArrayRef array)
{
    return (array->flags & kZKArrayFlagMutable) != 0;
}

ZK_EXPORT bool ZKArrayIsCaseSensitive(ZKArrayRef array);
ZK_EXPORT bool ZKArrayIsFormSensitive(ZKArrayRef array);
ZK_EXPORT uint32_t ZKArrayGetCount(ZKArrayRef array);
ZK_EXPORT bool ZKArrayIsEmpty(ZKArrayRef array);

ZK_EXPORT bool ZKArrayFetchValue(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key, ZKValueRef& result);
// Retains the value. A key that is there already keeps its first spelling.
ZK_EXPORT bool ZKArrayStoreValue(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key, ZKValueRef value);
// Removing a missing key succeeds.
ZK_EXPORT bool ZKArrayRemoveValue(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key);

// A path is one key or more, each selecting in the array that the one before it found.
ZK_EXPORT bool ZKArrayFetchValueOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length,
                                       ZKValueRef& result);
// Puts new arrays in the place of whatever on the way is missing or not an array.
ZK_EXPORT bool ZKArrayStoreValueOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length,
                                       ZKValueRef value);
ZK_EXPORT bool ZKArrayRemoveValueOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length);

// The place of the value at a path, for reading and changing an element with one lookup; a missing element is first
// stored as `initial`. The place owns one reference, which the caller may replace by another, even to a mutable value
// that it goes on to change. It is valid until the array is next changed or copied. Null when out of memory.
ZK_EXPORT ZKValueRef* ZKArrayGetPlaceOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length,
                                            ZKValueRef initial);

// The place of the value of a key that is there, for reading it and replacing it with one lookup. The place owns one
// reference, which the caller may replace by one to a value that is not mutable. It is valid until the array is next
// changed or copied. Null when the key is missing, or out of memory.
ZK_EXPORT ZKValueRef* ZKArrayFindPlace(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key);
ZK_EXPORT ZKValueRef* ZKArrayFindPlaceAtIndex(ZKArrayRef array, int32_t index);

// The key is text, found by its spelling as its name would be, but without the name: a fetch makes none, and a store
// one only for a key that the array does not hold yet. Text that spells an index is that index.
ZK_EXPORT bool ZKArrayFetchValueWithText(ZKArrayRef array, ZKKeyCase keyCase, ZKStringRef key, ZKValueRef& result);
ZK_EXPORT bool ZKArrayStoreValueWithText(ZKArrayRef array, ZKKeyCase keyCase, ZKStringRef key, ZKValueRef value);
ZK_EXPORT ZKValueRef* ZKArrayFindPlaceWithText(ZKArrayRef array, ZKKeyCase keyCase, ZKStringRef key);

// The key is the index in signed decimal. These make no name for it; walking the array does.
ZK_EXPORT bool ZKArrayFetchValueAtIndex(ZKArrayRef array, int32_t index, ZKValueRef& result);
ZK_EXPORT bool ZKArrayStoreValueAtIndex(ZKArrayRef array, int32_t index, ZKValueRef value);
ZK_EXPORT bool ZKArrayRemoveValueAtIndex(ZKArrayRef array, int32_t index);
// What a fetch at the index will read, asked for some fetches before it: the element's entry, or, once that has come
// in, the value that the entry holds. Only an array keyed 1 to n is looked into; any other is left as it is.
enum class ZKArrayAhead : bool { Entry, Value };
ZK_EXPORT void ZKArrayPrefetchAtIndex(ZKArrayRef array, int32_t index, ZKArrayAhead part);

// Whether the keys are whole numbers without a gap, and which is the smallest; no key is named for it. An empty array
// has no such keys.
ZK_EXPORT bool ZKArrayGetIndexRange(ZKArrayRef array, int32_t& first);

// The values of an array whose keys are the whole numbers from `first` on without a gap, as ZKArrayGetIndexRange
// answered, each put at its key less `first` into `values`, which holds the array's count; borrowed. They are read in
// the order in which they were stored, which names no key and reads no slot. False for any other array.
ZK_EXPORT bool ZKArrayGetValuesByIndex(ZKArrayRef array, int32_t first, ZKValueRef* values, uint32_t count);

using ZKArrayApplyCallback = bool (*)(void* context, ZKArrayRef array, ZKNameRef key, ZKValueRef value);

// Calls back for every element, until the callback answers false.
ZK_EXPORT bool ZKArrayApply(ZKArrayRef array, ZKArrayApplyCallback callback, void* context);
// Gives the next element, borrowed; the iterator starts at 0. False also when out of memory, with the error pending.
ZK_EXPORT bool ZKArrayIterate(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& key, ZKValueRef& value);
// The same for the values alone, in the same order, which names no key.
ZK_EXPORT bool ZKArrayIterateValues(ZKArrayRef array, uintptr_t& iterator, ZKValueRef& value);
// The same walk, which names no key either: a key that is an index comes as its integer, with a null name; any other
// key comes as its name, borrowed.
ZK_EXPORT bool ZKArrayIterateKeys(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& name, int32_t& index,
                                  ZKValueRef& value);
// The same walk, which gives each key as its name, a reference that the caller owns. An index key is named for the
// caller alone, and stays an integer in the array. `key` comes in as the name that the step before gave, or null, and
// the step takes that reference over: an index name that nobody else holds is renamed for the next index rather than
// dropped. False at the end and when out of memory, with the error pending; `key` is null then.
ZK_EXPORT bool ZKArrayIterateKeyNames(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& key, ZKValueRef& value);

struct ZKArrayElement {
    ZKNameRef key;
    ZKValueRef value;
};

// An element whose key is an index comes with that integer and a null name, any other with its name; both borrowed.
struct ZKArrayKeyedElement {
    ZKNameRef name;
    int32_t index;
    ZKValueRef value;
};

// Puts the elements into `elements`, which has room for the array's count, in the order in which their keys were
// added: the array's own order, not the one that scripts see, for a caller that orders the elements itself. It reads
// the entries where they lie, which names no key and reads no slot.
ZK_EXPORT void ZKArrayGetElementsAsAdded(ZKArrayRef array, ZKArrayKeyedElement* elements);

// Walks an array, which it borrows: `for (auto [key, value] : ZKArrayElements(array))`.
class ZKArrayElements {
public:
    struct End {};

    explicit ZKArrayElements(ZKArrayRef array) : m_array(array) {}

    ZKArrayElements begin() const { return ++ZKArrayElements(m_array); }
    End end() const { return {}; }

    ZKArrayElement operator*() const { return m_element; }
    bool operator==(End) const { return m_finished; }

    ZKArrayElements& operator++()
    {
        m_finished = !ZKArrayIterate(m_array, m_iterator, m_element.key, m_element.value);
        return *this;
    }

private:
    ZKArrayRef m_array;
    uintptr_t m_iterator = 0;
    ZKArrayElement m_element = {};
    bool m_finished = false;
};
