// What scripts can ask about the mouse, the keyboard and the last click: where they are, what lies under them, and
// which keys and buttons are down. A missing field or stack answers empty, never an error.
#pragma once

#include "foundation/base.h"
#include "support/color.h"
#include "support/geometry.h"

#include <cstdint>

class ZKExecutionContext;

// What a point in a field stands for: the character or word itself, a chunk expression for it ("char 3 to 7 of field
// 1"), or the line that holds it ("line 2 of field 1").
enum class ZKPointerText : uint8_t { Char, Word, CharChunk, WordChunk, Line };

// At the last click, in the field that was clicked.
void ZKInterfaceEvalClickTextAt(ZKExecutionContext& context, ZKPointerText what, ZKStringRef& result);
template <ZKPointerText What>
void ZKInterfaceEvalClickTextOf(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKInterfaceEvalClickTextAt(context, What, result);
}
inline constexpr auto ZKInterfaceEvalClickChar = &ZKInterfaceEvalClickTextOf<ZKPointerText::Char>;
inline constexpr auto ZKInterfaceEvalClickText = &ZKInterfaceEvalClickTextOf<ZKPointerText::Word>;
inline constexpr auto ZKInterfaceEvalClickCharChunk = &ZKInterfaceEvalClickTextOf<ZKPointerText::CharChunk>;
inline constexpr auto ZKInterfaceEvalClickChunk = &ZKInterfaceEvalClickTextOf<ZKPointerText::WordChunk>;
inline constexpr auto ZKInterfaceEvalClickLine = &ZKInterfaceEvalClickTextOf<ZKPointerText::Line>;
void ZKInterfaceEvalClickField(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickStack(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickH(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalClickV(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalClickLoc(ZKExecutionContext& context, ZKStringRef& result);

// Under the mouse, in the field that gets the mouse on the current card of the stack under it.
void ZKInterfaceEvalMouseTextAt(ZKExecutionContext& context, ZKPointerText what, ZKStringRef& result);
template <ZKPointerText What>
void ZKInterfaceEvalMouseTextOf(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKInterfaceEvalMouseTextAt(context, What, result);
}
inline constexpr auto ZKInterfaceEvalMouseChar = &ZKInterfaceEvalMouseTextOf<ZKPointerText::Char>;
inline constexpr auto ZKInterfaceEvalMouseText = &ZKInterfaceEvalMouseTextOf<ZKPointerText::Word>;
inline constexpr auto ZKInterfaceEvalMouseCharChunk = &ZKInterfaceEvalMouseTextOf<ZKPointerText::CharChunk>;
inline constexpr auto ZKInterfaceEvalMouseChunk = &ZKInterfaceEvalMouseTextOf<ZKPointerText::WordChunk>;
inline constexpr auto ZKInterfaceEvalMouseLine = &ZKInterfaceEvalMouseTextOf<ZKPointerText::Line>;
void ZKInterfaceEvalMouseControl(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseStack(ZKExecutionContext& context, ZKStringRef& result);

// The pointer in the default stack's card coordinates.
void ZKInterfaceEvalMouseH(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalMouseV(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalMouseLoc(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseColor(ZKExecutionContext& context, ZKColor& result);

// "down" or "up". Button 0 is any button. An aborted wait raises "wait: aborted".
void ZKInterfaceEvalMouse(ZKExecutionContext& context, uint32_t button, ZKNameRef& result);
// Takes a whole click from the queue, whose place becomes the click location.
void ZKInterfaceEvalMouseClick(ZKExecutionContext& context, bool& result);

void ZKInterfaceEvalShiftKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalCommandKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalControlKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalOptionKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalCapsLockKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalKeysDown(ZKExecutionContext& context, ZKStringRef& result);
// Discards pending events of the kind; an unknown kind discards nothing. The answer is always empty.
void ZKInterfaceEvalFlushEvents(ZKExecutionContext& context, ZKNameRef kind, ZKStringRef& result);
