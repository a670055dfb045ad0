// Finding text card by card, which is not built yet, marking cards and sorting them.
#include "exec/strings/sorting.h"
#include "foundation/scope_guard.h"
#include "lang/execution_context.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/unavailable.h"

#include <algorithm>

void ZKStack::findText(ZKExecutionContext&, ZKFindMode, ZKStringRef, ZKChunk*)
{
    ZKUnavailable("finding text");
}

void ZKStack::markCardsByFinding(ZKExecutionContext&, ZKFindMode, ZKStringRef, ZKChunk*, bool)
{
    ZKUnavailable("finding text");
}

// Without a condition every card is marked or unmarked. A condition is evaluated on each card in turn, made current
// without messages; the condition may delete cards, so the walk holds handles.
void ZKStack::markCards(ZKExecutionContext& context, ZKExpression* condition, bool mark)
{
    if (!condition) {
        for (ZKCard* card : permanentCards())
            card->setMarked(mark);
        return;
    }
    ZKObjectHandle self(this);
    ZKObjectHandle current(m_currentCard);
    {
        ZKScopedErrorLock quiet;
        for (const ZKObjectHandle& handle : ZKHandlesOf(m_cards)) {
            auto* card = handle.getAs<ZKCard>();
            if (!card || !self)
                continue;
            m_currentCard = card;
            bool holds = false;
            if (context.evalExprAsBool(condition, ZKExecError::MarkBadFind, holds) && holds && handle)
                card->setMarked(mark);
        }
    }
    if (!self)
        return;
    m_currentCard = current.getAs<ZKCard>();
    if (!m_currentCard || !m_cards.contains(m_currentCard))
        m_currentCard = m_cards.first();
    context.setStatus(ZKExecStatus::Normal);
}

namespace {

// The key of the current card, or the form's empty key when it cannot be computed.
bool addCardKey(ZKExecutionContext& context, ZKSorter& sorter, ZKExpression* key)
{
    ZKRef<ZKValueRef> value;
    ZKRef<ZKStringRef> text;
    if (!context.evalExprAsValue(key, ZKExecError::SortErrorSorting, value) ||
        !context.convertToString(value, text.out()))
        text.assign(kZKEmptyString);
    context.clearFailure();
    return sorter.addKeyText(text);
}

} // namespace

// Cards are visited round the ring from the current one, so that equal keys keep that order. Unmarked cards, when
// only marked ones are sorted, take the key that sorts last.
bool ZKStack::sortCards(ZKExecutionContext& context, bool ascending, ZKSortWord form, ZKExpression* key,
                        bool markedOnly)
{
    if (!key)
        return false;
    if (isEditingGroup())
        stopEditingGroup();
    ZKScopedValue<ZKStack*> sorting(gZKStacks.defaultStack, this);
    ZKObjectHandle self(this);
    std::vector<ZKObjectHandle> ring = ZKHandlesOf(m_cards);
    const size_t start = m_cards.indexOf(m_currentCard).value_or(0);
    std::rotate(ring.begin(), ring.begin() + std::ptrdiff_t(std::min(start, ring.size())), ring.end());
    ZKSorter sorter(context, form);
    bool made = true;
    {
        ZKScopedErrorLock quiet;
        for (const ZKObjectHandle& handle : ring) {
            auto* card = handle.getAs<ZKCard>();
            if (!self)
                return true;
            if (card)
                m_currentCard = card;
            if (!card || (markedOnly && !card->isMarked()))
                sorter.addLastKey();
            else if (!(made = addCardKey(context, sorter, key)))
                break;
        }
    }
    if (!self)
        return true;
    if (!made) {
        m_currentCard = ring.empty() ? nullptr : ring.front().getAs<ZKCard>();
        if (!m_currentCard || !m_cards.contains(m_currentCard))
            m_currentCard = m_cards.first();
        context.raiseError(ZKExecError::SortErrorSorting);
        return true;
    }
    arrangeCards(ring, sorter.order(ascending));
    gotoCard(m_cards.first(), true, false);
    invalidateTitle();
    context.setStatus(ZKExecStatus::Normal);
    return true;
}

// The cards that still exist take the front of the list in the given order; any made meanwhile follow them.
void ZKStack::arrangeCards(const std::vector<ZKObjectHandle>& cards, const std::vector<uint32_t>& order)
{
    uint32_t position = 1;
    for (uint32_t index : order) {
        auto* card = index < cards.size() ? cards[index].getAs<ZKCard>() : nullptr;
        if (card && m_cards.contains(card))
            moveCard(card, position++);
    }
}

bool ZKStack::findInCurrentCard(ZKExecutionContext&, ZKFindMode, std::span<const ZKRef<ZKStringRef>>, ZKChunk*, bool)
{
    return ZKUnavailable("finding text");
}
