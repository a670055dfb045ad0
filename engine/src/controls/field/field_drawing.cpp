// Drawing a field: its frame, its background, the rules under its lines, its visible paragraphs with their selection
// and found box, its grid lines, its shadow and its focus border.
#include "controls/field/field.h"

#include "controls/scrollbar/scrollbar.h"
#include "graphics/blend/ink.h"
#include "render/appearance_globals.h"
#include "render/bitmap_effects.h"
#include "render/graphics_context.h"
#include "render/pattern.h"
#include "render/theme.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"
#include "text/layout/paragraph_layout.h"
#include "text/text_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kOpaque = 255;
constexpr double kLevelsToAlpha = 2.55;
constexpr uint8_t kRuleDashes[] = {1, 1};
// The text area reaches this far into a frame that is not drawn.
constexpr int32_t kUnframedOutset = 2;
// The rules run past the text by the room the caret takes.
constexpr int32_t kRuleOverhang = 4;
// Grid lines stand one pixel left of where a column's text begins.
constexpr int32_t kGridInset = 3;
constexpr float kSpacesPerTab = 8;
constexpr float kHalf = 0.5f;
// A single line sits a little lower than the middle, by a quarter of how much its ascent exceeds its descent.
constexpr float kCentringBias = 0.25f;
// The theme frames only fields of the standard border.
constexpr uint8_t kThemedBorderWidth = 2;

// Each scrollbar that meets the dirty part of the field draws into it.
void drawScrollbars(ZKGraphicsContext& context, const ZKRectangle& dirty,
                    std::initializer_list<ZKScrollbar*> scrollbars)
{
    for (ZKScrollbar* scrollbar : scrollbars) {
        // A field without one of the scrollbars passes null here, and it is passed over.
        if (!scrollbar || !ZKRectangleIntersects(dirty, scrollbar->rect()))
            continue;
        // The saved state ends with each turn of the loop, so the clip of one scrollbar does not
        // cut off the next.
        ZKScopedGraphicsState state(context);
        const ZKRectangle area = ZKRectangleIntersect(dirty, scrollbar->rect());
        context.clipToRect(area);
        scrollbar->drawWithinDirtyRect(context, area);
    }
}

// An origin so far off that it could not be stored is first brought near, then by whole tiles.
int32_t nearOrigin(int32_t origin, uint32_t tile)
{
    // The result must fit the int16_t that setPatternOrigin casts it to. The remainder keeps its
    // sign, so a far negative origin stays negative. A tile of 0 would make the second remainder a
    // division by zero, so the first one is then returned as it is.
    constexpr int32_t kLargestOrigin = 32767;
    if (std::abs(origin) <= kLargestOrigin)
        return origin;
    origin %= kLargestOrigin;
    return tile != 0 ? origin % int32_t(tile) : origin;
}

} // namespace

// Isolated draws straight into the context, with no layer, opacity or ink of the field's own.
// AsSprite gets a layer and the effects, but leaves opacity and ink alone. The layout is settled
// before the first mark is made, because the frame, the text and the caret are all placed from it.
// What is drawn later lies on top.
void ZKField::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    bool hasLayer = false;
    if (how != ZKControlDrawing::Isolated) {
        if (how != ZKControlDrawing::AsSprite) {
            context.setOpacity(static_cast<uint8_t>(m_opacity * kLevelsToAlpha));
            context.setInk(m_ink);
        }
        if (m_effects) {
            // The negative inset grows the rectangle, so that the layer also has room for the
            // focus border around the field. When the context opens no layer, nothing is drawn.
            if (!context.beginLayerWithEffects(*m_effects, ZKRectangleInset(m_rect, -getFocusBorderWidth())))
                return;
        } else {
            // An ink other than SrcCopy forces a layer; otherwise the context decides whether it
            // needs one.
            const bool inked = how != ZKControlDrawing::AsSprite && m_ink != ZKInk::SrcCopy;
            context.beginLayer(inked ? ZKGLayerMaking::Always : ZKGLayerMaking::WhenNeeded);
        }
        hasLayer = true;
    }
    if (hasState(kZKMoveOrResizeStates))
        layoutScrollbars();
    // A reflow that was put off is done at the last moment, here. ensureLayout still follows, for
    // the case where none was pending.
    if (m_pendingReflow) {
        relayout(true);
        m_pendingReflow = false;
    }
    ensureLayout();
    {
        ZKScopedGraphicsState state(context);
        context.clipToRect(dirty);
        drawFrame(context);
    }
    // The old setting is kept and put back once the text and scrollbars are drawn, so the caller's
    // context does not keep this field's.
    const bool wasOpaque = context.changeOpaque(hasFlag(ZKObjectFlag::Opaque));
    drawText(context, dirty);
    {
        // The underline of the composition and the caret come after the text, so that the text and
        // its background do not cover them. Both are held inside the text area.
        ZKScopedGraphicsState state(context);
        context.clipToRect(ZKRectangleIntersect(dirty, getTextRect()));
        drawComposition(context);
        drawCaret(context);
    }
    drawScrollbars(context, dirty, {m_hScrollbar.get(), m_vScrollbar.get()});
    context.changeOpaque(wasOpaque);
    // The shadow and the focus border are drawn with full opacity and plain copying.
    context.setOpacity(kOpaque);
    context.setInk(ZKInk::SrcCopy);
    // The body casts the shadow: its strips fill the band that the offset took from the body, where strips cast by
    // the whole field would lie outside it and never show.
    if (hasFlag(ZKObjectFlag::Shadow))
        drawShadow(context, getBodyRect(), shadowOffset());
    if (getFocusBorderWidth() != 0)
        drawFocusBorder(context, dirty);
    if (hasLayer)
        context.endLayer();
}

