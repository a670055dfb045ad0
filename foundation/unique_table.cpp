// The table of interned values. It holds no references: a value leaves it when its last reference goes.
#include "foundation/internal/kinds.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/memory.h"
#include "foundation/value.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

// Open addressing with linear probing. Removal closes its gap, so every probe ends at an empty slot.
class UniqueTable {
public:
    bool reserveOneMore()
    {
        constexpr uint32_t kInitialEntries = 256;
        if (m_count < m_size->limit)
            return true;

        const ZKTableSize& grown = kZKTableSizes[ZKTableSizeIndexFor(std::max(m_count + 1, kInitialEntries))];
        Slot* slots = nullptr;
        if (!ZKMemoryNewArray(grown.capacity, slots))
            return false;
        const ZKBlockPtr<Slot> old(std::exchange(m_slots, slots));
        for (const Slot& slot : std::span(old.get(), std::exchange(m_size, &grown)->capacity)) {
            if (slot.value)
                place(slot);
        }
        return true;
    }

    // The table must have slots.
    ZKValueRef findEqual(ZKValueRef value, ZKHash hash) const
    {
        for (uint32_t index = m_size->slotOf(hash); m_slots[index].value; index = m_size->slotAfter(index)) {
            if (m_slots[index].hash == hash && ZKValueIsEqualTo(m_slots[index].value, value))
                return m_slots[index].value;
        }
        return nullptr;
    }

    void add(ZKValueRef value, ZKHash hash)
    {
        value->flags |= kZKValueFlagUnique;
        place({hash, value});
        ++m_count;
    }

    void remove(ZKValueRef value)
    {
        // The search goes on past empty slots: a record's hash changes when a mutable value in it does.
        uint32_t gap = m_size->slotOf(ZKValueHash(value));
        while (m_slots[gap].value != value)
            gap = m_size->slotAfter(gap);

        m_slots[gap] = {};
        for (uint32_t next = m_size->slotAfter(gap); m_slots[next].value; next = m_size->slotAfter(next))
            place(std::exchange(m_slots[next], {}));
        value->flags &= ~kZKValueFlagUnique;
        --m_count;
    }

    // Literals are cached where they are used and outlive the library, so the table stays while it has entries.
    void freeIfEmpty()
    {
        if (m_count != 0)
            return;
        ZKMemoryDeleteArray(m_slots);
        *this = {};
    }

private:
    struct Slot {
        ZKHash hash;
        ZKValueRef value;
    };

    void place(Slot slot)
    {
        uint32_t index = m_size->slotOf(slot.hash);
        while (m_slots[index].value)
            index = m_size->slotAfter(index);
        m_slots[index] = slot;
    }

    Slot* m_slots = nullptr;
    const ZKTableSize* m_size = kZKTableSizes;
    uint32_t m_count = 0;
};

constinit UniqueTable uniqueTable;

} // namespace

bool ZKValueInterInternal(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result)
{
    if (!uniqueTable.reserveOneMore())
        return false;

    const ZKHash hash = ZKValueHash(value);
    if (ZKValueRef existing = uniqueTable.findEqual(value, hash)) {
        result = ZKValueRetain(existing);
        if (reference == ZKCallerReference::Consumed)
            ZKValueRelease(value);
        return true;
    }

    if (!ZKValueCopyInternal(value, reference, result))
        return false;
    if (!ZKValueIsUnique(result))
        uniqueTable.add(result, hash);
    return true;
}

void ZKUniqueTableRemove(ZKValueRef value)
{
    uniqueTable.remove(value);
}

void __ZKValueFinalize()
{
    uniqueTable.freeIfEmpty();
}
