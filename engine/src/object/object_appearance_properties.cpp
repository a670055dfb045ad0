// The inherited properties: colours, patterns, text attributes and the theme.
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/object_defaults.h"
#include "stack/stack.h"
#include "support/numbers.h"
#include "support/text_bridge.h"

namespace {

// One line for each slot, of which the last may be empty too.
template <typename Format>
ZKStringRef listSlots(Format formatSlot)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateMutable(0, text.out());
    // The newline goes in front of each slot but the first, so the text has one newline fewer than
    // there are slots. Only a line's position tells which slot it belongs to, which is why a slot
    // without a value must still get its line.
    for (unsigned slot = 0; slot < kZKColorSlotCount; ++slot)
        ZKStringAppendFormat(text, slot == 0 ? "%@" : "\n%@", formatSlot(ZKColorSlot(slot)).get());
    text.transform(ZKStringCopyAndRelease);
    return text.release();
}

ZKStringRef listColors(const ZKObject& object, ZKPropertyForm form)
{
    const bool effective = form == ZKPropertyForm::Effective;
    return listSlots(
        [&](ZKColorSlot slot) { return ZKInterfaceNamedColorFormat(object.getColorProperty(slot, effective)); });
}

ZKStringRef listPatterns(const ZKObject& object, ZKPropertyForm form)
{
    const bool effective = form == ZKPropertyForm::Effective;
    return listSlots([&](ZKColorSlot slot) {
        std::optional<uint32_t> pattern = object.getPatternProperty(slot, effective);
        return ZKStringFromNative(pattern ? std::to_string(*pattern) : "");
    });
}

// A slot without a line counts as having an empty one.
std::vector<ZKRef<ZKStringRef>> linesForSlots(ZKStringRef text)
{
    std::vector<ZKRef<ZKStringRef>> lines = ZKStringPieces(text, '\n');
    // The resize works both ways: missing lines are filled in as empty and surplus ones are
    // dropped, so callers can index every slot without a check.
    lines.resize(kZKColorSlotCount, ZKRetain(kZKEmptyString));
    return lines;
}

} // namespace

ZKNamedColor ZKObject::getColorProperty(ZKColorSlot slot, bool effective) const
{
    if (effective)
        return getEffectiveColor(slot);
    return ownColor(slot) ? *ownColor(slot) : ZKNamedColorMakeEmpty();
}

// storeColor also drops the slot's pattern, whereas removeColor leaves a pattern where it is.
// Giving an empty colour to a slot that holds a pattern therefore keeps the pattern.
void ZKObject::setColorProperty(ZKExecutionContext&, ZKColorSlot slot, const ZKNamedColor& color)
{
    if (ZKNamedColorIsEmpty(color))
        removeColor(slot);
    else
        storeColor(slot, color);
    redrawIfControl();
    ownAppearanceChanged(ZKAppearanceChange::Paint);
}

uint32_t ZKObject::getPixelProperty(ZKColorSlot slot, bool effective) const
{
    return ZKColorToPixel(getColorProperty(slot, effective).color);
}

void ZKObject::setPixelProperty(ZKExecutionContext&, ZKColorSlot slot, std::optional<uint32_t> pixel)
{
    if (!pixel)
        return;
    storeColor(slot, {ZKColorFromPixel(*pixel)});
    redrawIfControl();
    ownAppearanceChanged(ZKAppearanceChange::Paint);
}

// With effective set, an object without a pattern asks its owner, and so on up the chain. A colour
// met on the way does not end this search, as it would in getColorOrPattern. Ids 137 to 299 are
// reported as 1 to 163, others unchanged.
std::optional<uint32_t> ZKObject::getPatternProperty(ZKColorSlot slot, bool effective) const
{
    if (std::optional<uint32_t> id = ownPatternId(slot))
        return ZKPatternNumberFromId(*id);
    return effective && m_owner ? m_owner->getPatternProperty(slot, effective) : std::nullopt;
}

void ZKObject::setPatternProperty(ZKExecutionContext&, ZKColorSlot slot, std::optional<uint32_t> pattern)
{
    // Number 4 is stored as id 140 and reads back as 4. From 136 up, a number is taken as the id
    // itself, so 200 is stored as 200 and reads back as 64. storePattern also clears the slot's
    // colour, while removePattern does not touch it.
    if (pattern)
        storePattern(slot, ZKPatternIdFromNumber(*pattern));
    else
        removePattern(slot);
    redrawIfControl();
    ownAppearanceChanged(ZKAppearanceChange::Paint);
}

// Old scripts set these; they have no effect and read as empty.
void ZKObject::getPenBack(ZKExecutionContext&, ZKValueRef&) {}

void ZKObject::setPenBack(ZKExecutionContext&, ZKValueRef) {}

void ZKObject::getPenPattern(ZKExecutionContext&, std::optional<uint32_t>& pattern)
{
    pattern.reset();
}

