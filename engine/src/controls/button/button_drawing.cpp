// Button drawing. The looks are not built yet.
#include "controls/button/button.h"

#include "support/unavailable.h"

void ZKButton::draw(ZKGraphicsContext&, const ZKRectangle&, bool, bool)
{
    ZKUnavailable("drawing buttons");
}

ZKPressedState ZKButton::getPressedState() const
{
    if (isDisabled())
        return ZKPressedState::Disabled;
    return hasState(ZKButtonState::Pressed) && isMousePointInside() ? ZKPressedState::Pressed : ZKPressedState::Normal;
}

ZKThemeControlType ZKButton::getThemeControlType() const
{
    return ZKControl::getThemeControlType();
}

uint32_t ZKButton::getThemeState() const
{
    return ZKControl::getThemeState();
}

bool ZKButton::getShape(ZKObjectShape& shape)
{
    return ZKControl::getShape(shape);
}

void ZKButton::redrawForHover()
{
    invalidateAll();
}
