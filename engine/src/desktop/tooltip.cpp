// The tooltip stack: a small window of its own that shows the tooltip of the control under the mouse, after a delay,
// below the pointer, and that goes when the mouse moves on or the text is cleared.
#include "desktop/tooltip.h"

#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "render/graphics_context.h"
#include "render/theme.h"
#include "render/theme_style.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/window_mode.h"
#include "stack/window_settings.h"
#include "support/names.h"

#include <memory>

namespace {

constexpr int32_t kLineGap = 3;
constexpr int32_t kTextInset = 4;
constexpr int32_t kSideMargins = 2 * kTextInset;
constexpr uint16_t kAnchorSize = 16;
// The window may be as small as the tip.
constexpr uint16_t kSmallestSide = 1;
constexpr ZKColor kFallbackText = ZKColorFromBytes(0, 0, 0);

using Ranges = std::unique_ptr<ZKRange, void (*)(void*)>;

// The lines of the text, split at line feeds.
Ranges linesOf(ZKStringRef text, uint32_t& count)
{
    ZKRange* ranges = nullptr;
    count = 0;
    if (!ZKStringBreakIntoChunks(text, '\n', kZKStringOptionCompareExact, ranges, count))
        count = 0;
    return Ranges(ranges, ZKMemoryDeleteArray);
}

bool isEmpty(ZKStringRef text)
{
    return !text || ZKStringIsEmpty(text);
}

} // namespace

ZKTooltip::ZKTooltip()
{
    storeNameFromString("Tool Tip");
    m_tip.assign(kZKEmptyString);
    setState(ZKObjectState::NoMessages, true);
    auto* card = new ZKCard;
    card->storeId(allocateId());
    card->setState(ZKObjectState::NoMessages, true);
    // The tooltip has no scripts, and its messages must not reach anybody else's.
    setMessagesEnabled(false);
    card->setMessagesEnabled(false);
    appendCard(card);
}

ZKTooltip::~ZKTooltip()
{
    releaseTipFont();
}

bool ZKTooltip::isShowing() const
{
    return isOpen() && !hasState(ZKStackState::Closing);
}

void ZKTooltip::hide()
{
    if (isShowing())
        close();
}

void ZKTooltip::scheduleOpening()
{
    if (gZKTooltipSettings.delay != 0)
        gZKDisplay->addTimer(this, kZKNameInternal, gZKTooltipSettings.delay);
}

void ZKTooltip::setTip(ZKStringRef text)
{
    const ZKStringRef wanted = text ? text : kZKEmptyString;
    if (ZKStringIsEqualTo(wanted, m_tip, kZKStringOptionCompareExact))
        return;
    if (isEmpty(wanted)) {
        cancel();
        return;
    }
    m_tip.assign(wanted);
    m_wasShown = false;
    if (isShowing()) {
        hide();
        openTip();
    } else {
        scheduleOpening();
    }
}

void ZKTooltip::mouseMove(int16_t x, int16_t y, ZKObject* target)
{
    gZKDisplay->cancelMessages(this);
    m_mouse = {x, y};
    m_target = target;
    if (isEmpty(m_tip))
        return;
    if (isShowing())
        gZKDisplay->addTimer(this, kZKNameInternal2, gZKTooltipSettings.displayTime);
    else if (!m_wasShown)
        scheduleOpening();
}

void ZKTooltip::forgetTarget(const ZKObject* object)
{
    if (m_target.get() == object)
        m_target.reset();
}

void ZKTooltip::cancel()
{
    if (!isEmpty(m_tip)) {
        m_wasShown = false;
        hide();
        gZKDisplay->cancelMessages(this);
    }
    m_tip.assign(kZKEmptyString);
}

void ZKTooltip::reset()
{
    releaseTipFont();
    gZKDisplay->cancelMessages(this);
    hide();
}

// Only over the target, and only in a window that has the focus or is a palette.
bool ZKTooltip::canShow() const
{
    ZKObject* target = m_target.get();
    if (isEmpty(m_tip) || !target || !ZKRectangleContainsPoint(target->rect(), m_mouse.x, m_mouse.y))
        return false;
    const ZKStack* stack = target->getStack();
    return stack && (stack->windowMode() == ZKWindowMode::Palette || stack->isActive());
}

