// The text of the tooltip. Showing it has not been built yet, so a tooltip is never on the screen.
#include "stack/tooltip.h"

#include "foundation/string.h"
#include "support/unavailable.h"

void ZKTooltip::setTip(ZKStringRef text)
{
    m_tip.assign(text);
    if (text && !ZKStringIsEmpty(text))
        ZKUnavailable("tooltips");
}

// Nothing is shown, so there is only the text to forget.
void ZKTooltip::cancel()
{
    m_tip = nullptr;
}
