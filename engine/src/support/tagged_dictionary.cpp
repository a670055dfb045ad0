// Blocks of bytes under numeric tags, with a checksummed serial form.
#include "support/tagged_dictionary.h"

#include <algorithm>
#include <zlib.h>

namespace {

// The header is the magic, the total size and the checksum of the rest; then come tag, length and padded bytes of each
// entry, newest first. Words are big-endian.
constexpr std::string_view kMagic = "QDCT";
constexpr size_t kWordSize = 4;
constexpr size_t kHeaderSize = 3 * kWordSize;

size_t padded(size_t length)
{
    return (length + kWordSize - 1) / kWordSize * kWordSize;
}

void appendWord(std::string& block, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        block += static_cast<char>(word >> shift);
}

uint32_t takeWord(std::string_view& block)
{
    uint32_t word = 0;
    for (char byte : block.substr(0, kWordSize))
        word = word << 8 | static_cast<uint8_t>(byte);
    block.remove_prefix(kWordSize);
    return word;
}

uint32_t ZKAdler32(std::string_view bytes)
{
    uLong initial = adler32_z(0, nullptr, 0);
    return adler32_z(initial, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

bool takeHeader(std::string_view& block)
{
    size_t size = block.size();
    if (size < kHeaderSize || !block.starts_with(kMagic))
        return false;
    block.remove_prefix(kMagic.size());
    uint32_t storedSize = takeWord(block);
    uint32_t checksum = takeWord(block);
    return storedSize == size && checksum == ZKAdler32(block);
}

} // namespace

void ZKTaggedDictionary::set(uint32_t tag, std::string_view bytes)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [=](const Entry& entry) { return entry.tag == tag; });
    if (found == m_entries.end())
        m_entries.push_back({tag, std::string(bytes)});
    else
        found->bytes = bytes;
}

const std::string* ZKTaggedDictionary::find(uint32_t tag) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [=](const Entry& entry) { return entry.tag == tag; });
    return found == m_entries.end() ? nullptr : &found->bytes;
}

std::string ZKTaggedDictionary::pack() const
{
    std::string body;
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        appendWord(body, entry->tag);
        appendWord(body, entry->bytes.size());
        body += entry->bytes;
        body.resize(padded(body.size()));
    }
    std::string block(kMagic);
    appendWord(block, kHeaderSize + body.size());
    appendWord(block, ZKAdler32(body));
    return block + body;
}

bool ZKTaggedDictionary::unpack(std::string_view block)
{
    if (!takeHeader(block))
        return false;
    ZKTaggedDictionary merged = *this;
    while (block.size() >= 2 * kWordSize) {
        uint32_t tag = takeWord(block);
        size_t length = takeWord(block);
        if (padded(length) > block.size())
            return false;
        merged.set(tag, block.substr(0, length));
        block.remove_prefix(padded(length));
    }
    if (!block.empty())
        return false;
    *this = std::move(merged);
    return true;
}