void ZKField::drawFrame(ZKGraphicsContext& context)
{
    if (!hasFlag(ZKObjectFlag::ShowBorder) || borderWidth() == 0)
        return;
    // The frame lies outside the text area: with a border of 2, a text area 100 wide gives a frame
    // 104 wide.
    ZKRectangle frame = ZKRectangleInset(getTextRect(), -borderWidth());
    // The frame is stretched around the scrollbar, less the one pixel that the two share: a height
    // of 104 with a scrollbar of 16 becomes 119. A frame no larger than the scrollbar is left as
    // it is.
    if (hasFlag(ZKObjectFlag::HScrollbar) && frame.height > m_scrollbarWidth)
        frame.height = uint16_t(frame.height + m_scrollbarWidth - 1);
    if (hasFlag(ZKObjectFlag::VScrollbar) && frame.width > m_scrollbarWidth)
        frame.width = uint16_t(frame.width + m_scrollbarWidth - 1);
    if (!hasFlag(ZKObjectFlag::ThreeD)) {
        drawBorderOutline(context, frame, borderWidth());
        return;
    }
    // The sunken border is the fallback, both when the theme has no fitting frame and when its
    // drawing fails.
    if (!drawThemeFrame(context, frame))
        drawBorder(context, frame, ZKBorderStyle::Sunken, borderWidth());
}

// The native look draws the frame of a text field, or of a list box for a list field, when it has one.
bool ZKField::drawThemeFrame(ZKGraphicsContext& context, const ZKRectangle& frame)
{
    ZKTheme* theme = gZKAppearance.theme;
    // The theme must support the text field frame even for a list, since that is what a list falls
    // back on when there is no list box frame.
    if (!theme || borderWidth() != kThemedBorderWidth || !theme->isWidgetSupported(ZKWidgetType::TextFieldFrame))
        return false;
    ZKWidgetInfo info;
    info.type = isList() && theme->isWidgetSupported(ZKWidgetType::ListBoxFrame) ? ZKWidgetType::ListBoxFrame
                                                                                 : ZKWidgetType::TextFieldFrame;
    info.object = this;
    info.state = getWidgetState();
    return theme->drawWidget(context, info, frame);
}

// The bits add up, except that Disabled and Pressed exclude each other. Hover needs the mouse
// position inside the field and the field to be the mouse control, and is not shown while the
// field is selected.
uint32_t ZKField::getWidgetState() const
{
    uint32_t state = 0;
    const ZKPressedState pressed = getPressedState();
    if (pressed == ZKPressedState::Disabled)
        state |= kZKWidgetStateDisabled;
    else if (pressed == ZKPressedState::Pressed)
        state |= kZKWidgetStatePressed;
    if (!isSelected() && ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y) &&
        ZKControl::mouseControl() == this)
        state |= kZKWidgetStateHover;
    if (getFocusBorderWidth() != 0)
        state |= kZKWidgetStateFocused;
    if (isLocked())
        state |= kZKWidgetStateReadOnly;
    return state;
}

