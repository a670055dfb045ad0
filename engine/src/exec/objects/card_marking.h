// Finding text in the cards of the default stack, marking its cards one by one, by a condition, by finding text or all
// at once, and sorting the cards of a stack.
#pragma once

#include "foundation/ref.h"
#include "stack/find_mode.h"

class ZKCard;
class ZKChunk;
class ZKExecutionContext;
class ZKExpression;
class ZKStack;
enum class ZKSortWord : uint16_t;

// Goes to the card that holds the text, or puts "not found" into the result.
void ZKInterfaceExecFind(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field);

void ZKInterfaceExecMarkCard(ZKExecutionContext& context, ZKCard& card, bool mark);
// The condition is evaluated with each card current in turn.
void ZKInterfaceExecMarkCardsConditional(ZKExecutionContext& context, ZKExpression& condition, bool mark);
void ZKInterfaceExecMarkFind(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field, bool mark);
void ZKInterfaceExecMarkAllCards(ZKExecutionContext& context, bool mark);

// By the key evaluated on each card; only the marked cards take their keys when `markedOnly` is set.
void ZKInterfaceExecSortCardsOfStack(ZKExecutionContext& context, ZKStack& stack, bool ascending, ZKSortWord form,
                                     ZKExpression* key, bool markedOnly);