void ZKTooltip::openTip()
{
    if (!canShow())
        return;
    const ZKStack* owner = m_target->getStack();
    const ZKRectangle anchor = owner->cardRectToGlobal(ZKRectangleMake(m_mouse.x, m_mouse.y, kAnchorSize, kAnchorSize));
    // It belongs to the engine, not to the stack it is shown over, and it is as small as its text.
    setOwner(gZKDispatch);
    setMinimumSize(kSmallestSide, kSmallestSide);
    chooseAppearance();
    const ZKRectangle size = measureTip();
    m_rect.width = size.width;
    m_rect.height = size.height;
    if (!openInMode(anchor, ZKWindowMode::Tooltip))
        return;
    m_wasShown = true;
    if (ZKTheme* theme = gZKAppearance.theme; theme && hasWindow())
        theme->styleTooltipWindow(*this, m_rect);
    gZKDisplay->addTimer(this, kZKNameInternal2, gZKTooltipSettings.displayTime);
}

void ZKTooltip::handleTimerMessage(ZKNameRef name, ZKParameter*)
{
    if (ZKNameIsEqualToCaseless(name, kZKNameInternal))
        return openTip();
    hide();
}

ZKThemeControlType ZKTooltip::getThemeControlType() const
{
    const ZKThemeControlType own = ZKObject::getThemeControlType();
    return own != ZKThemeControlType::None ? own : ZKThemeControlType::Tooltip;
}

// The theme's colours and font, or the engine's settings where it has none.
void ZKTooltip::chooseAppearance()
{
    const ZKThemeControlType type = getThemeControlType();
    if (!ZKMacGetThemeColor(type, 0, 0, ZKThemeColorKind::Background, m_background)) {
        ZKRef<ZKStringRef> name;
        if (!ZKDisplayConnection::parseColorWithName(gZKTooltipSettings.color, m_background, name))
            m_background = kZKColorWhite;
    }
    if (!ZKMacGetThemeColor(type, 0, 0, ZKThemeColorKind::Text, m_textColor))
        m_textColor = kFallbackText;
    if (m_tipFont)
        return;
    if (!ZKFontCreateThemeFont(type, 0, 0, m_tipFont)) {
        ZKRef<ZKNameRef> fontName;
        ZKNameCreate(gZKTooltipSettings.font, fontName.out());
        ZKFontCreate(fontName, 0, gZKTooltipSettings.textSize, m_tipFont);
    }
}

int32_t ZKTooltip::lineHeight() const
{
    return textHeight() + kLineGap;
}

int32_t ZKTooltip::textHeight() const
{
    return static_cast<int32_t>(ZKFontGetAscent(m_tipFont) + ZKFontGetDescent(m_tipFont));
}

// Wide enough for the longest line, and a line height for each line.
ZKRectangle ZKTooltip::measureTip() const
{
    int32_t width = 0;
    int32_t height = gZKAppearance.theme ? gZKAppearance.theme->getTooltipStartingHeight() : 0;
    uint32_t count = 0;
    const Ranges lines = linesOf(m_tip, count);
    for (uint32_t index = 0; index < count; ++index) {
        width = std::max(width, ZKFontMeasureTextRange(m_tipFont, m_tip, lines.get()[index]) + kSideMargins);
        height += lineHeight();
    }
    return ZKRectangleMake(0, 0, std::max(width, 1), std::max(height, 1));
}

void ZKTooltip::render(ZKGraphicsContext& context, const ZKRectangle&)
{
    if (!isOpen())
        return;
    const ZKRectangle frame = ZKRectangleMake(0, 0, m_rect.width, m_rect.height);
    ZKTheme* theme = gZKAppearance.theme;
    const bool themed = theme && theme->drawTooltipBackground(context, frame);
    if (!themed) {
        context.setForeground(m_background);
        context.fillRect(frame);
    }
    context.setForeground(m_textColor);
    uint32_t count = 0;
    const Ranges lines = linesOf(m_tip, count);
    int32_t baseline = textHeight();
    for (uint32_t index = 0; index < count; ++index, baseline += lineHeight())
        context.drawTextRange(kTextInset, static_cast<int16_t>(baseline), m_tip, lines.get()[index], m_tipFont);
    if (!themed)
        context.drawRect(frame);
}

void ZKTooltip::releaseTipFont()
{
    ZKFontRelease(std::exchange(m_tipFont, nullptr));
}
