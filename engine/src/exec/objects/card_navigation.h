// Going from card to card, and to the cards of other stacks, which open.
#pragma once

#include "foundation/ref.h"
#include "stack/window_mode.h"

class ZKCard;
class ZKExecutionContext;

// A null card sets the result to "No such card". With `inDefaultWindow` the card appears in the default stack's
// window; OwnStyle opens the stack in the mode of its style.
void ZKInterfaceExecGoCard(ZKExecutionContext& context, ZKCard* card, ZKStringRef window, ZKWindowMode mode,
                           bool inDefaultWindow, bool visible);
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
