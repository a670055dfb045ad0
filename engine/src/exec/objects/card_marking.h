// Marking the cards of the default stack, one by one, by a condition, by finding text or all at once.
#pragma once

#include "foundation/ref.h"
#include "stack/find_mode.h"

class ZKCard;
class ZKChunk;
class ZKExecutionContext;
class ZKExpression;

void ZKInterfaceExecMarkCard(ZKExecutionContext& context, ZKCard& card, bool mark);
// The condition is evaluated with each card current in turn.
void ZKInterfaceExecMarkCardsConditional(ZKExecutionContext& context, ZKExpression& condition, bool mark);
void ZKInterfaceExecMarkFind(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field, bool mark);
void ZKInterfaceExecMarkAllCards(ZKExecutionContext& context, bool mark);
