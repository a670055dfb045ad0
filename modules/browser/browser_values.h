// The typed lists and dictionaries in which the browser library hands over what pages pass: a call of a page's
// JavaScript handler has its arguments in a list. Keys of a dictionary are unique without regard to case and keep the
// order in which they came. Strings handed out are copies that the caller frees with ZKCStringFree; lists and
// dictionaries handed out are borrowed.
#pragma once

#include "modules/browser/browser_library.h"

enum ZKBrowserValueType : uint32_t {
    kZKBrowserValueTypeNone = 0,
    kZKBrowserValueTypeBoolean = 1,
    kZKBrowserValueTypeInteger = 2,
    kZKBrowserValueTypeDouble = 3,
    kZKBrowserValueTypeUTF8String = 4,
    kZKBrowserValueTypeList = 5,
    kZKBrowserValueTypeDictionary = 6,
};

// One element: a string is owned, and a list or a dictionary holds one reference.
struct ZKBrowserValue {
    ZKBrowserValueType type = kZKBrowserValueTypeNone;
    union {
        bool boolean;
        int32_t integer;
        double number;
        char* string;
        ZKBrowserList* list;
        ZKBrowserDictionary* dictionary;
    };
};

class ZKBrowserList final : public ZKBrowserRefCounted {
public:
    ~ZKBrowserList() override;

    // A list of `size` elements, all none; null when memory runs out.
    static ZKBrowserList* create(uint32_t size);

    uint32_t size() const { return m_count; }
    // Null past the end.
    ZKBrowserValue* at(uint32_t index) { return index < m_count ? &m_elements[index] : nullptr; }
    // A new element of type none at the end; null when memory runs out or the list is as long as it can be.
    ZKBrowserValue* append();

private:
    ZKBrowserValue* m_elements = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};

class ZKBrowserDictionary final : public ZKBrowserRefCounted {
public:
    ~ZKBrowserDictionary() override;

    // An empty dictionary with room for `capacity` entries; null when memory runs out.
    static ZKBrowserDictionary* create(uint32_t capacity);

    uint32_t count() const { return m_count; }
    const char* const* keys() const { return m_keys; }
    const char* keyAt(uint32_t index) const { return index < m_count ? m_keys[index] : nullptr; }
    // Null when the key is not there.
    ZKBrowserValue* find(const char* key);
    // The entry of the key, made at the end when it is new; null when memory runs out.
    ZKBrowserValue* findOrAdd(const char* key);

private:
    bool grow();

    ZKBrowserValue* m_values = nullptr;
    char** m_keys = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
};

// Frees a string, or releases a list or a dictionary, and leaves none.
void ZKBrowserValueClear(ZKBrowserValue& value);
// False, with `destination` untouched, when a string cannot be copied.
bool ZKBrowserValueCopy(const ZKBrowserValue& source, ZKBrowserValue& destination);

ZK_EXPORT bool ZKBrowserListCreate(ZKBrowserListRef* list, uint32_t size);
ZK_EXPORT ZKBrowserListRef ZKBrowserListRetain(ZKBrowserListRef list);
ZK_EXPORT void ZKBrowserListRelease(ZKBrowserListRef list);
ZK_EXPORT bool ZKBrowserListGetSize(ZKBrowserListRef list, uint32_t* size);
ZK_EXPORT bool ZKBrowserListGetType(ZKBrowserListRef list, uint32_t index, int32_t* type);
ZK_EXPORT bool ZKBrowserListSetBoolean(ZKBrowserListRef list, uint32_t index, bool value);
ZK_EXPORT bool ZKBrowserListSetInteger(ZKBrowserListRef list, uint32_t index, int32_t value);
ZK_EXPORT bool ZKBrowserListSetDouble(ZKBrowserListRef list, uint32_t index, double value);
ZK_EXPORT bool ZKBrowserListSetUTF8String(ZKBrowserListRef list, uint32_t index, const char* value);
ZK_EXPORT bool ZKBrowserListSetList(ZKBrowserListRef list, uint32_t index, ZKBrowserListRef value);
ZK_EXPORT bool ZKBrowserListSetDictionary(ZKBrowserListRef list, uint32_t index, ZKBrowserDictionaryRef value);
ZK_EXPORT bool ZKBrowserListAppendBoolean(ZKBrowserListRef list, bool value);
ZK_EXPORT bool ZKBrowserListAppendInteger(ZKBrowserListRef list, int32_t value);
ZK_EXPORT bool ZKBrowserListAppendDouble(ZKBrowserListRef list, double value);
ZK_EXPORT bool ZKBrowserListAppendUTF8String(ZKBrowserListRef list, const char* value);
ZK_EXPORT bool ZKBrowserListAppendList(ZKBrowserListRef list, ZKBrowserListRef value);
ZK_EXPORT bool ZKBrowserListAppendDictionary(ZKBrowserListRef list, ZKBrowserDictionaryRef value);
ZK_EXPORT bool ZKBrowserListGetBoolean(ZKBrowserListRef list, uint32_t index, bool* value);
ZK_EXPORT bool ZKBrowserListGetInteger(ZKBrowserListRef list, uint32_t index, int32_t* value);
ZK_EXPORT bool ZKBrowserListGetDouble(ZKBrowserListRef list, uint32_t index, double* value);
ZK_EXPORT bool ZKBrowserListGetUTF8String(ZKBrowserListRef list, uint32_t index, char** value);
ZK_EXPORT bool ZKBrowserListGetList(ZKBrowserListRef list, uint32_t index, ZKBrowserListRef* value);
ZK_EXPORT bool ZKBrowserListGetDictionary(ZKBrowserListRef list, uint32_t index, ZKBrowserDictionaryRef* value);

