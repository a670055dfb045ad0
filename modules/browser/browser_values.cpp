// The browser library's typed lists and dictionaries: reading, copying, growing and releasing their elements.
#include "modules/browser/browser_values.h"

#include "support/c_strings.h"

#include <cstring>
#include <limits>
#include <new>
#include <strings.h>

namespace {

// Counts are 32-bit, so this is the largest one that can be held. append and grow refuse to go
// past it before they compute m_count + 1, which would otherwise wrap to 0.
constexpr uint32_t kLongestList = std::numeric_limits<uint32_t>::max();
// Room for this many is made at the first growth; after that the room doubles, so that appending stays linear.
constexpr uint32_t kFirstRoom = 4;

// Gives the next capacity, at least `needed` and at most kLongestList. An empty array that needs 1
// gets 4; one with room for 4 that needs 5 gets 8; one with room for 3,000,000,000 would double to
// 6,000,000,000 and is held to 4,294,967,295.
uint32_t doubled(uint32_t room, uint32_t needed)
{
    // The doubling is done in 64 bits, because in 32 bits a room of 2,147,483,648 would wrap to 0.
    const uint64_t grown = room == 0 ? kFirstRoom : uint64_t(room) * 2;
    return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(grown, needed), kLongestList));
}

// Resizes an array of the hooks' making, zeroing what is new.
template <typename T>
bool resize(T*& array, uint32_t oldCount, uint32_t newCount)
{
    void* block = nullptr;
    // The new address goes into `block` first, so a failure leaves `array` pointing where it did
    // and the caller's counts still true.
    if (!ZKBrowserMemoryReallocate(array, size_t(newCount) * sizeof(T), block))
        return false;
    array = static_cast<T*>(block);
    // New elements must read as type none: the store functions clear an element before they write
    // it, and leftover bytes there could pass for a string to free or a list to release. Going
    // from 4 to 8 clears elements 4 to 7. newCount must not be below oldCount, as the unsigned
    // difference would wrap.
    std::memset(static_cast<void*>(array + oldCount), 0, size_t(newCount - oldCount) * sizeof(T));
    return true;
}

// Storing replaces what the element held.
bool storeBoolean(ZKBrowserValue* element, bool value)
{
    // A null element is how a bad index, a missing container or a failed append arrives here, so
    // the exported functions need no tests of their own.
    if (!element)
        return false;
    // Gives up the string, list or dictionary held before; written over without this, it would be
    // lost.
    ZKBrowserValueClear(*element);
    element->type = kZKBrowserValueTypeBoolean;
    element->boolean = value;
    return true;
}

bool storeInteger(ZKBrowserValue* element, int32_t value)
{
    if (!element)
        return false;
    ZKBrowserValueClear(*element);
    element->type = kZKBrowserValueTypeInteger;
    element->integer = value;
    return true;
}

bool storeDouble(ZKBrowserValue* element, double value)
{
    if (!element)
        return false;
    ZKBrowserValueClear(*element);
    element->type = kZKBrowserValueTypeDouble;
    element->number = value;
    return true;
}

// Null is stored as an empty string, so a reader always finds real text in a string element. The
// store makes its own copy and the caller keeps `value`.
bool storeString(ZKBrowserValue* element, const char* value)
{
    char* copy = nullptr;
    // The copy is made before the old content is cleared. A failure thus leaves the element as it
    // was, and `value` may even be the string that the element holds now.
    if (!element || !ZKCStringDuplicate(value ? value : "", copy))
        return false;
    ZKBrowserValueClear(*element);
    element->type = kZKBrowserValueTypeUTF8String;
    element->string = copy;
    return true;
}

bool storeList(ZKBrowserValue* element, ZKBrowserList* value)
{
    if (!element || !value)
        return false;
    // Retaining comes before clearing because the element may already hold this very list. With
    // one reference the count goes from 1 to 2 and back to 1; the other way round it would reach
    // 0, and a destroyed list would be stored.
    value->retain();
    ZKBrowserValueClear(*element);
    element->type = kZKBrowserValueTypeList;
    element->list = value;
    return true;
}

bool storeDictionary(ZKBrowserValue* element, ZKBrowserDictionary* value)
{
    if (!element || !value)
        return false;
    // The same order as in storeList, for the same reason: the dictionary may be the one that is
    // about to be released.
    value->retain();
    ZKBrowserValueClear(*element);
    element->type = kZKBrowserValueTypeDictionary;
    element->dictionary = value;
    return true;
}

