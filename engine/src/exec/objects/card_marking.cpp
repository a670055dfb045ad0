// Finding text in the cards of the default stack, marking its cards one by one, by a condition, by finding text or all
// at once, and sorting the cards of a stack.
#include "exec/objects/card_marking.h"

#include "lang/execution_context.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

void ZKInterfaceExecFind(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field)
{
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->findText(context, mode, text, field);
}

void ZKInterfaceExecMarkCard(ZKExecutionContext&, ZKCard& card, bool mark)
{
    card.setMarked(mark);
}

void ZKInterfaceExecMarkCardsConditional(ZKExecutionContext& context, ZKExpression& condition, bool mark)
{
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->markCards(context, &condition, mark);
}

void ZKInterfaceExecMarkFind(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field, bool mark)
{
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->markCardsByFinding(context, mode, text, field, mark);
}

void ZKInterfaceExecMarkAllCards(ZKExecutionContext& context, bool mark)
{
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->markCards(context, nullptr, mark);
}

void ZKInterfaceExecSortCardsOfStack(ZKExecutionContext& context, ZKStack& stack, bool ascending, ZKSortWord form,
                                     ZKExpression* key, bool markedOnly)
{
    stack.sortCards(context, ascending, form, key, markedOnly);
}
