// Blocks of bytes under numeric tags, with a checksummed serial form. Printer settings are stored this way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZKTaggedDictionary {
public:
    void set(uint32_t tag, std::string_view bytes);

    // Null when there is no such tag.
    const std::string* find(uint32_t tag) const;

    std::string pack() const;

    // Adds the block's entries. A damaged block fails and adds none.
    bool unpack(std::string_view block);

private:
    struct Entry {
        uint32_t tag;
        std::string bytes;
    };

    // Oldest first.
    std::vector<Entry> m_entries;
};
