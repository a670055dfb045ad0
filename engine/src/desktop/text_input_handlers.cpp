// What input methods ask of the focused field, and what they give it. It has not been built yet.
#include "desktop/event_handlers.h"

#include "support/unavailable.h"

void ZKHandleTextInputInsertText(ZKPlatformWindow*, std::u16string_view, ZKPlatformTextRange, ZKPlatformTextRange, bool)
{
    ZKUnavailable("text input");
}

void ZKHandleTextInputQueryMarkedRange(ZKPlatformWindow*, ZKPlatformTextRange&, ZKPlatformTextRange&)
{
    ZKUnavailable("text input");
}

ZKPlatformRectangle ZKHandleTextInputQueryTextRect(ZKPlatformWindow*, ZKPlatformTextRange)
{
    ZKUnavailable("text input");
    return {};
}

std::u16string ZKHandleTextInputQueryText(ZKPlatformWindow*, ZKPlatformTextRange)
{
    ZKUnavailable("text input");
    return {};
}

void ZKHandleTextInputAction(ZKPlatformWindow*, ZKPlatformTextInputAction)
{
    ZKUnavailable("text input");
}
