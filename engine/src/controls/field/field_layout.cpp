// Where a field's text goes, how it is laid out and scrolled, and what its paragraphs inherit from it.
#include "controls/field/field.h"

#include "controls/scrollbar/scrollbar.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "render/theme_style.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"
#include "support/names.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The text area is wider and higher than the inside of the border by the room that the focus border takes; these
// are what the field's own geometry has always reckoned with.
constexpr int32_t kTextLeftInset = 2;
constexpr int32_t kTextTopInset = 6;
constexpr int32_t kBorderAllowance = 4;
constexpr int32_t kScrollWidthAllowance = 4;
constexpr int32_t kScrollHeightAllowance = 12;
constexpr int32_t kLargestExtent = 65534;
// The scrollbar's range leaves out this much of the text's width.
constexpr int32_t kScrollbarWidthAllowance = 8;
// A field whose scrollbar width is one of these takes the thickness its scrollbars already have.
constexpr uint16_t kPlatformScrollbarWidths[] = {16, 20};

bool isPlatformScrollbarWidth(uint16_t width)
{
    return std::ranges::find(kPlatformScrollbarWidths, width) != std::end(kPlatformScrollbarWidths);
}

// With thumbsOnly the range, thumb size and line step that the bar already has stay in force, so a
// caller whose text or visible size has changed must pass false.
void configureScrollbar(ZKScrollbar& scrollbar, bool thumbsOnly, int32_t position, int32_t thumbSize,
                        double lineIncrement, int32_t total)
{
    if (thumbsOnly)
        scrollbar.setThumbPosition(position);
    else {
        scrollbar.configure(position, thumbSize, lineIncrement, total);
        scrollbar.redraw();
    }
}

// A length outside 1 to 65534 counts as no room at all: -3 and 70000 both come back as 0, not as
// the nearest bound.
int32_t withinExtent(int32_t value)
{
    return value >= 1 && value <= kLargestExtent ? value : 0;
}

} // namespace

// The text host

ZKTextDefaults ZKField::textDefaults() const
{
    ZKTextDefaults defaults;
    defaults.font = isOpen() ? font() : nullptr;
    defaults.layoutWidth = getLayoutWidth();
    defaults.fixedLineHeight = m_fixedLineHeight;
    defaults.firstIndent = m_firstIndent;
    defaults.leftMargin = m_margins.left;
    defaults.align = textAlign();
    defaults.direction = m_textDirection;
    defaults.hGrid = hasFlag(ZKFieldFlag::HGrid);
    defaults.vGrid = hasFlag(ZKFieldFlag::VGrid);
    defaults.dontWrap = hasFlag(ZKFieldFlag::DontWrap);
    defaults.movesCaretVisually = isCursorMovementVisual();
    defaults.tabStops = m_tabStops;
    defaults.tabAlignments = m_tabAlignments;
    return defaults;
}

ZKTextFont ZKField::effectiveTextFont() const
{
    const ZKFontAttributes font = getFontAttributes();
    return {font.name, font.size, font.style};
}

// Text is black, and borders are drawn in it, unless the field or an owner says otherwise.
ZKColor ZKField::effectiveTextColor() const
{
    const std::optional<uint32_t> pixel = getEffectiveColorValue(ZKColorSlot::Foreground);
    return pixel ? ZKColorFromPixel(*pixel) : kZKColorBlack;
}

ZKColor ZKField::effectiveBorderColor() const
{
    const std::optional<uint32_t> pixel = getEffectiveColorValue(ZKColorSlot::Border);
    return pixel ? ZKColorFromPixel(*pixel) : kZKColorBlack;
}

ZKGAffineTransform ZKField::textTransform() const
{
    // A field that is not in a stack has no device to ask, so it answers with a
    // default-constructed transform.
    ZKStack* stack = getStack();
    return stack ? stack->getDeviceTransform() : ZKGAffineTransform{};
}

// The field finds its paragraphs by position in the list each time and keeps no pointer to one, so there is nothing
// to forget.
void ZKField::forgetParagraph(const ZKParagraph&) {}

