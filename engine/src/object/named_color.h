// A colour that remembers the name it was given by, so that it reads back as it was set.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "support/color_setting.h"

class ZKExecutionContext;

using ZKNamedColor = ZKColorSetting;

// What an unset colour property reads as, and what setting one to empty gives: a colour with the empty name.
ZKNamedColor ZKNamedColorMakeEmpty();
bool ZKNamedColorIsEmpty(const ZKNamedColor& color);

ZKNamedColor ZKInterfaceMakeNamedColor(const ZKColor& color, ZKStringRef name = nullptr);
// Fails the context for a text that is no colour.
bool ZKInterfaceNamedColorParse(ZKExecutionContext& context, ZKStringRef text, ZKNamedColor& color);
ZKRef<ZKStringRef> ZKInterfaceNamedColorFormat(const ZKNamedColor& color);

// The same two, as property rows look for them.
inline bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKNamedColor& color)
{
    return ZKInterfaceNamedColorParse(context, text, color);
}

inline void ZKCustomFormat(ZKExecutionContext&, const ZKNamedColor& color, ZKRef<ZKStringRef>& text)
{
    text = ZKInterfaceNamedColorFormat(color);
}