// Also succeeds for an element of type none, so false means that there is no such element or no
// place for the answer.
bool typeOf(const ZKBrowserValue* element, int32_t* type)
{
    if (!element || !type)
        return false;
    *type = static_cast<int32_t>(element->type);
    return true;
}

// The fetch functions go through this test, and nothing is converted: asking an integer element
// for a double yields null and the fetch fails.
const ZKBrowserValue* ofType(const ZKBrowserValue* element, ZKBrowserValueType type)
{
    return element && element->type == type ? element : nullptr;
}

bool fetchBoolean(const ZKBrowserValue* element, bool* value)
{
    element = ofType(element, kZKBrowserValueTypeBoolean);
    // The comma expression writes the value and then gives true; when a test before it fails,
    // *value is not touched.
    return element && value && (*value = element->boolean, true);
}

bool fetchInteger(const ZKBrowserValue* element, int32_t* value)
{
    element = ofType(element, kZKBrowserValueTypeInteger);
    return element && value && (*value = element->integer, true);
}

bool fetchDouble(const ZKBrowserValue* element, double* value)
{
    element = ofType(element, kZKBrowserValueTypeDouble);
    return element && value && (*value = element->number, true);
}

// Hands out a copy that the caller has to free, so it stays good after the element is changed or
// the container is gone.
bool fetchString(const ZKBrowserValue* element, char** value)
{
    element = ofType(element, kZKBrowserValueTypeUTF8String);
    return element && value && ZKCStringDuplicate(element->string, *value);
}

// Hands out the stored pointer without adding a reference. A caller that wants to keep the list
// beyond the life of the element has to retain it.
bool fetchList(const ZKBrowserValue* element, ZKBrowserList** value)
{
    element = ofType(element, kZKBrowserValueTypeList);
    return element && value && (*value = element->list, true);
}

bool fetchDictionary(const ZKBrowserValue* element, ZKBrowserDictionary** value)
{
    element = ofType(element, kZKBrowserValueTypeDictionary);
    return element && value && (*value = element->dictionary, true);
}

// A null list becomes a null element, which the store and fetch functions turn into false.
ZKBrowserValue* elementOf(ZKBrowserList* list, uint32_t index)
{
    return list ? list->at(index) : nullptr;
}

ZKBrowserValue* appended(ZKBrowserList* list)
{
    return list ? list->append() : nullptr;
}

// Only looks, for reading: a missing key gives null and adds nothing.
ZKBrowserValue* entryOf(ZKBrowserDictionary* dictionary, const char* key)
{
    return dictionary && key ? dictionary->find(key) : nullptr;
}

// For writing: a missing key is added with a none element, which the store function then fills.
ZKBrowserValue* entryFor(ZKBrowserDictionary* dictionary, const char* key)
{
    return dictionary && key ? dictionary->findOrAdd(key) : nullptr;
}

} // namespace

void ZKBrowserValueClear(ZKBrowserValue& value)
{
    if (value.type == kZKBrowserValueTypeUTF8String)
        ZKCStringFree(value.string);
    else if (value.type == kZKBrowserValueTypeList)
        value.list->release();
    else if (value.type == kZKBrowserValueTypeDictionary)
        value.dictionary->release();
    // Marking the element as none makes a second clear harmless. The old pointer stays behind in
    // the element but is not read under this type.
    value.type = kZKBrowserValueTypeNone;
}

// Strings are duplicated, while lists and dictionaries are shared by adding a reference, so a
// later change to a shared list shows through both elements.
bool ZKBrowserValueCopy(const ZKBrowserValue& source, ZKBrowserValue& destination)
{
    // Everything is prepared in a local value, and `destination` is cleared only when nothing can
    // fail any more. This also lets source and destination be the same element, since `source` is
    // not read after the clearing.
    ZKBrowserValue copy = source;
    if (source.type == kZKBrowserValueTypeUTF8String && !ZKCStringDuplicate(source.string, copy.string))
        return false;
    if (source.type == kZKBrowserValueTypeList)
        source.list->retain();
    if (source.type == kZKBrowserValueTypeDictionary)
        source.dictionary->retain();
    ZKBrowserValueClear(destination);
    destination = copy;
    return true;
}