void ZKField::setTextPaint(ZKGraphicsContext& context, ZKTextPaint paint) const
{
    // Selected text is drawn in the field's background colour, unless the native look has a colour of its own for it.
    if (paint == ZKTextPaint::SelectedText && !gZKAppearance.theme) {
        setForegroundForDrawing(context, ZKColorSlot::Background);
        return;
    }
    // The paint's numeric value picks the slot, so this array must keep the order of ZKTextPaint
    // and needs an entry for each of its values.
    static constexpr ZKColorSlot kSlots[] = {ZKColorSlot::Foreground, ZKColorSlot::Background,
                                             ZKColorSlot::SelectedText, ZKColorSlot::Hilite, ZKColorSlot::Border};
    setForegroundForDrawing(context, kSlots[static_cast<size_t>(paint)]);
}

void ZKField::drawThreeDBox(ZKGraphicsContext& context, const ZKRectangle& rect) const
{
    drawBorder(context, rect, ZKBorderStyle::Raised, borderWidth());
    // Drawing the border may leave another colour in the context; setting the foreground here
    // means that text drawn next gets the text colour.
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
}

void ZKField::drawHiliteBorder(ZKGraphicsContext& context, const ZKRectangle& rect) const
{
    if (isList() && hasFlag(ZKFieldFlag::ThreeDHilite)) {
        drawBorder(context, rect, ZKBorderStyle::Raised, borderWidth());
        setForegroundForDrawing(context, ZKColorSlot::Foreground);
    }
}

// Geometry of the text area

int32_t ZKField::getTextLeft() const
{
    // Margin and scroll are both part of this result. With the body at x 10, a border of 2, a left
    // margin of 8 and a scroll of 30, the text starts at 10 + 2 + 8 - 30 - 2 = -12.
    return getBodyRect().x + borderWidth() + m_margins.left - m_hScroll - kTextLeftInset;
}

int32_t ZKField::getTextTop() const
{
    // Unlike the left edge, this leaves out the top margin and the vertical scroll: getParagraphY
    // adds them, and the place of a line is the sum of the two. Adding them here as well would
    // count them twice.
    return getBodyRect().y + borderWidth() - kTextTopInset;
}

int32_t ZKField::getContentWidth() const
{
    // A field 200 wide with a border of 2 and a 16 wide vertical scrollbar gives 200 + 4 - 4 - 16
    // = 184. Without a border the allowance is not added.
    int32_t width = m_rect.width;
    if (borderWidth() != 0)
        width += kBorderAllowance - 2 * borderWidth();
    if (hasFlag(ZKObjectFlag::Shadow))
        width -= std::abs(shadowOffset());
    if (hasFlag(ZKObjectFlag::VScrollbar))
        width -= m_scrollbarWidth;
    return withinExtent(width);
}

int32_t ZKField::getLayoutWidth() const
{
    // Margins wider than the content would give zero or less; the text is then laid out at a width
    // of 1.
    return std::max(getContentWidth() - m_margins.left - m_margins.right, 1);
}

int32_t ZKField::getTextAreaHeight() const
{
    int32_t height = m_rect.height - 2 * borderWidth();
    if (hasFlag(ZKObjectFlag::Shadow))
        height -= std::abs(shadowOffset());
    if (hasFlag(ZKObjectFlag::HScrollbar))
        height -= m_scrollbarWidth;
    return withinExtent(height);
}

// A shadow takes a band of the field: below and right of the body, or above and left of it for a negative offset.
ZKRectangle ZKField::getBodyRect() const
{
    ZKRectangle body = m_rect;
    const ZKRectangle inside = ZKRectangleInset(m_rect, borderWidth());
    const int32_t offset = shadowOffset();
    const int32_t band = std::abs(offset);
    // A shadow as thick as the inside of the border, or thicker, would leave no body, so the body
    // then keeps the whole rectangle. Otherwise an offset of -5 on a field 100 wide at x 0 gives a
    // body 95 wide at x 5, and an offset of 5 leaves it at x 0.
    if (hasFlag(ZKObjectFlag::Shadow) && band > 0 && band < inside.width && band < inside.height) {
        body.width = uint16_t(body.width - band);
        body.height = uint16_t(body.height - band);
        if (offset < 0) {
            body.x = int16_t(body.x + band);
            body.y = int16_t(body.y + band);
        }
    }
    return body;
}

