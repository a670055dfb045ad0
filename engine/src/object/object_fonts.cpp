// An object's text attributes, the font that they come to, and the state in which the theme sees the object.
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "render/theme_style.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <cmath>

namespace {

ZKFont* createOwnFont(const ZKObject& object, const ZKFont* ownerFont)
{
    ZKFontAttributes attributes = object.getFontAttributes();
    if (ZKNameIsEqualToCaseless(attributes.name, kZKNameDefaultFont))
        attributes.name = ZKMacGetThemeFont(object.getThemeControlType(), object.getThemeState()).name;
    uint32_t style = ZKFontStyleFromTextStyle(attributes.style);
    if (ZKFontIsPrinterFont(ownerFont))
        style |= kZKFontStylePrinterMetrics;

    ZKFont* font = nullptr;
    ZKFontCreate(attributes.name, style, attributes.size, font);
    return font;
}

} // namespace

ZKFontAttributes ZKObject::getFontAttributes() const
{
    ZKThemeFont themeFont = ZKMacGetThemeFont(getThemeControlType(), getThemeState());
    ZKFontAttributes font{themeFont.name, themeFont.size, kZKTextStylePlain};
    auto inherit = [&](const ZKObject* object) {
        for (; object; object = object->m_owner) {
            ZKBits found(object->m_fontFlags & kZKOwnFontFlags.mask & ~font.explicitMembers);
            if (found.contains(ZKFontFlag::OwnName))
                font.name = object->m_textFont;
            if (found.contains(ZKFontFlag::OwnSize))
                font.size = object->m_textSize;
            if (found.contains(ZKFontFlag::OwnStyle))
                font.style = object->m_textStyle;
            font.explicitMembers |= found.mask;
        }
    };

    inherit(this);
    if (!m_owner && this != gZKDispatch)
        inherit(gZKStacks.defaultStack);
    return font;
}

uint16_t ZKObject::getTextHeight() const
{
    return m_textHeight != 0 ? m_textHeight : getTextSize() * 4 / 3;
}

ZKTextAlign ZKObject::textAlign() const
{
    return static_cast<ZKTextAlign>(m_flags & ZKBits(ZKObjectFlag::Alignment).mask);
}

void ZKObject::setFontAttributes(ZKBits members, ZKNameRef name, uint16_t size, uint16_t style)
{
    if (members.contains(ZKFontFlag::OwnName)) {
        m_textFont.assign(name);
        setFontFlag(ZKFontFlag::OwnName, name && !ZKNameIsEmpty(name));
    }
    if (members.contains(ZKFontFlag::OwnSize)) {
        m_textSize = size;
        setFontFlag(ZKFontFlag::OwnSize, size != 0);
    }
    if (members.contains(ZKFontFlag::OwnStyle)) {
        m_textStyle = style;
        setFontFlag(ZKFontFlag::OwnStyle, style != 0);
    }
}

// A native theme gives each kind of control a font of its own.
bool ZKObject::inheritsParentFont() const
{
    return !hasFontAttributes() && m_theme == ZKObjectTheme::Inherit && getEffectiveTheme() == ZKObjectTheme::Legacy;
}

bool ZKObject::recomputeFontsIfNeeded(bool inheritOnly)
{
    bool needsOwnFont = !inheritsParentFont();
    if (m_font)
        return needsOwnFont || (m_owner && m_owner->m_font && m_owner->recomputeFontsIfNeeded(true));
    if (is(ZKObjectType::Image))
        return false;
    if (needsOwnFont) {
        m_font = createOwnFont(*this, m_owner ? m_owner->m_font : nullptr);
        return true;
    }

    m_font = m_owner ? m_owner->copyFont() : nullptr;
    if (!m_font && !inheritOnly)
        ZKFontCreateThemeFont(getThemeControlType(), getThemePart(), getThemeState(), m_font);
    return false;
}

bool ZKObject::recomputeFonts(ZKFont* parentFont, ZKFontChange change)
{
    ZKOwnedFont previous = ZKOwnedFont::adopt(std::exchange(m_font, nullptr));
    if (parentFont && inheritsParentFont())
        m_font = ZKFontRetain(parentFont);
    else
        recomputeFontsIfNeeded();
    return change == ZKFontChange::Always || m_font != previous.get();
}

void ZKObject::releaseFont()
{
    if (m_font)
        ZKFontRelease(std::exchange(m_font, nullptr));
}

ZKFont* ZKObject::copyFont()
{
    if (m_font)
        return ZKFontRetain(m_font);
    recomputeFontsIfNeeded();
    return std::exchange(m_font, nullptr);
}

// The ascent and descent are rounded out, so that the rectangle holds what the font can draw.
ZKRectangle ZKObject::measureText(ZKStringRef text)
{
    ZKOwnedFont font = ZKOwnedFont::adopt(copyFont());
    const auto ascent = static_cast<int32_t>(std::ceil(ZKFontGetAscent(font.get())));
    const auto descent = static_cast<int32_t>(std::ceil(ZKFontGetDescent(font.get())));
    const ZKStack* stack = getStack();
    const ZKGAffineTransform transform = stack ? stack->getDeviceTransform() : ZKGAffineTransform{};
    const int32_t width = ZKStringIsEmpty(text) ? 0 : ZKFontMeasureText(font.get(), text, transform);
    return ZKRectangleMake(0, -ascent, width, ascent + descent);
}

ZKObjectTheme ZKObject::getEffectiveTheme() const
{
    for (const ZKObject* object = this; object; object = object->m_owner) {
        if (object->m_theme != ZKObjectTheme::Inherit)
            return object->m_theme;
    }
    return ZKObjectTheme::Native;
}

uint32_t ZKObject::getThemeState() const
{
    uint32_t state = 0;
    if (isDisabled())
        state |= kZKThemeStateDisabled;
    if (getEffectiveTheme() == ZKObjectTheme::Legacy)
        state |= kZKThemeStateLegacy;

    ZKStack* stack = getStack();
    if (!stack || !stack->currentCard())
        return state;
    if (stack->isActive())
        state |= kZKThemeStateWindowActive;
    if (stack == gZKStacks.mouseStack && ZKRectangleContainsPoint(m_rect, gZKInput.mouse.x, gZKInput.mouse.y))
        state |= kZKThemeStateMouseOver;
    if (stack == gZKStacks.mouseStack && ZKCard::getGlobalMouseControl() == this)
        state |= kZKThemeStateMouseFocus;
    return state;
}
