// Looking up many of a stack's controls by id, as a card's references or a file's placements name them.
#pragma once

#include "object/control.h"
#include "stack/object_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

class ZKStack;

// A card places its controls mostly in the order in which its stack lists them, so each search first tries the control
// after the one found last, and only a search that misses builds a map of the stack's controls, once for all the
// searches of the finder. The stack's lists must not change while the finder is in use.
class ZKControlFinder {
public:
    explicit ZKControlFinder(const ZKStack& stack);

    // The control in the stack's own list, or else among its permanent controls while a group is being edited.
    ZKControl* find(uint32_t id)
    {
        if (isNext(id))
            return m_own[m_next++];
        const Entry* entry = findInMap(id);
        return entry ? entry->control : nullptr;
    }

    // Where the control is in the stack's own list.
    std::optional<size_t> findPosition(uint32_t id)
    {
        if (isNext(id))
            return m_next++;
        const Entry* entry = findInMap(id);
        return entry ? entry->position : std::nullopt;
    }

    // The next search starts at the front of the stack's list, where the backgrounds of a new card are.
    void restart() { m_next = 0; }

private:
    struct Entry {
        ZKControl* control;
        std::optional<size_t> position; // In the stack's own list.
    };

    bool isNext(uint32_t id) const { return m_next < m_own.size() && m_own[m_next]->id() == id; }
    const Entry* findInMap(uint32_t id);
    void fillMap();

    const ZKStack& m_stack;
    const ZKObjectList<ZKControl>& m_own;
    size_t m_next = 0;
    std::unordered_map<uint32_t, Entry> m_byId;
};
