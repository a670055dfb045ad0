// A guess at where the next store by key goes: the slots of the large table that was last stored into by key. Such a
// store waits twice for memory, first for the name's place in the table of names, then for the key's slot in the
// table, and nothing in either call can ask for the other's memory ahead. A name made from text, once its hash is
// known, asks for the slot that the hash takes in the guessed table, so that both waits overlap. A wrong guess costs
// one read that nobody waits for. A table forgets the guess whenever the slots it names are moved or freed, so the
// guess never names freed memory.
#pragma once

#include "foundation/internal/table_sizes.h"

#include <cstddef>

class ZKStoreHint {
public:
    // `slots` holds `size.capacity` slots of `slotBytes` each.
    static void remember(const void* slots, size_t slotBytes, const ZKTableSize& size)
    {
        s_slots = static_cast<const char*>(slots);
        s_slotBytes = slotBytes;
        s_size = &size;
        s_unconfirmed = false;
    }

    static void forget(const void* slots)
    {
        if (holds(slots))
            s_slots = nullptr;
    }

    // Asks for the slot where a search for the hash would start in the guessed table. A guess that the name made
    // before did not bear out is given up: the names go elsewhere now.
    static void prefetch(ZKHash hash)
    {
        if (!s_slots)
            return;
        if (s_unconfirmed) {
            s_slots = nullptr;
            return;
        }
        s_unconfirmed = true;
        __builtin_prefetch(s_slots + size_t{s_size->slotOf(hash)} * s_slotBytes, 1);
    }

    static bool holds(const void* slots) { return s_slots && s_slots == slots; }
    static bool holdsAny() { return s_slots != nullptr; }

private:
    static inline constinit const char* s_slots = nullptr;
    static inline constinit size_t s_slotBytes = 0;
    static inline constinit const ZKTableSize* s_size = nullptr;
    // A name was guessed into the table since the last store into it.
    static inline constinit bool s_unconfirmed = false;
};
