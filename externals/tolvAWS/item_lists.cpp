// Item lists and their table.
#include "externals/tolvAWS/item_lists.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace {

constexpr int kHexadecimal = 16;

std::optional<uint64_t> identityOf(std::string_view handle)
{
    while (!handle.empty() && std::isspace(static_cast<unsigned char>(handle.front())))
        handle.remove_prefix(1);
    if (handle.starts_with("0x") || handle.starts_with("0X"))
        handle.remove_prefix(2);
    uint64_t identity = 0;
    const auto [end, error] = std::from_chars(handle.data(), handle.data() + handle.size(), identity, kHexadecimal);
    if (error != std::errc() || end == handle.data())
        return std::nullopt;
    return identity;
}

} // namespace

ItemList::ItemList(std::vector<SimpleDBItem> items) : m_items(std::move(items))
{
    // A service's answer may repeat a name; the first item of it is the one found.
    for (size_t i = 0; i < m_items.size(); ++i)
        m_index.emplace(m_items[i].name, i);
}

bool ItemList::addItem(const std::string& name)
{
    if (!m_index.emplace(name, m_items.size()).second)
        return false;
    m_items.push_back({name, {}});
    return true;
}

SimpleDBItem* ItemList::find(const std::string& name)
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_items[found->second];
}

std::string ItemListTable::add(std::shared_ptr<ItemList> list)
{
    const uint64_t identity = m_next++;
    m_lists.emplace(identity, std::move(list));
    char digits[sizeof(uint64_t) * 2];
    const auto end = std::to_chars(digits, digits + sizeof digits, identity, kHexadecimal).ptr;
    return "0x" + std::string(digits, end);
}

std::shared_ptr<ItemList> ItemListTable::find(std::string_view handle) const
{
    const std::optional<uint64_t> identity = identityOf(handle);
    if (!identity)
        return nullptr;
    const auto found = m_lists.find(*identity);
    return found == m_lists.end() ? nullptr : found->second;
}

void ItemListTable::remove(std::string_view handle)
{
    if (const std::optional<uint64_t> identity = identityOf(handle))
        m_lists.erase(*identity);
}
