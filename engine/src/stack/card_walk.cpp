// Finding text card by card, marking cards and sorting them, which are not built yet.
#include "stack/card.h"
#include "stack/stack.h"
#include "support/unavailable.h"

void ZKStack::findText(ZKExecutionContext&, ZKFindMode, ZKStringRef, ZKChunk*)
{
    ZKUnavailable("finding text");
}

void ZKStack::markCardsByFinding(ZKExecutionContext&, ZKFindMode, ZKStringRef, ZKChunk*, bool)
{
    ZKUnavailable("finding text");
}

// Without a condition every card is marked or unmarked; a condition is evaluated on each card in turn.
void ZKStack::markCards(ZKExecutionContext&, ZKExpression* condition, bool mark)
{
    if (condition) {
        ZKUnavailable("marking cards by condition");
        return;
    }
    for (ZKCard* card : permanentCards())
        card->setMarked(mark);
}

bool ZKStack::sortCards(ZKExecutionContext&, ZKSortDirection, ZKSortType, ZKExpression*, bool)
{
    return ZKUnavailable("sorting cards");
}

bool ZKStack::findInCurrentCard(ZKExecutionContext&, ZKFindMode, std::span<const ZKRef<ZKStringRef>>, ZKChunk*, bool)
{
    return ZKUnavailable("finding text");
}