// Lists

ZKBrowserList::~ZKBrowserList()
{
    // Only the first m_count elements are visited; the room beyond them holds no content to give
    // up.
    for (uint32_t index = 0; index < m_count; ++index)
        ZKBrowserValueClear(m_elements[index]);
    ZKBrowserMemoryDeallocate(m_elements);
}

// The new list has `size` elements of type none, ready to be set by index. Null means that memory
// ran out.
ZKBrowserList* ZKBrowserList::create(uint32_t size)
{
    auto* list = new (std::nothrow) ZKBrowserList;
    if (!list)
        return nullptr;
    if (size != 0 && !resize(list->m_elements, 0, size)) {
        // Goes through release and not delete, so the destructor runs on the list while its counts
        // have not yet been set to `size`.
        list->release();
        return nullptr;
    }
    list->m_count = list->m_capacity = size;
    return list;
}

// Returns a new element of type none at the end. The pointer is good only until the next growth,
// which may move the whole array, so callers fill it at once.
ZKBrowserValue* ZKBrowserList::append()
{
    if (m_count == kLongestList)
        return nullptr;
    // With a count and room of 4, the fifth append makes room for 8, and the next growth comes at
    // the ninth.
    if (m_count == m_capacity) {
        const uint32_t room = doubled(m_capacity, m_count + 1);
        if (!resize(m_elements, m_capacity, room))
            return nullptr;
        m_capacity = room;
    }
    return &m_elements[m_count++];
}

// Dictionaries

ZKBrowserDictionary::~ZKBrowserDictionary()
{
    // Keys and values lie in two arrays under the same index, and each key is a copy that the
    // dictionary owns.
    for (uint32_t index = 0; index < m_count; ++index) {
        ZKBrowserValueClear(m_values[index]);
        ZKCStringFree(m_keys[index]);
    }
    ZKBrowserMemoryDeallocate(m_values);
    ZKBrowserMemoryDeallocate(m_keys);
}

// Unlike the size of a list, `capacity` only reserves room: the new dictionary has no entries, and
// its count grows through findOrAdd.
ZKBrowserDictionary* ZKBrowserDictionary::create(uint32_t capacity)
{
    auto* dictionary = new (std::nothrow) ZKBrowserDictionary;
    if (!dictionary)
        return nullptr;
    // If the second array cannot be made, the release below lets the destructor give back the
    // first.
    if (capacity != 0 && (!resize(dictionary->m_values, 0, capacity) || !resize(dictionary->m_keys, 0, capacity))) {
        dictionary->release();
        return nullptr;
    }
    dictionary->m_capacity = capacity;
    return dictionary;
}

// Compares key by key from the start, so the time grows with the number of entries. Case is
// ignored: "URL" finds an entry stored as "url". The key must not be null, which entryOf and
// entryFor make sure of.
ZKBrowserValue* ZKBrowserDictionary::find(const char* key)
{
    for (uint32_t index = 0; index < m_count; ++index) {
        if (strcasecmp(m_keys[index], key) == 0)
            return &m_values[index];
    }
    return nullptr;
}

bool ZKBrowserDictionary::grow()
{
    if (m_count == kLongestList)
        return false;
    const uint32_t room = doubled(m_capacity, m_count + 1);
    // The values grow first: were the keys to fail after them, the larger value array does no harm.
    if (!resize(m_values, m_capacity, room) || !resize(m_keys, m_capacity, room))
        return false;
    // Raised only when both arrays have the new room. After a failure the old number still holds
    // for both, and the next attempt starts from it again.
    m_capacity = room;
    return true;
}

// An existing entry is returned with its content and keeps the spelling of its first key: setting
// "Name" after "name" changes the value, not the key.
ZKBrowserValue* ZKBrowserDictionary::findOrAdd(const char* key)
{
    if (ZKBrowserValue* found = find(key))
        return found;
    char* copy = nullptr;
    // Room is made before the key is copied, so there is never a copy to free when growing fails.
    if ((m_count == m_capacity && !grow()) || !ZKCStringDuplicate(key, copy))
        return nullptr;
    // The key is in place before the count includes it, so find and the destructor do not meet an
    // entry without a key.
    m_keys[m_count] = copy;
    return &m_values[m_count++];
}

// The exported list functions

