// Finding text card by card, marking cards and sorting them, which are not built yet.
#include "lang/execution_context.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/unavailable.h"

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

bool ZKStack::sortCards(ZKExecutionContext&, ZKSortDirection, ZKSortType, ZKExpression*, bool)
{
    return ZKUnavailable("sorting cards");
}

bool ZKStack::findInCurrentCard(ZKExecutionContext&, ZKFindMode, std::span<const ZKRef<ZKStringRef>>, ZKChunk*, bool)
{
    return ZKUnavailable("finding text");
}