void ZKField::fillTextDrawing(ZKTextDrawing& drawing) const
{
    drawing.fieldRect = m_rect;
    drawing.isList = isList();
    const ZKRectangle textRect = getTextRect();
    // The hilite of a list line spans the whole text area, margins included; that of other text
    // spans only the layout width and starts at the text's left edge, so it scrolls sideways with
    // it.
    if (isList()) {
        drawing.hiliteLeft = textRect.x;
        drawing.hiliteWidth = textRect.width;
    } else {
        drawing.hiliteLeft = getTextLeft();
        drawing.hiliteWidth = getLayoutWidth();
    }
    // Without a fixed line height the two values keep their defaults.
    if (m_fixedLineHeight != 0) {
        drawing.fixedAscent = m_maxAscent;
        drawing.fixedDescent = m_maxDescent;
    }
    drawing.textStyle = getTextStyle();
    if (ZKStack* stack = getStack()) {
        const ZKLinkAttributes links = stack->getLinkAttributes();
        drawing.linkColor = links[ZKLinkColor::Normal].color;
        drawing.linkHiliteColor = links[ZKLinkColor::Hilite].color;
        drawing.linkVisitedColor = links[ZKLinkColor::Visited].color;
        drawing.underlineLinks = links.underline;
    }
    const ZKColor text = getEffectiveColor(ZKColorSlot::Foreground).color;
    const ZKColor hilite = getEffectiveColor(ZKColorSlot::Hilite).color;
    drawing.hasNativeSelection = gZKAppearance.theme != nullptr && !hasFlag(ZKFieldFlag::AutoArm);
    // Only the high byte of each channel is compared, so 0x1234 and 0x12FF count as the same.
    // Colours that differ only in the low byte would look alike on the screen.
    drawing.hiliteHidesText = (text.red >> 8) == (hilite.red >> 8) && (text.green >> 8) == (hilite.green >> 8) &&
                              (text.blue >> 8) == (hilite.blue >> 8);
}

void ZKField::drawText(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    const ZKRectangle textRect = getTextRect();
    const ZKRectangle grown =
        hasFlag(ZKObjectFlag::ShowBorder) ? textRect : ZKRectangleInset(textRect, -kUnframedOutset);
    const ZKRectangle area = ZKRectangleIntersect(grown, dirty);
    if (area.isEmpty())
        return;
    ZKScopedGraphicsState state(context);
    context.clipToRect(area);
    // The background is filled before the clip is narrowed to the margins below, or the margins
    // would stay unpainted.
    if (hasFlag(ZKObjectFlag::Opaque)) {
        setForegroundForDrawing(context, ZKColorSlot::Background);
        setPatternOrigin(context);
        context.fillRect(area);
    }
    // The text may reach 2 pixels into each side margin: a text area at x 10 with a left margin of
    // 8 clips at 16. Margins wider than the field give a width of 0, not a negative one.
    const int32_t clipLeft = textRect.x + m_margins.left - kUnframedOutset;
    const int32_t clipRight = textRect.right() - m_margins.right + kUnframedOutset;
    context.clipToRect(ZKRectangleMake(clipLeft, area.y, std::max(clipRight - clipLeft, 0), area.height));
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    // drawLineRules steps by the fixed line height, so a height of 0 must not get there: its loop
    // would never end. The rules come before the paragraphs, which are drawn over them.
    if (m_fixedLineHeight != 0 && (hasFlag(ZKFieldFlag::ShowLines) || hasState(kZKMoveOrResizeStates)))
        drawLineRules(context, area);

    ZKTextDrawing drawing;
    fillTextDrawing(drawing);
    const int32_t top = getTextTop();
    // Turns the top of the dirty area into a height within the text: area.y 120, top 100, margin 4
    // and scroll 50 give 66. Paragraphs above that are not visited.
    const int32_t first = area.y - top - m_margins.top + m_vScroll;
    int32_t lastBottom = top;
    int32_t lastHeight = 0;
    ZKParagraph* firstShown = m_paragraphs.atY(first);
    // The shift is worked out once, from the first paragraph shown, and moves all the paragraphs
    // drawn by the same amount.
    const int32_t shift = firstShown ? centringInButton(*firstShown) : 0;
    for (ZKParagraph* paragraph = firstShown; paragraph; paragraph = paragraph->next()) {
        const int32_t y = top + getParagraphY(*paragraph) + shift;
        if (y >= area.bottom())
            break;
        const int32_t height = paragraph->getHeight();
        ZKParagraphMarks marks;
        if (gZKInput.foundField == this && m_foundLength > 0) {
            // Marks are in the paragraph's own indices and are not clamped: text found at 10 with
            // length 5 becomes {-2, 3} in a paragraph that starts at 12.
            const int32_t start = m_paragraphs.startOf(*paragraph);
            marks.found = {m_foundStart - start, m_foundStart + m_foundLength - start};
        }
        fillCompositionMarks(*paragraph, marks);
        paragraph->draw(context, getTextLeft(), y, drawing, marks);
        lastBottom = y + height;
        lastHeight = height;
    }
    drawGrids(context, area, lastBottom, lastHeight);
}

