// The tooltip stack. It keeps its text and its target, but showing it has not been built yet, so it is never on the
// screen.
#include "stack/tooltip.h"

#include "foundation/string.h"
#include "render/font.h"
#include "render/theme_style.h"
#include "support/unavailable.h"

ZKTooltip::ZKTooltip()
{
    storeNameFromString("Tool Tip");
}

ZKTooltip::~ZKTooltip()
{
    releaseTipFont();
}

void ZKTooltip::setTip(ZKStringRef text)
{
    m_tip.assign(text);
    if (text && !ZKStringIsEmpty(text))
        ZKUnavailable("tooltips");
}

void ZKTooltip::mouseMove(int16_t x, int16_t y, ZKObject* target)
{
    m_mouse = {x, y};
    m_target = target;
    if (m_tip && !ZKStringIsEmpty(m_tip))
        ZKUnavailable("tooltips");
}

void ZKTooltip::forgetTarget(const ZKObject* object)
{
    if (m_target.get() == object)
        m_target.reset();
}

// Nothing is shown, so there is only the text to forget.
void ZKTooltip::cancel()
{
    m_tip = nullptr;
}

void ZKTooltip::reset()
{
    releaseTipFont();
}

void ZKTooltip::openTip()
{
    ZKUnavailable("tooltips");
}

void ZKTooltip::handleTimerMessage(ZKNameRef, ZKParameter*)
{
    ZKUnavailable("tooltips");
}

ZKThemeControlType ZKTooltip::getThemeControlType() const
{
    const ZKThemeControlType own = ZKObject::getThemeControlType();
    return own != ZKThemeControlType::None ? own : ZKThemeControlType::Tooltip;
}

void ZKTooltip::render(ZKGraphicsContext&, const ZKRectangle&)
{
    ZKUnavailable("tooltips");
}

void ZKTooltip::releaseTipFont()
{
    ZKFontRelease(std::exchange(m_tipFont, nullptr));
}
