// A colour that remembers the name it was given by, so that it reads back as it was set.
#include "object/named_color.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "support/exec_errors.h"

ZKNamedColor ZKNamedColorMakeEmpty()
{
    return ZKInterfaceMakeNamedColor({}, kZKEmptyString);
}

// A null name means a colour without a name, which is not empty; only a name that is present and
// has no characters counts.
bool ZKNamedColorIsEmpty(const ZKNamedColor& color)
{
    return color.name.get() && ZKStringIsEmpty(color.name);
}

ZKNamedColor ZKInterfaceMakeNamedColor(const ZKColor& color, ZKStringRef name)
{
    return {color, ZKRetain(name)};
}

bool ZKInterfaceNamedColorParse(ZKExecutionContext& context, ZKStringRef text, ZKNamedColor& color)
{
    if (ZKStringIsEmpty(text)) {
        color = ZKNamedColorMakeEmpty();
        return true;
    }
    // The context fails only when the text does not parse, because the right side is skipped after
    // a success.
    return ZKDisplayConnection::parseColorWithName(text, color.color, color.name) ||
           context.fail(ZKExecError::PenColorBadColor);
}

ZKRef<ZKStringRef> ZKInterfaceNamedColorFormat(const ZKNamedColor& color)
{
    ZKRef<ZKStringRef> text = color.name;
    // An empty name is not null, so an unset colour reads as empty text. Without a name each
    // channel loses its low byte: 65535 prints as 255.
    if (!text.get())
        ZKStringFormat(text.out(), "%d,%d,%d", color.color.red >> 8, color.color.green >> 8, color.color.blue >> 8);
    return text;
}
