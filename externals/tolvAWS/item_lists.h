// The item lists that scripts fill before a SimpleDB put or delete and read after a get or a select, and the table
// that names the live ones to scripts by handle. Items are found by name through an index, not by walking the list.
#pragma once

#include "externals/tolvAWS/simpledb_client.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ItemList {
public:
    ItemList() = default;
    explicit ItemList(std::vector<SimpleDBItem> items);

    // False when the list already has an item of the name; names are compared exactly.
    bool addItem(const std::string& name);
    // The first item of the name, or null.
    SimpleDBItem* find(const std::string& name);
    const std::vector<SimpleDBItem>& items() const { return m_items; }

private:
    std::vector<SimpleDBItem> m_items;
    std::unordered_map<std::string, size_t> m_index;
};

// On the main thread only.
class ItemListTable {
public:
    // The handle, "0x" and hexadecimal digits; a handle is never given twice while the external is loaded.
    std::string add(std::shared_ptr<ItemList> list);
    // Blanks before the handle are skipped and anything after its digits is ignored; null for no live list.
    std::shared_ptr<ItemList> find(std::string_view handle) const;
    void remove(std::string_view handle);
    void clear() { m_lists.clear(); }

private:
    std::unordered_map<uint64_t, std::shared_ptr<ItemList>> m_lists;
    uint64_t m_next = 1;
};