ZK_EXPORT bool ZKBrowserListCreate(ZKBrowserListRef* list, uint32_t size)
{
    // Without a place for the result no list is made, as nobody could release it.
    ZKBrowserList* made = list ? ZKBrowserList::create(size) : nullptr;
    return made && (*list = made, true);
}

// Returns its argument so that a call can be used inside an expression; null passes through.
ZK_EXPORT ZKBrowserListRef ZKBrowserListRetain(ZKBrowserListRef list)
{
    if (list)
        list->retain();
    return list;
}

ZK_EXPORT void ZKBrowserListRelease(ZKBrowserListRef list)
{
    if (list)
        list->release();
}

ZK_EXPORT bool ZKBrowserListGetSize(ZKBrowserListRef list, uint32_t* size)
{
    return list && size && (*size = list->size(), true);
}

ZK_EXPORT bool ZKBrowserListGetType(ZKBrowserListRef list, uint32_t index, int32_t* type)
{
    return typeOf(elementOf(list, index), type);
}

// Like the other setters by index, replaces an element that exists and does not lengthen the list.
ZK_EXPORT bool ZKBrowserListSetBoolean(ZKBrowserListRef list, uint32_t index, bool value)
{
    return storeBoolean(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListSetInteger(ZKBrowserListRef list, uint32_t index, int32_t value)
{
    return storeInteger(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListSetDouble(ZKBrowserListRef list, uint32_t index, double value)
{
    return storeDouble(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListSetUTF8String(ZKBrowserListRef list, uint32_t index, const char* value)
{
    return storeString(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListSetList(ZKBrowserListRef list, uint32_t index, ZKBrowserListRef value)
{
    return storeList(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListSetDictionary(ZKBrowserListRef list, uint32_t index, ZKBrowserDictionaryRef value)
{
    return storeDictionary(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListAppendBoolean(ZKBrowserListRef list, bool value)
{
    return storeBoolean(appended(list), value);
}

ZK_EXPORT bool ZKBrowserListAppendInteger(ZKBrowserListRef list, int32_t value)
{
    return storeInteger(appended(list), value);
}

ZK_EXPORT bool ZKBrowserListAppendDouble(ZKBrowserListRef list, double value)
{
    return storeDouble(appended(list), value);
}

// A string that cannot be copied leaves a none element at the end.
ZK_EXPORT bool ZKBrowserListAppendUTF8String(ZKBrowserListRef list, const char* value)
{
    return storeString(appended(list), value);
}

// The value is tested before appending; otherwise a null one would fail only in storeList and
// leave an extra none element at the end.
ZK_EXPORT bool ZKBrowserListAppendList(ZKBrowserListRef list, ZKBrowserListRef value)
{
    return value && storeList(appended(list), value);
}

ZK_EXPORT bool ZKBrowserListAppendDictionary(ZKBrowserListRef list, ZKBrowserDictionaryRef value)
{
    return value && storeDictionary(appended(list), value);
}

ZK_EXPORT bool ZKBrowserListGetBoolean(ZKBrowserListRef list, uint32_t index, bool* value)
{
    return fetchBoolean(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListGetInteger(ZKBrowserListRef list, uint32_t index, int32_t* value)
{
    return fetchInteger(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListGetDouble(ZKBrowserListRef list, uint32_t index, double* value)
{
    return fetchDouble(elementOf(list, index), value);
}

// The caller owns the returned text and has to free it, while the list and dictionary getters
// below lend what the list still holds.
ZK_EXPORT bool ZKBrowserListGetUTF8String(ZKBrowserListRef list, uint32_t index, char** value)
{
    return fetchString(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListGetList(ZKBrowserListRef list, uint32_t index, ZKBrowserListRef* value)
{
    return fetchList(elementOf(list, index), value);
}

ZK_EXPORT bool ZKBrowserListGetDictionary(ZKBrowserListRef list, uint32_t index, ZKBrowserDictionaryRef* value)
{
    return fetchDictionary(elementOf(list, index), value);
}

// The exported dictionary functions

ZK_EXPORT bool ZKBrowserDictionaryCreate(ZKBrowserDictionaryRef* dictionary, uint32_t capacity)
{
    ZKBrowserDictionary* made = dictionary ? ZKBrowserDictionary::create(capacity) : nullptr;
    return made && (*dictionary = made, true);
}

ZK_EXPORT ZKBrowserDictionaryRef ZKBrowserDictionaryRetain(ZKBrowserDictionaryRef dictionary)
{
    if (dictionary)
        dictionary->retain();
    return dictionary;
}

ZK_EXPORT void ZKBrowserDictionaryRelease(ZKBrowserDictionaryRef dictionary)
{
    if (dictionary)
        dictionary->release();
}

// Lends the dictionary's own array of keys, without a copy. It must not be freed, and it holds
// only until an added key makes the array grow or the dictionary is destroyed.
// ZKBrowserDictionaryGetKey gives a lasting copy instead.
ZK_EXPORT bool ZKBrowserDictionaryGetKeys(ZKBrowserDictionaryRef dictionary, void** keys, uint32_t* count)
{
    if (!dictionary || !keys || !count)
        return false;
    *keys = const_cast<char**>(dictionary->keys());
    *count = dictionary->count();
    return true;
}

ZK_EXPORT bool ZKBrowserDictionaryGetKeyCount(ZKBrowserDictionaryRef dictionary, uint32_t* count)
{
    return dictionary && count && (*count = dictionary->count(), true);
}

// The index follows the order in which keys were added, and the copy belongs to the caller.
ZK_EXPORT bool ZKBrowserDictionaryGetKey(ZKBrowserDictionaryRef dictionary, uint32_t index, char** key)
{
    const char* found = dictionary ? dictionary->keyAt(index) : nullptr;
    return found && key && ZKCStringDuplicate(found, *key);
}

ZK_EXPORT bool ZKBrowserDictionaryGetType(ZKBrowserDictionaryRef dictionary, const char* key, int32_t* type)
{
    return typeOf(entryOf(dictionary, key), type);
}

// As with the other setters here, a missing key is added and an existing one has its value
// replaced, even by another type.
ZK_EXPORT bool ZKBrowserDictionarySetBoolean(ZKBrowserDictionaryRef dictionary, const char* key, bool value)
{
    return storeBoolean(entryFor(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionarySetInteger(ZKBrowserDictionaryRef dictionary, const char* key, int32_t value)
{
    return storeInteger(entryFor(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionarySetDouble(ZKBrowserDictionaryRef dictionary, const char* key, double value)
{
    return storeDouble(entryFor(dictionary, key), value);
}

// The entry is found or added before the string is copied. If the copy fails, a new key stays
// behind with a none element, while an existing key keeps its old value.
ZK_EXPORT bool ZKBrowserDictionarySetUTF8String(ZKBrowserDictionaryRef dictionary, const char* key, const char* value)
{
    return storeString(entryFor(dictionary, key), value);
}

// Testing the value first keeps a null one from adding the key.
ZK_EXPORT bool ZKBrowserDictionarySetList(ZKBrowserDictionaryRef dictionary, const char* key, ZKBrowserListRef value)
{
    return value && storeList(entryFor(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionarySetDictionary(ZKBrowserDictionaryRef dictionary, const char* key,
                                                ZKBrowserDictionaryRef value)
{
    return value && storeDictionary(entryFor(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionaryGetBoolean(ZKBrowserDictionaryRef dictionary, const char* key, bool* value)
{
    return fetchBoolean(entryOf(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionaryGetInteger(ZKBrowserDictionaryRef dictionary, const char* key, int32_t* value)
{
    return fetchInteger(entryOf(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionaryGetDouble(ZKBrowserDictionaryRef dictionary, const char* key, double* value)
{
    return fetchDouble(entryOf(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionaryGetUTF8String(ZKBrowserDictionaryRef dictionary, const char* key, char** value)
{
    return fetchString(entryOf(dictionary, key), value);
}

// The list is lent, as by ZKBrowserListGetList: setting this key anew may release it, so a caller
// that needs it longer has to retain it.
ZK_EXPORT bool ZKBrowserDictionaryGetList(ZKBrowserDictionaryRef dictionary, const char* key, ZKBrowserListRef* value)
{
    return fetchList(entryOf(dictionary, key), value);
}

ZK_EXPORT bool ZKBrowserDictionaryGetDictionary(ZKBrowserDictionaryRef dictionary, const char* key,
                                                ZKBrowserDictionaryRef* value)
{
    return fetchDictionary(entryOf(dictionary, key), value);
}
