// Going from card to card, and to the cards of other stacks, which open.
#pragma once

#include "foundation/ref.h"
#include "stack/window_mode.h"

class ZKCard;
class ZKExecutionContext;

void ZKInterfaceExecGoCardInMode(ZKExecutionContext& context, ZKCard* card, ZKWindowMode mode, bool visible,
                                 bool inDefaultWindow);
void ZKInterfaceExecGoCardInWindow(ZKExecutionContext& context, ZKCard* card, ZKStringRef window, bool visible,
                                   bool inDefaultWindow);
// Closes the default stack unless the card is in it.
void ZKInterfaceExecGoHome(ZKExecutionContext& context, ZKCard* card);

// Moves in the history of visited cards.
void ZKInterfaceExecGoRecentCard(ZKExecutionContext& context);
void ZKInterfaceExecGoRelative(ZKExecutionContext& context, bool forward, double count);
void ZKInterfaceExecGoStartOrFinish(ZKExecutionContext& context, bool start);
