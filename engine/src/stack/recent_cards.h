// The history of visited cards, and the cards that the push command keeps.
#pragma once

#include "foundation/base.h"
#include "support/global.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class ZKCard;
class ZKStack;
enum class ZKNameForm : uint8_t;

// A ring of cards with a cursor. Offsets count from the cursor: negative ones towards older entries.
class ZKRecentCards {
public:
    static constexpr size_t kLimit = 32;

    void clear();
    void addCard(ZKCard* card);
    void removeCard(const ZKCard* card);
    void removeStack(const ZKStack* stack);

    // Null when the list is empty.
    ZKCard* getEntry(int32_t offset) const;
    // One line for each card from the cursor backwards in time; only those of `stack` unless that is null.
    bool getList(const ZKStack* stack, ZKNameForm form, ZKStringRef& list) const;

    // These move the cursor and show its card.
    void goRelative(int32_t offset);
    void goFirstOrLast(bool first);

    void pushBefore(ZKCard* card);
    // The home stack's current card when the list is empty.
    ZKCard* pop();

private:
    size_t indexAt(size_t from, int64_t offset) const;
    void removeAt(size_t index);
    void showCursorCard();

    // From older to newer, and round again.
    std::vector<ZKCard*> m_cards;
    size_t m_cursor = 0;
    size_t m_first = 0;
};

ZK_GLOBAL ZKRecentCards gZKRecentCards;
ZK_GLOBAL ZKRecentCards gZKPushedCards;