ZKRectangle ZKField::getTextRect() const
{
    ZKRectangle rect = ZKRectangleInset(getBodyRect(), borderWidth());
    // The 1 is given back because layoutScrollbars lets a bar overlap the innermost pixel of the
    // border. A bar that would not fit is ignored, which keeps the unsigned height from wrapping.
    if (hasFlag(ZKObjectFlag::HScrollbar) && m_scrollbarWidth < rect.height)
        rect.height = uint16_t(rect.height + 1 - m_scrollbarWidth);
    if (hasFlag(ZKObjectFlag::VScrollbar) && m_scrollbarWidth < rect.width)
        rect.width = uint16_t(rect.width + 1 - m_scrollbarWidth);
    return rect;
}

ZKRectangle ZKField::getVisibleTextRect() const
{
    ZKRectangle rect = getTextRect();
    if (borderWidth() == 0) {
        rect.width = uint16_t(std::max(rect.width - 1, 0));
        rect.height = uint16_t(std::max(rect.height - 1, 0));
    } else if (borderWidth() > 1 && !hasFlag(ZKObjectFlag::ShowBorder)) {
        // The origin moves out by 2, so adding 2 leaves the far edge where it was, against the
        // scrollbar, while adding 4 pushes a free edge out by 2 as well.
        const int32_t right = hasFlag(ZKObjectFlag::VScrollbar) ? 2 : 4;
        const int32_t bottom = hasFlag(ZKObjectFlag::HScrollbar) ? 2 : 4;
        rect = ZKRectangleMake(rect.x - 2, rect.y - 2, rect.width + right, rect.height + bottom);
    }
    return rect;
}

// Layout

void ZKField::relayout(bool force)
{
    if (!isOpen())
        return;
    m_fixedLineHeight = hasFlag(ZKFieldFlag::FixedLineHeight) ? getTextHeight() : 0;
    if (force)
        m_paragraphs.invalidateLayout();
    const ZKTextMetrics metrics = m_paragraphs.metrics();
    m_textWidth = metrics.width;
    m_maxDescent = metrics.descent;
    // With fixed lines the ascent is what the descent leaves of the line: a height of 16 and a
    // descent of 4 give 12.
    m_maxAscent = m_fixedLineHeight != 0 ? m_fixedLineHeight - metrics.descent : metrics.ascent;
    m_textHeight = m_paragraphs.height();
    // This must be cleared before the scrollbars are updated: that goes through setHScroll and
    // setVScroll, which call ensureLayout, and a field still marked stale would come straight back
    // here.
    m_layoutStale = false;
    updateScrollbars(false);
    // The last click was made on the old layout, so it no longer counts as a click in this field.
    // A caller that knows the characters have not moved has to save and restore clickField, as
    // changeLinkBlocks does.
    if (gZKInput.clickField == this)
        gZKInput.clickField = nullptr;
}

void ZKField::ensureLayout()
{
    if (isOpen() && (m_layoutStale || m_paragraphs.needsLayout()))
        relayout(false);
}

void ZKField::textChangedLayout()
{
    // Nothing is laid out yet, so several edits in a row cost one layout, done when something next
    // calls ensureLayout.
    m_layoutStale = true;
    if (isOpen())
        invalidateAll();
}

void ZKField::reflow()
{
    // The scroll is zeroed directly, without the redraw, the listener mark or the scrollbarDrag
    // message that setHScroll and setVScroll bring. The thumbs do not move either until
    // updateScrollbars runs.
    m_hScroll = 0;
    m_vScroll = 0;
}

