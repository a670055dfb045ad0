// The history of visited cards, and the pushed cards.
#include "stack/recent_cards.h"

#include "object/dispatch.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/line_list.h"

// Keeps visited or pushed cards in a vector that is read as a ring, with a cursor on the current
// entry and m_first on the entry where the ring starts. New cards go in just after the cursor, and
// moves and lookups wrap round through indexAt. The ring does not own its cards, so a card must be
// taken out before it is destroyed.
void ZKRecentCards::clear()
{
    m_cards.clear();
    m_cursor = m_first = 0;
}

// The count is added after the first remainder because that can be negative: from 1 by -3 in a
// ring of 5 gives -2, then 3. The ring must not be empty.
size_t ZKRecentCards::indexAt(size_t from, int64_t offset) const
{
    int64_t count = static_cast<int64_t>(m_cards.size());
    return static_cast<size_t>(((static_cast<int64_t>(from) + offset) % count + count) % count);
}

// An index that pointed at the removed entry moves on to the older neighbour.
void ZKRecentCards::removeAt(size_t index)
{
    // Positions are mended before the erase, so the last entry afterwards is at size - 2: removing
    // index 0 of 4 sends a position there to 2.
    auto follow = [&](size_t& position) {
        if (position > index)
            --position;
        else if (position == index)
            position = index == 0 ? m_cards.size() - 2 : index - 1;
    };
    if (m_cards.size() == 1) {
        clear();
        return;
    }
    follow(m_cursor);
    follow(m_first);
    m_cards.erase(m_cards.begin() + static_cast<ptrdiff_t>(index));
}

void ZKRecentCards::addCard(ZKCard* card)
{
    if (gZKStacks.lockRecent || (!m_cards.empty() && m_cards[m_cursor] == card))
        return;
    pushBefore(card);
    if (m_cards.size() == 1)
        m_first = 0;

    // The entry just newer than the cursor is, around the ring, the oldest.
    while (m_cards.size() > kLimit) {
        size_t oldest = indexAt(m_cursor, 1);
        // Removal would move m_first back onto the cursor's entry, the newest one, so it is set
        // again to the entry after the cursor.
        bool wasFirst = oldest == m_first;
        removeAt(oldest);
        if (wasFirst)
            m_first = indexAt(m_cursor, 1);
    }
}

void ZKRecentCards::removeCard(const ZKCard* card)
{
    for (size_t index = m_cards.size(); index-- > 0;) {
        if (m_cards[index] == card)
            removeAt(index);
    }
}

void ZKRecentCards::removeStack(const ZKStack* stack)
{
    for (size_t index = m_cards.size(); index-- > 0;) {
        if (m_cards[index]->getStack() == stack)
            removeAt(index);
    }
}

ZKCard* ZKRecentCards::getEntry(int32_t offset) const
{
    return m_cards.empty() ? nullptr : m_cards[indexAt(m_cursor, offset)];
}

bool ZKRecentCards::getList(const ZKStack* stack, ZKNameForm form, ZKStringRef& list) const
{
    ZKLineList lines;
    for (size_t step = 0; step < m_cards.size(); ++step) {
        ZKCard* card = m_cards[indexAt(m_cursor, -static_cast<int64_t>(step))];
        if (!stack || card->getStack() == stack)
            lines.add(card->formatName(form));
    }
    return lines.finish(list);
}

void ZKRecentCards::goRelative(int32_t offset)
{
    if (m_cards.empty())
        return;
    m_cursor = indexAt(m_cursor, offset);
    showCursorCard();
}

void ZKRecentCards::goFirstOrLast(bool first)
{
    if (m_cards.empty())
        return;
    m_cursor = first ? m_first : indexAt(m_first, -1);
    showCursorCard();
}

void ZKRecentCards::showCursorCard()
{
    ZKCard* card = m_cards[m_cursor];
    ZKStack* stack = card->getStack();
    // Closing the default stack or going to the card may destroy the stack, so the handles are
    // asked again before each further use.
    ZKObjectHandle handle(stack);
    ZKObjectHandle cardHandle(card);
    ZKStack* defaultStack = gZKStacks.defaultStack;
    if (defaultStack && defaultStack != stack && defaultStack->isHyperCardStack())
        defaultStack->close();
    if (!handle || !cardHandle)
        return;
    stack->gotoCard(card, {.addToRecentCards = false});
    if (!handle)
        return;
    stack->openInMode(stack->rect(), ZKWindowMode::OwnStyle);
    if (handle)
        gZKStacks.defaultStack = stack;
}

void ZKRecentCards::pushBefore(ZKCard* card)
{
    if (!card)
        return;
    // With A, B, C and the cursor on A, pushing X gives A, X, B, C with the cursor on X. If
    // m_first was on B, it moves from 1 to 2 to stay there.
    size_t position = m_cards.empty() ? 0 : m_cursor + 1;
    m_cards.insert(m_cards.begin() + static_cast<ptrdiff_t>(position), card);
    if (!m_cards.empty() && m_first >= position && m_cards.size() > 1)
        ++m_first;
    m_cursor = position;
}

ZKCard* ZKRecentCards::pop()
{
    if (m_cards.empty()) {
        ZKStack* home = gZKDispatch ? gZKDispatch->homeStack() : nullptr;
        return home ? home->currentCard() : nullptr;
    }
    ZKCard* card = m_cards[m_cursor];
    removeAt(m_cursor);
    return card;
}