void ZKObject::getColors(ZKExecutionContext&, ZKStringRef& colors)
{
    colors = listColors(*this, ZKPropertyForm::Plain);
}

void ZKObject::getEffectiveColors(ZKExecutionContext&, ZKStringRef& colors)
{
    colors = listColors(*this, ZKPropertyForm::Effective);
}

void ZKObject::setColors(ZKExecutionContext& context, ZKStringRef colors)
{
    // A short list is padded with empty lines, and a line that parses to an empty colour removes
    // what its slot had. Nothing is rolled back on failure: slots before the bad line keep the
    // colours just given to them.
    std::vector<ZKRef<ZKStringRef>> lines = linesForSlots(colors);
    for (unsigned slot = 0; slot < kZKColorSlotCount; ++slot) {
        // After a line that is no colour, only the empty ones still count.
        ZKNamedColor color;
        if ((!context.hasFailed() || ZKStringIsEmpty(lines[slot])) &&
            ZKInterfaceNamedColorParse(context, lines[slot], color))
            setColorProperty(context, ZKColorSlot(slot), color);
    }
}

void ZKObject::getPatterns(ZKExecutionContext&, ZKStringRef& patterns)
{
    patterns = listPatterns(*this, ZKPropertyForm::Plain);
}

void ZKObject::getEffectivePatterns(ZKExecutionContext&, ZKStringRef& patterns)
{
    patterns = listPatterns(*this, ZKPropertyForm::Effective);
}

void ZKObject::setPatterns(ZKExecutionContext& context, ZKStringRef patterns)
{
    std::vector<ZKRef<ZKStringRef>> lines = linesForSlots(patterns);
    bool lastWasNumber = true;
    for (unsigned slot = 0; slot < kZKColorSlotCount; ++slot) {
        uint32_t pattern;
        // An empty line leaves its slot as it is, unlike in setColors, and skips the conversion,
        // so the flag keeps its value too. A line that is no number does not end the loop, and
        // later slots still get their patterns.
        if (!ZKStringIsEmpty(lines[slot]) && (lastWasNumber = ZKStringToUnsigned(lines[slot], pattern)))
            setPatternProperty(context, ZKColorSlot(slot), pattern);
    }
    context.check(lastWasNumber);
}

void ZKObject::fontAttributesChanged(bool force)
{
    // A closed stack passes the change on to those of its substacks that are open.
    if (!isOpen() && !(m_owner && is(ZKObjectType::Stack)))
        return;

    // This has to be read before recomputeFonts, which can give a font to a closed stack that had
    // none.
    bool holdsFont = isOpen() || m_font;
    // The owner's font is the one to inherit from, or null at the top of the chain. Callers pass
    // force when what they changed lies outside the font itself, such as the text height, because
    // a comparison of fonts could miss it.
    if (recomputeFonts(m_owner ? m_owner->m_font : nullptr, force ? ZKFontChange::Always : ZKFontChange::IfDifferent)) {
        inheritedPropertyChanged();
        redrawIfControl();
    }
    // A closed stack that had no font gives up the one it got for this pass; one that was there
    // before stays.
    if (!holdsFont)
        releaseFont();
}

void ZKObject::getOwnTextHeight(ZKExecutionContext&, std::optional<uint16_t>& height)
{
    // Zero stands for no own height. The argument is then not written, so it has to come in empty.
    if (m_textHeight != 0)
        height = m_textHeight;
}

void ZKObject::getEffectiveTextHeight(ZKExecutionContext&, uint16_t& height)
{
    height = getTextHeight();
}

void ZKObject::setTextHeight(ZKExecutionContext&, std::optional<uint16_t> height)
{
    m_textHeight = height.value_or(0);
    fontAttributesChanged(true);
    ownAppearanceChanged(ZKAppearanceChange::Font);
}

void ZKObject::getTextAlign(ZKExecutionContext&, std::optional<ZKTextAlign>& alignment)
{
    alignment = textAlign();
}

void ZKObject::setTextAlign(ZKExecutionContext&, std::optional<ZKTextAlign> alignment)
{
    // The old alignment is cleared before the new flag is set; the other way round, the clearing
    // would take the new one away again. No value means left.
    setFlag(ZKObjectFlag::Alignment, false);
    setFlag(alignment.value_or(ZKTextAlign::Left), true);
    redrawIfControl();
}

void ZKObject::getOwnTextFont(ZKExecutionContext&, ZKStringRef& font)
{
    if (hasFontFlag(ZKFontFlag::OwnName))
        font = ZKValueRetain(ZKNameGetString(m_textFont));
}

void ZKObject::getEffectiveTextFont(ZKExecutionContext&, ZKStringRef& font)
{
    font = ZKValueRetain(ZKNameGetString(getTextFont()));
}