int32_t ZKField::getParagraphY(const ZKParagraph& paragraph)
{
    ensureLayout();
    // The result is relative to getTextTop and becomes negative for a paragraph scrolled off the
    // top. Asking for it can lay the field out, and so can change the scroll and the last click.
    return m_margins.top - m_vScroll + m_paragraphs.yOf(paragraph);
}

void ZKField::relayoutKeepingScroll()
{
    if (!isOpen())
        return;
    // Both values are saved first because the relayout may already pull the scroll back to fit the
    // new text. Since setHScroll and setVScroll take a distance, the scroll is zeroed before the
    // saved values are passed, which makes them positions again, held to the new limits.
    const int32_t h = m_hScroll;
    const int32_t v = m_vScroll;
    relayout(true);
    reflow();
    setHScroll(h, ZKScrollRedraw::LeftToCaller);
    setVScroll(v, ZKScrollRedraw::LeftToCaller);
    updateScrollbars(false);
    invalidateAll();
}

void ZKField::relayoutInPlace()
{
    if (!isOpen())
        return;
    relayout(false);
    // A distance of 0 moves nothing by itself but pulls back a scroll that now lies past the end
    // of the text. updateScrollbars does this too, but just for a direction that has a scrollbar.
    setHScroll(0, ZKScrollRedraw::LeftToCaller);
    setVScroll(0, ZKScrollRedraw::LeftToCaller);
    updateScrollbars(false);
    invalidateAll();
}

void ZKField::relayoutToTop()
{
    if (!isOpen())
        return;
    relayout(true);
    reflow();
    updateScrollbars(false);
    invalidateAll();
}

// Scrolling

bool ZKField::setHScroll(int32_t delta, ZKScrollRedraw redraw)
{
    ensureLayout();
    const int32_t old = m_hScroll;
    const int32_t limit = m_margins.left + m_margins.right + m_textWidth - kScrollWidthAllowance;
    const int32_t visible = getVisibleTextRect().width;
    int32_t scroll = m_hScroll + delta;
    // With margins of 8 and 8 and a text width of 300 the limit is 312; if 200 is visible, the
    // scroll stops at 112. Text narrower than the visible width goes back to 0.
    scroll = scroll < 0 || limit < visible ? 0 : std::min(scroll, limit - visible);
    if (scroll == old)
        return true;
    m_hScroll = scroll;
    if (redraw == ZKScrollRedraw::Now && isOpen())
        invalidateAll();
    markForListeners();
    // The message goes out after the new scroll is stored, so a handler sees the new value. It is
    // sent for LeftToCaller too, which holds back just the redraw.
    sendMessageWithInteger(kZKNameScrollbarDrag, m_hScroll);
    return false;
}

bool ZKField::setVScroll(int32_t delta, ZKScrollRedraw redraw)
{
    ensureLayout();
    const int32_t old = m_vScroll;
    const int32_t limit = m_margins.top + m_margins.bottom + m_textHeight - kScrollHeightAllowance;
    const int32_t visible = getVisibleTextRect().height;
    int32_t scroll = m_vScroll + delta;
    // With margins of 8 and 8, a text height of 400 and 100 visible, the limit is 404, so a
    // distance of 500 from the top ends at 304.
    scroll = scroll < 0 || limit < visible ? 0 : std::min(scroll, limit - visible);
    if (scroll == old)
        return true;
    m_vScroll = scroll;
    if (redraw == ZKScrollRedraw::Now && isOpen())
        invalidateAll();
    markForListeners();
    sendMessageWithInteger(kZKNameScrollbarDrag, m_vScroll);
    return false;
}

bool ZKField::hScroll(int32_t delta)
{
    // The answer of setHScroll is dropped: this reports true whether or not the text moved.
    setHScroll(delta, ZKScrollRedraw::Now);
    return true;
}

bool ZKField::vScroll(int32_t delta)
{
    setVScroll(delta, ZKScrollRedraw::Now);
    return true;
}

