// The engine's side of the platform's reports: they are put into the engine's terms and handed to the dispatch object,
// a stack or the active field.
#pragma once

#include "foundation/base.h"
#include "object/drag_state.h"
#include "platform/core/callbacks.h"
#include "support/geometry.h"

extern const ZKPlatformCallbacks kZKPlatformHandlers;

constexpr ZKPoint ZKPointFromPlatform(ZKPlatformPoint point)
{
    return ZKPointMake(point.x, point.y);
}

constexpr ZKPlatformPoint ZKPointToPlatform(ZKPoint point)
{
    return {point.x, point.y};
}

uint16_t ZKModifiersFromPlatform(ZKPlatformModifiers modifiers);
// Between a set of ZKDragAction bits and the platform's operations.
ZKPlatformDragOperation ZKDragActionsToPlatform(uint32_t actions);
ZKDragAction ZKDragActionFromPlatform(ZKPlatformDragOperation operation);

void ZKHandleKeyDown(ZKPlatformWindow*, ZKPlatformKey);
void ZKHandleRawKeyDown(ZKPlatformWindow*, ZKPlatformKey);
void ZKHandleRawKeyUp(ZKPlatformWindow*, ZKPlatformKey);
void ZKHandleTextInputInsertText(ZKPlatformWindow*, std::u16string_view text, ZKPlatformTextRange replace,
                                 ZKPlatformTextRange select, bool mark);
void ZKHandleTextInputQueryMarkedRange(ZKPlatformWindow*, ZKPlatformTextRange& marked, ZKPlatformTextRange& selected);
ZKPlatformRectangle ZKHandleTextInputQueryTextRect(ZKPlatformWindow*, ZKPlatformTextRange);
std::u16string ZKHandleTextInputQueryText(ZKPlatformWindow*, ZKPlatformTextRange);
void ZKHandleTextInputAction(ZKPlatformWindow*, ZKPlatformTextInputAction);