void ZKObject::setTextFont(ZKExecutionContext&, ZKStringRef font)
{
    // What follows a comma once named a language.
    std::vector<ZKRef<ZKStringRef>> pieces = ZKStringPieces(font ? font : kZKEmptyString, ',');
    // For "Helvetica,en" only "Helvetica" is kept. The flag says which attribute is meant, and the
    // two zeros merely fill the places of size and style. The test for no pieces is needed because
    // front() on an empty vector is undefined.
    setFontAttributes(ZKFontFlag::OwnName, ZKNameFromString(pieces.empty() ? kZKEmptyString : pieces.front().get()), 0,
                      0);
    fontAttributesChanged(false);
    ownAppearanceChanged(ZKAppearanceChange::Font);
}

void ZKObject::getOwnTextSize(ZKExecutionContext&, std::optional<uint16_t>& size)
{
    if (hasFontFlag(ZKFontFlag::OwnSize))
        size = m_textSize;
}

void ZKObject::getEffectiveTextSize(ZKExecutionContext&, uint16_t& size)
{
    size = getTextSize();
}

void ZKObject::setTextSize(ZKExecutionContext&, std::optional<uint16_t> size)
{
    setFontAttributes(ZKFontFlag::OwnSize, nullptr, size.value_or(0), 0);
    // A new size cancels the object's own text height, and the exchange does so before the fonts
    // are recomputed. The recompute is forced only if there was a height to cancel: 20 gives true,
    // 0 gives false.
    fontAttributesChanged(std::exchange(m_textHeight, 0) != 0);
    ownAppearanceChanged(ZKAppearanceChange::Font);
}

void ZKObject::getOwnTextStyle(ZKExecutionContext&, ZKTextStyle& style)
{
    style.word = hasFontFlag(ZKFontFlag::OwnStyle) ? m_textStyle : 0;
}

void ZKObject::getEffectiveTextStyle(ZKExecutionContext&, ZKTextStyle& style)
{
    style.word = getTextStyle();
}

void ZKObject::setTextStyle(ZKExecutionContext&, const ZKTextStyle& style)
{
    // An underline or a box changes the look but not the font.
    uint16_t before = getTextStyle();
    setFontAttributes(ZKFontFlag::OwnStyle, nullptr, 0, style.word);
    // The effective styles are compared, not the own ones, so replacing an inherited style by an
    // equal own one forces nothing.
    fontAttributesChanged(getTextStyle() != before);
    ownAppearanceChanged(ZKAppearanceChange::Font);
}

void ZKObject::getTextStyleElement(ZKExecutionContext& context, ZKNameRef element, bool& on)
{
    ZKTextStyleToken token;
    if (context.check(ZKTextStyleParseToken(ZKNameGetString(element), token)))
        on = hasFontFlag(ZKFontFlag::OwnStyle) && ZKTextStyleHasToken(m_textStyle, token);
}

void ZKObject::setTextStyleElement(ZKExecutionContext& context, ZKNameRef element, bool on)
{
    ZKTextStyleToken token;
    if (!context.check(ZKTextStyleParseToken(ZKNameGetString(element), token)))
        return;
    // Without an own style the change starts from plain, not from the inherited style: if the
    // owner is bold and italic is switched on here, the object becomes italic only.
    ZKTextStyle style{hasFontFlag(ZKFontFlag::OwnStyle) ? m_textStyle : kZKTextStylePlain};
    ZKTextStyleSetToken(style.word, token, on);
    setTextStyle(context, style);
}

void ZKObject::getEncoding(ZKExecutionContext&, ZKTextEncodingKind& encoding)
{
    encoding = hasFontFlag(ZKFontFlag::UnicodeText) ? ZKTextEncodingKind::Unicode : ZKTextEncodingKind::Native;
}

void ZKObject::getTheme(ZKExecutionContext&, ZKObjectTheme& theme)
{
    theme = m_theme;
}

void ZKObject::getEffectiveThemeProperty(ZKExecutionContext&, ZKObjectTheme& theme)
{
    theme = getEffectiveTheme();
}

void ZKObject::setTheme(ZKExecutionContext&, ZKObjectTheme theme)
{
    m_theme = theme;
    fontAttributesChanged(true);
    ownAppearanceChanged(ZKAppearanceChange::Font);
}

void ZKObject::getThemeClass(ZKExecutionContext&, ZKThemeControlType& type)
{
    type = m_themeClass;
}

void ZKObject::getEffectiveThemeClass(ZKExecutionContext&, ZKThemeControlType& type)
{
    type = getThemeControlType();
}

void ZKObject::setThemeClass(ZKExecutionContext&, ZKThemeControlType type)
{
    // There is no redraw here because fontAttributesChanged does it when recomputeFonts reports a
    // change. An object that is closed, unless it is a stack with an owner, just stores the value.
    m_themeClass = type;
    fontAttributesChanged(true);
}