// Every movement of a scrollbar's thumb reaches scripts as "scrollbarDrag" sent to the field by the scroll itself.
void ZKField::readScrollbars()
{
    // The thumb gives a position, so the present scroll is taken off to make the distance that
    // setHScroll expects.
    if (m_hScrollbar)
        setHScroll(static_cast<int32_t>(m_hScrollbar->getThumbPosition()) - m_hScroll, ZKScrollRedraw::Now);
    if (m_vScrollbar)
        setVScroll(static_cast<int32_t>(m_vScrollbar->getThumbPosition()) - m_vScroll, ZKScrollRedraw::Now);
}

namespace {

int32_t shrinkBy(int32_t length, int32_t amount)
{
    return amount < length ? length - amount : 0;
}

uint16_t fitLength(int32_t length)
{
    // Rectangle lengths are 16 bits and unsigned; without the clamp a length of 65540 would wrap
    // round to 4.
    return static_cast<uint16_t>(std::clamp<int32_t>(length, 0, UINT16_MAX));
}

} // namespace

void ZKField::layoutScrollbars()
{
    if (!m_hScrollbar && !m_vScrollbar)
        return;
    for (ZKScrollbar* scrollbar : {m_hScrollbar.get(), m_vScrollbar.get()}) {
        if (!scrollbar)
            continue;
        const ZKRectangle& bar = scrollbar->rect();
        const uint16_t thickness = scrollbar == m_hScrollbar.get() ? bar.height : bar.width;
        // Both widths must be platform widths for the bar's own to win: a field set to 16 whose
        // bar is 20 thick becomes 20, while a field set to 12 keeps 12.
        if (isPlatformScrollbarWidth(m_scrollbarWidth) && isPlatformScrollbarWidth(thickness))
            m_scrollbarWidth = thickness;
        // The width is read before the border changes, so that a change of look and back gives the bars their
        // old width again.
        scrollbar->setBorderWidth(gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 ? 0 : kZKScrollbarBorderWidth);
    }
    // One pixel less than the border, so that the bars lie over its innermost pixel. getTextRect
    // counts on this overlap.
    const int32_t inset = m_borderWidth == 0 ? 0 : m_borderWidth - 1;
    const ZKRectangle area = ZKRectangleInset(m_rect, inset);
    const int32_t width = m_scrollbarWidth;
    const bool shadow = hasFlag(ZKObjectFlag::Shadow);
    const int32_t offset = shadowOffset();
    if (m_hScrollbar) {
        int32_t x = area.x;
        int32_t y = area.y + area.height - width;
        int32_t length = area.width;
        if (shadow) {
            // The bar follows the body: a shadow above and left (-5) moves it 5 to the right, one
            // below and right (5) moves it 5 up. Either way it is 5 shorter.
            offset <= 0 ? x -= offset : y -= offset;
            length = shrinkBy(length, std::abs(offset));
        }
        // The bars share one pixel column at the corner: in an area 200 wide with bars of 16, this
        // one covers 0 to 184 and the vertical one starts at 184.
        if (m_vScrollbar)
            length = shrinkBy(length, width - 1);
        m_hScrollbar->setRect(
            {static_cast<int16_t>(x), static_cast<int16_t>(y), fitLength(length), static_cast<uint16_t>(width)});
    }
    if (m_vScrollbar) {
        int32_t x = area.x + area.width - width;
        int32_t y = area.y;
        int32_t length = area.height;
        if (shadow) {
            offset <= 0 ? y -= offset : x -= offset;
            length = shrinkBy(length, std::abs(offset));
        }
        if (m_hScrollbar)
            length = shrinkBy(length, width - 1);
        m_vScrollbar->setRect(
            {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width), fitLength(length)});
    }
    updateScrollbars(false);
}