// The background pattern scrolls with the text that lies on it.
void ZKField::setPatternOrigin(ZKGraphicsContext& context) const
{
    const ZKFillAttributes fill = context.getFillStyle();
    if (fill.style == ZKFillStyle::Solid || !fill.pattern)
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    ZKPatternGetDeviceSize(fill.pattern, width, height);
    // Scrolling down by 30 moves an origin of 0 to -30, in step with the text.
    const int32_t x = nearOrigin(fill.origin.x - m_hScroll, width);
    const int32_t y = nearOrigin(fill.origin.y - m_vScroll, height);
    context.setFillStyle(fill.style, fill.pattern, int16_t(x), int16_t(y));
}

// The entry of a combo box shows its text in the middle of its height.
int32_t ZKField::centringInButton(const ZKParagraph& first)
{
    if (!owner() || owner()->getType() != ZKObjectType::Button)
        return 0;
    // The first paragraph must have at least one line, as its front line is read below. For a
    // single line the leading is not counted, since it would push the glyphs off the middle.
    float total = float(m_paragraphs.height() - m_paragraphs.yOf(first));
    const bool singleLine = m_paragraphs.size() == 1 && first.getLineCount() == 1;
    const ZKLine& line = first.layout().lines().front();
    if (singleLine)
        total -= line.leading;
    const float room = float(getTextAreaHeight());
    // Text that fills the height or overflows it stays at the top, so its beginning is not pushed
    // out of place.
    if (total >= room)
        return 0;
    const float extra = singleLine ? (line.ascent - line.descent) * kCentringBias : 0;
    // With room 30, a line of total 14, ascent 11 and descent 3, half the spare room is 8 and the
    // bias 2, so the text moves down by 10.
    return int32_t((room - total) * kHalf + extra);
}

void ZKField::drawLineRules(ZKGraphicsContext& context, const ZKRectangle& area)
{
    ZKScopedGraphicsState state(context);
    context.setLineAttributes({1, ZKLineStyle::Dashed});
    context.setDashes(0, kRuleDashes);
    const ZKParagraph* first = m_paragraphs.first();
    // The first rule lies on the baseline of the first line, and the others follow from it.
    // Counting starts there and not at the dirty area, so that partial redraws put the rules in
    // the same places.
    const int32_t start = getTextTop() + m_maxAscent + (first ? getParagraphY(*first) : m_margins.top);
    const int32_t left = getTextLeft();
    const int32_t width = std::max(m_textWidth, getTextRect().width - m_margins.left - m_margins.right + kRuleOverhang);
    for (int32_t y = start; y < area.bottom(); y += m_fixedLineHeight) {
        if (y >= area.y)
            context.drawLine(left, y, left + width, y);
    }
}

void ZKField::drawGrids(ZKGraphicsContext& context, const ZKRectangle& area, int32_t lastBottom, int32_t lastHeight)
{
    const ZKRectangle textRect = getTextRect();
    setForegroundForDrawing(context, ZKColorSlot::Border);
    if (hasFlag(ZKFieldFlag::HGrid) && lastBottom < area.bottom()) {
        // The rows go on below the text at the height of the last paragraph drawn: a bottom of 60
        // and a height of 15 give lines at 74, 89 and so on. The step is at least 1, so the loop
        // moves on.
        const int32_t step = lastHeight != 0 ? lastHeight : std::max(m_fixedLineHeight, 1);
        for (int32_t y = lastBottom - 1 + step; y < area.bottom(); y += step)
            context.fillRect(ZKRectangleMake(textRect.x, y, textRect.width, 1));
    }
    if (hasFlag(ZKFieldFlag::VGrid) && lastBottom < area.bottom()) {
        // A copy, because the default stop is added to it when the field has none; m_tabStops
        // stays empty.
        std::vector<uint16_t> stops = m_tabStops;
        if (stops.empty())
            stops.push_back(uint16_t(std::max(std::lround(kSpacesPerTab * ZKParagraphSpaceWidth(*this)), 1L)));
        const int32_t origin = getBodyRect().x + borderWidth() + m_margins.left - m_hScroll - kGridInset;
        const size_t count = stops.size();
        // Past the last stop, the last gap repeats: stops 40 and 100 go on at 160 and 220. A
        // single stop repeats its own distance, so 50 is followed by 100 and 150.
        const int32_t interval = count == 1 ? stops[0] : stops[count - 1] - stops[count - 2];
        for (size_t index = 0;; index++) {
            // Two equal stops at the end leave a gap of 0. The columns would then never pass the
            // right edge, which is what otherwise ends this loop.
            if (index >= count && interval <= 0)
                break;
            const int32_t stop = index < count ? stops[index] : stops.back() + interval * int32_t(index + 1 - count);
            const int32_t x = origin + stop;
            if (x > textRect.right())
                break;
            // Columns scrolled off to the left are skipped, but still counted, since later ones
            // may be in view.
            if (x >= textRect.x)
                context.fillRect(ZKRectangleMake(x, area.y, 1, area.height));
        }
    }
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
}