ZK_EXPORT bool ZKBrowserDictionaryCreate(ZKBrowserDictionaryRef* dictionary, uint32_t capacity);
ZK_EXPORT ZKBrowserDictionaryRef ZKBrowserDictionaryRetain(ZKBrowserDictionaryRef dictionary);
ZK_EXPORT void ZKBrowserDictionaryRelease(ZKBrowserDictionaryRef dictionary);
// The key array is the dictionary's own, of `count` NUL-terminated texts.
ZK_EXPORT bool ZKBrowserDictionaryGetKeys(ZKBrowserDictionaryRef dictionary, void** keys, uint32_t* count);
ZK_EXPORT bool ZKBrowserDictionaryGetKeyCount(ZKBrowserDictionaryRef dictionary, uint32_t* count);
ZK_EXPORT bool ZKBrowserDictionaryGetKey(ZKBrowserDictionaryRef dictionary, uint32_t index, char** key);
ZK_EXPORT bool ZKBrowserDictionaryGetType(ZKBrowserDictionaryRef dictionary, const char* key, int32_t* type);
ZK_EXPORT bool ZKBrowserDictionarySetBoolean(ZKBrowserDictionaryRef dictionary, const char* key, bool value);
ZK_EXPORT bool ZKBrowserDictionarySetInteger(ZKBrowserDictionaryRef dictionary, const char* key, int32_t value);
ZK_EXPORT bool ZKBrowserDictionarySetDouble(ZKBrowserDictionaryRef dictionary, const char* key, double value);
ZK_EXPORT bool ZKBrowserDictionarySetUTF8String(ZKBrowserDictionaryRef dictionary, const char* key, const char* value);
ZK_EXPORT bool ZKBrowserDictionarySetList(ZKBrowserDictionaryRef dictionary, const char* key, ZKBrowserListRef value);
ZK_EXPORT bool ZKBrowserDictionarySetDictionary(ZKBrowserDictionaryRef dictionary, const char* key,
                                                ZKBrowserDictionaryRef value);
ZK_EXPORT bool ZKBrowserDictionaryGetBoolean(ZKBrowserDictionaryRef dictionary, const char* key, bool* value);
ZK_EXPORT bool ZKBrowserDictionaryGetInteger(ZKBrowserDictionaryRef dictionary, const char* key, int32_t* value);
ZK_EXPORT bool ZKBrowserDictionaryGetDouble(ZKBrowserDictionaryRef dictionary, const char* key, double* value);
ZK_EXPORT bool ZKBrowserDictionaryGetUTF8String(ZKBrowserDictionaryRef dictionary, const char* key, char** value);
ZK_EXPORT bool ZKBrowserDictionaryGetList(ZKBrowserDictionaryRef dictionary, const char* key, ZKBrowserListRef* value);
ZK_EXPORT bool ZKBrowserDictionaryGetDictionary(ZKBrowserDictionaryRef dictionary, const char* key,
                                                ZKBrowserDictionaryRef* value);
