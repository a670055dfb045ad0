// The objects of a stack by id, as lookups found them. An entry is only a hint: it holds a weak handle, and answers
// only while its object still exists, still has that id and is still in the same stack.
#pragma once

#include "object/object_handle.h"

#include <cstdint>
#include <unordered_map>

class ZKObject;
class ZKStack;

class ZKObjectIdCache {
public:
    explicit ZKObjectIdCache(const ZKStack& stack) : m_stack(stack) {}

    // An object of the same id takes the place of the one cached before.
    void insert(ZKObject* object);
    void remove(const ZKObject* object);
    ZKObject* find(uint32_t id);
    size_t size() const { return m_entries.size(); }

private:
    const ZKStack& m_stack;
    std::unordered_map<uint32_t, ZKObjectHandle> m_entries;
};
