// The engine-wide locks that the lock and unlock commands set and clear, but for messages and error dialogs.
#pragma once

#include "support/geometry.h"

#include <optional>

class ZKExecutionContext;
class ZKStatement;

void ZKInterfaceExecLockCursor(ZKExecutionContext& context);
void ZKInterfaceExecUnlockCursor(ZKExecutionContext& context);
void ZKInterfaceExecLockMenus(ZKExecutionContext& context);
void ZKInterfaceExecUnlockMenus(ZKExecutionContext& context);
void ZKInterfaceExecLockMoves(ZKExecutionContext& context);
void ZKInterfaceExecUnlockMoves(ZKExecutionContext& context);
void ZKInterfaceExecLockRecent(ZKExecutionContext& context);
void ZKInterfaceExecUnlockRecent(ZKExecutionContext& context);

// Drawing waits while the screen is locked; the last unlock plays the queued visual effects and updates the screen.
void ZKInterfaceExecLockScreen(ZKExecutionContext& context);
// Without a rectangle, the current card's of the default stack.
void ZKInterfaceExecLockScreenForEffect(ZKExecutionContext& context, std::optional<ZKRectangle> rect);
void ZKInterfaceExecUnlockScreen(ZKExecutionContext& context);
// The effect is a visual statement, which queues its effect when it runs.
void ZKInterfaceExecUnlockScreenWithEffect(ZKExecutionContext& context, ZKStatement& effect);

void ZKLegacyExecLockColormap(ZKExecutionContext& context);
void ZKLegacyExecUnlockColormap(ZKExecutionContext& context);

void ZKPasteboardExecLockClipboard(ZKExecutionContext& context);
void ZKPasteboardExecUnlockClipboard(ZKExecutionContext& context);