// Sets the scrollbars from the scroll and the size of the text; with thumbsOnly only the thumbs move.
void ZKField::updateScrollbars(bool thumbsOnly)
{
    if (!m_hScrollbar && !m_vScrollbar)
        return;
    const double lineIncrement = getTextHeight();
    const ZKRectangle visible = getVisibleTextRect();
    if (m_hScrollbar) {
        // Pulls the scroll back within the text before it is read for the thumb below. It may also
        // lay the field out, so m_textWidth must be read after it.
        setHScroll(0, ZKScrollRedraw::Now);
        const int32_t total = std::max(0, m_margins.left + m_margins.right + m_textWidth - kScrollbarWidthAllowance);
        const bool fits = visible.width > total;
        // When the text fits, the thumb is as long as the whole range and the line step is 0,
        // which leaves the bar nothing to scroll.
        configureScrollbar(*m_hScrollbar, thumbsOnly, fits ? 0 : m_hScroll, fits ? total : visible.width,
                           fits ? 0 : lineIncrement, total);
    }
    if (m_vScrollbar) {
        setVScroll(0, ZKScrollRedraw::Now);
        const int32_t total = std::max(0, m_textHeight + m_margins.top + m_margins.bottom - kScrollHeightAllowance);
        const bool fits = visible.height >= total;
        configureScrollbar(*m_vScrollbar, thumbsOnly, fits ? 0 : m_vScroll, fits ? total : visible.height,
                           fits ? 0 : lineIncrement, total);
    }
}

void ZKField::releaseScrollbar(ZKScrollbar* scrollbar)
{
    removeReferenceTo(scrollbar);
}

void ZKField::setRect(const ZKRectangle& rect)
{
    const bool widthChanged = rect.width != m_rect.width;
    ZKControl::setRect(rect);
    layoutScrollbars();
    // Lines break by width, so a change of height alone leaves the layout valid and just places
    // the scrollbars anew. During a resize the field also notes that a reflow is still owed.
    if (widthChanged) {
        m_layoutStale = true;
        if (hasState(kZKResizingStates))
            m_pendingReflow = true;
    }
}

ZKThemeControlType ZKField::getThemeControlType() const
{
    using enum ZKThemeControlType;
    // A class set on the field wins over what its flags suggest, and a list stays a list even when
    // locked. Of the other fields, a locked one that is not opaque counts as a label.
    if (m_themeClass != None)
        return m_themeClass;
    if (isList())
        return List;
    return isLocked() && !hasFlag(ZKObjectFlag::Opaque) ? Label : InputField;
}

uint16_t ZKField::getFocusBorderWidth() const
{
    if (!hasState(ZKObjectState::Focused) || gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 ||
        borderWidth() == 0 || hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder))
        return 0;
    return gZKAppearance.focusBorderWidth;
}

void ZKField::inheritedPropertyChanged()
{
    // Marked even while the field is closed, so that the first ensureLayout after it opens
    // measures the text again.
    m_layoutStale = true;
    if (isOpen())
        m_paragraphs.invalidateLayout();
}

bool ZKField::recomputeFonts(ZKFont* parentFont, ZKFontChange change)
{
    if (!ZKControl::recomputeFonts(parentFont, change))
        return false;
    m_paragraphs.invalidateLayout();
    m_layoutStale = true;
    return true;
}

bool ZKField::imageChanged(ZKImage* image, bool deleting)
{
    // Answers whether this field showed the image and so was laid out again. The layout is forced
    // because an image may change the size of its line.
    if (!isOpen() || !m_paragraphs.blocksShowImage(image, deleting))
        return false;
    relayout(true);
    invalidateAll();
    return true;
}

// Code units and characters

void ZKField::unitRangeToCharRange(uint32_t part, int32_t& start, int32_t& end)
{
    const ZKParagraphList& text = getParagraphsOfPart(part);
    // Both counts are taken before either argument is overwritten, as the second still needs the
    // old start. If units 4 to 7 follow 3 characters, one of them two units long, and hold 3 plain
    // ones, the result is 3 to 6.
    const int32_t before = text.countChars({0, start});
    const int32_t within = text.countChars({start, end});
    start = before;
    end = before + within;
}
