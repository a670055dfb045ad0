// Where the index keys of a large array lie among its entries, filed by their numbers.
#include "foundation/internal/array_index_map.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// A map is made for a table that has outgrown the cache, and so holds many keys from the start.
constexpr uint32_t kSmallestCapacity = 1u << 16;
// The most slots that the map can have, so that its mask and the numbers of its slots fit their words.
constexpr uint32_t kLargestCapacity = 1u << 31;
// Gives the whole pages of a block that is about to be freed back to the kernel, which maps them afresh, as zeros, if
// the block's memory is taken again.
void giveBackPages(void* block, size_t size)
{
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + pageSize - 1) & ~(pageSize - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(pageSize - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

} // namespace

ZKArrayIndexMap::~ZKArrayIndexMap()
{
    if (m_slots)
        giveBackPages(m_slots.get(), size_t{m_mask + 1} * sizeof(uint32_t));
}

bool ZKArrayIndexMap::reserve(uint32_t count)
{
    if (count > kLargestCapacity / kLoadDivisor)
        return false;
    const uint32_t capacity = std::max(kSmallestCapacity, std::bit_ceil(count * kLoadDivisor));
    // Asked for quietly: a map that gets no room gives way to the table's own slots, which need none.
    ZKBlockPtr<uint32_t> slots(static_cast<uint32_t*>(std::calloc(capacity, sizeof(uint32_t))));
    if (!slots)
        return false;
    if (m_slots)
        giveBackPages(m_slots.get(), size_t{m_mask + 1} * sizeof(uint32_t));
    m_slots = std::move(slots);
    m_mask = capacity - 1;
    m_shift = static_cast<uint32_t>(std::countr_zero(capacity));
    m_count = 0;
    return true;
}
