// The field's own properties: its behaviour flags, its look, its scrolling and its label, and the inherited setters
// that lay its text out again.
#include "controls/field/field.h"

#include "controls/scrollbar/scrollbar.h"
#include "object/object_properties.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/names.h"

namespace {

constexpr int16_t kNormalMargin = 8;
// Also the threshold that getWideMargins() tests against, so a left margin set to 14 or more by
// any route reads as wide.
constexpr int16_t kWideMargin = 14;
// What the formatted size adds beyond the text, as the text area has always been reckoned.
constexpr int32_t kFormattedHeightAllowance = 12;

} // namespace

// The result tells the setters whether the flag really changed. Those that affect the layout use
// it to skip laying the text out again when a script sets a value the field already has.
bool ZKField::changeFieldFlag(ZKFieldFlag flag, bool on)
{
    return changeFlag(flag, on);
}

// Flags that change nothing else

void ZKField::getAutoTab(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::AutoTab);
}

void ZKField::setAutoTab(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::AutoTab, on);
}

void ZKField::getDontSearch(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::DontSearch);
}

void ZKField::setDontSearch(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::DontSearch, on);
}

// The flag is stored inverted, so a field with no flags set hilites automatically. The setter
// negates its argument to match: turning the property on clears NoAutoHilite.
void ZKField::getAutoHilite(ZKExecutionContext&, bool& on)
{
    on = !hasFlag(ZKFieldFlag::NoAutoHilite);
}

void ZKField::setAutoHilite(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::NoAutoHilite, !on);
}

void ZKField::getAutoArm(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::AutoArm);
}

void ZKField::setAutoArm(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::AutoArm, on);
}

void ZKField::getMultipleHilites(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::MultipleHilites);
}

void ZKField::setMultipleHilites(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::MultipleHilites, on);
}

void ZKField::getNonContiguousHilites(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::NonContiguousHilites);
}

void ZKField::setNonContiguousHilites(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::NonContiguousHilites, on);
}

void ZKField::getToggleHilites(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::ToggleHilites);
}

void ZKField::setToggleHilites(ZKExecutionContext&, bool on)
{
    changeFieldFlag(ZKFieldFlag::ToggleHilites, on);
}

void ZKField::getCursorMovement(ZKExecutionContext&, ZKCursorMovement& movement)
{
    movement = m_cursorMovement;
}

void ZKField::setCursorMovement(ZKExecutionContext&, ZKCursorMovement movement)
{
    m_cursorMovement = movement;
}

// The label goes out as a retained reference that the caller must release. A field without a label
// gives null, which the caller has to allow for.
void ZKField::getLabel(ZKExecutionContext&, ZKStringRef& label)
{
    label = m_label ? ZKValueRetain(m_label.get()) : nullptr;
}

void ZKField::setLabel(ZKExecutionContext&, ZKStringRef label)
{
    m_label.assign(label);
}

// Flags that change the layout

void ZKField::getDontWrap(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::DontWrap);
}

void ZKField::setDontWrap(ZKExecutionContext&, bool on)
{
    // Lists and tables never wrap.
    const bool forced = hasFlag({ZKFieldFlag::ListBehavior, ZKFieldFlag::VGrid});
    // A request to turn wrapping back on in a list or table becomes a request to keep DontWrap.
    // With the flag already set, false || true changes nothing and the layout is skipped, so the
    // script's request has no effect and raises no error.
    if (changeFieldFlag(ZKFieldFlag::DontWrap, on || forced))
        relayoutKeepingScroll();
}

void ZKField::getFixedLineHeight(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::FixedLineHeight);
}

void ZKField::setFixedLineHeight(ZKExecutionContext&, bool on)
{
    if (changeFieldFlag(ZKFieldFlag::FixedLineHeight, on))
        relayoutKeepingScroll();
}

void ZKField::getShowLines(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::ShowLines);
}

void ZKField::setShowLines(ZKExecutionContext&, bool on)
{
    if (changeFieldFlag(ZKFieldFlag::ShowLines, on))
        relayoutInPlace();
}

void ZKField::getHGrid(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::HGrid);
}

void ZKField::setHGrid(ZKExecutionContext&, bool on)
{
    if (changeFieldFlag(ZKFieldFlag::HGrid, on))
        relayoutKeepingScroll();
}

void ZKField::getVGrid(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::VGrid);
}

// A table forces DontWrap on, and setDontWrap() keeps it on while VGrid is set. Turning the grid
// off leaves DontWrap as it is, so the text does not start to wrap again by itself.
void ZKField::setVGrid(ZKExecutionContext&, bool on)
{
    const bool changed = changeFieldFlag(ZKFieldFlag::VGrid, on);
    if (on)
        setFlag(ZKFieldFlag::DontWrap, true);
    // The test uses the result saved from VGrid's own change, taken before DontWrap was touched.
    // One layout then takes in both flags.
    if (changed)
        relayoutKeepingScroll();
}

void ZKField::getThreeDHilite(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::ThreeDHilite);
}

void ZKField::setThreeDHilite(ZKExecutionContext&, bool on)
{
    if (changeFieldFlag(ZKFieldFlag::ThreeDHilite, on))
        relayoutInPlace();
}

void ZKField::getSharedText(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::SharedText);
}

// Moves the field between shared text and text of its own without changing what is shown.
void ZKField::setSharedText(ZKExecutionContext&, bool on)
{
    // The id has to be read before the flag changes, because recordIdForPart() is asked again
    // afterwards for the slot the field uses under the new setting.
    const uint32_t oldId = recordIdForPart(0);
    if (!changeFieldFlag(ZKFieldFlag::SharedText, on))
        return;
    // A closed field, or one with no current text record, has nothing on show to carry over, so
    // the flag alone changes.
    if (!isOpen() || !m_current)
        return;
    // The text shown stays: it moves to the slot that is now used, and what that slot held moves to the old one.
    const uint32_t newId = recordIdForPart(0);
    // The target has to be found before either record is renumbered. Once m_current carried newId,
    // the search could find m_current itself and the other text would not be moved.
    ZKFieldTextData& target = findCardData(newId);
    // The two records trade ids. If oldId were 7 and newId 0, the record found under 0 becomes 7
    // and the shown one becomes 0, so neither text is lost and no two records share an id.
    if (&target != m_current) {
        target.setCardId(oldId);
        m_current->setCardId(newId);
    }
    relayoutKeepingScroll();
}

void ZKField::getListBehavior(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::ListBehavior);
}

// Takes the hilite off the lines, whichever way the property is being set, before the flag is
// looked at.
void ZKField::setListBehavior(ZKExecutionContext&, bool on)
{
    bool unhilited = false;
    if (isOpen()) {
        // setHilite() stands on the left of the || so that it runs for every paragraph. The other
        // way round, the first line that reported a change would stop the rest from being cleared.
        for (ZKParagraph& paragraph : m_paragraphs)
            unhilited = paragraph.setHilite(false) || unhilited;
    }
    if (!changeFieldFlag(ZKFieldFlag::ListBehavior, on)) {
        // The lines no longer hilited must not still show so.
        if (unhilited)
            invalidateAll();
        return;
    }
    // A list can be neither wrapped nor typed into, so both flags come on with it. Turning the
    // list off leaves them set, and a script has to clear them itself. A field that has the focus
    // when it stops being a list gets its timer at the blink rate.
    if (on)
        setFlag({ZKFieldFlag::DontWrap, ZKFieldFlag::LockText}, true);
    else if (hasState(ZKObjectState::Focused) && gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal, gZKInputSettings.blinkRate);
    relayoutKeepingScroll();
}

void ZKField::getLockText(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKFieldFlag::LockText);
}

void ZKField::setLockText(ZKExecutionContext&, bool on)
{
    const bool changed = changeFieldFlag(ZKFieldFlag::LockText, on);
    // A list goes through the steps below even if the flag was already as asked. Any other field
    // stops here when nothing changed.
    if (!changed && !isList())
        return;
    // The state is cleared before the stack resets the cursor, so the field no longer claims the
    // text cursor when the stack chooses one.
    if (hasState(ZKFieldState::TextCursor)) {
        setState(ZKFieldState::TextCursor, false);
        if (ZKStack* stack = getStack())
            stack->resetCursor();
    }
    if (hasState(ZKObjectState::Focused) && !hasFlag(ZKObjectFlag::TraversalOn)) {
        // A locked field that cannot be tabbed into keeps neither the focus nor the insertion point.
        if (gZKInput.activeField == this)
            gZKInput.activeField = nullptr;
        setState(ZKObjectState::Focused, false);
        invalidateAll();
    } else if (changed && hasState(ZKObjectState::Focused) && gZKDisplay) {
        // Typing into the field goes through the input method only while it can be typed into.
        gZKDisplay->activateIME(!on);
    }
    // Either scrollbar may be absent, hence the test for null. TraversalOn is cleared whether the
    // field is being locked or unlocked, so this setter does not make the scrollbars stops for the
    // focus.
    for (ZKScrollbar* scrollbar : {m_vScrollbar.get(), m_hScrollbar.get()}) {
        if (scrollbar)
            scrollbar->setFlag(ZKObjectFlag::TraversalOn, false);
    }
    relayoutInPlace();
}

// Look

void ZKField::getStyle(ZKExecutionContext&, ZKFieldStyle& style)
{
    // The style is not stored but worked out from the flags, and the order of the tests matters.
    // Scrolling and Shadow both set ShowBorder and Opaque as well, so they have to be recognised
    // before Rectangle. A field that is not opaque reads as transparent even if it has a border or
    // a shadow, unless it has a vertical scrollbar.
    if (hasFlag(ZKObjectFlag::VScrollbar))
        style = ZKFieldStyle::Scrolling;
    else if (!hasFlag(ZKObjectFlag::Opaque))
        style = ZKFieldStyle::Transparent;
    else if (hasFlag(ZKObjectFlag::Shadow))
        style = ZKFieldStyle::Shadow;
    else if (hasFlag(ZKObjectFlag::ShowBorder))
        style = ZKFieldStyle::Rectangle;
    else
        style = ZKFieldStyle::Opaque;
}

// Turns a style into the flags from which getStyle() reads it back.
void ZKField::setStyle(ZKExecutionContext&, ZKFieldStyle style)
{
    // Kept for two uses: to put the flags back if the scrollbar cannot be shown, and to see at the
    // end whether anything changed.
    const uint32_t before = flags();
    setFlag({ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::Shadow}, false);
    if (style == ZKFieldStyle::Scrolling) {
        // An existing vertical scrollbar is kept. If a new one cannot be shown, the flags cleared
        // above are restored and the field keeps its old look, with no layout.
        if (!hasFlag(ZKObjectFlag::VScrollbar) && !setVScrollbarShown(true, m_vScrollbar, m_scrollbarWidth)) {
            storeFlags(before);
            return;
        }
        setFlag({ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque}, true);
    } else {
        // The other styles have no scrollbars, so both go, the horizontal one included. A script
        // that wants a horizontal scrollbar with such a style has to set it after the style.
        setHScrollbarShown(false, m_hScrollbar, m_scrollbarWidth);
        setVScrollbarShown(false, m_vScrollbar, m_scrollbarWidth);
        setFlag({ZKObjectFlag::HScrollbar, ZKObjectFlag::VScrollbar}, false);
        // The last branch serves Rectangle, the one style left, which differs from Shadow by
        // lacking the Shadow flag.
        if (style == ZKFieldStyle::Opaque)
            setFlag(ZKObjectFlag::Opaque, true);
        else if (style == ZKFieldStyle::Shadow)
            setFlag({ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::Shadow}, true);
        else if (style == ZKFieldStyle::Transparent)
            setFlag(ZKObjectFlag::ThreeD, true);
        else
            setFlag({ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque}, true);
    }
    // Clearing and then setting the same flags leaves the value equal to the one saved, so setting
    // a style again costs no redraw and no layout.
    if (flags() != before) {
        markLayerStale();
        relayoutKeepingScroll();
    }
}

void ZKField::getFirstIndent(ZKExecutionContext&, int16_t& indent)
{
    indent = m_firstIndent;
}

void ZKField::setFirstIndent(ZKExecutionContext&, int16_t indent)
{
    m_firstIndent = indent;
    // The lines laid out so far were measured with the old indent, so they are marked stale before
    // the layout is asked for.
    m_layoutStale = true;
    relayoutInPlace();
}

// Looks at the left margin alone. A left margin of 20 reads as wide and one of 13 does not,
// whatever the other three sides are.
void ZKField::getWideMargins(ZKExecutionContext&, bool& on)
{
    on = m_margins.left >= kWideMargin;
}

void ZKField::setWideMargins(ZKExecutionContext&, bool on)
{
    const int16_t margin = on ? kWideMargin : kNormalMargin;
    // The left margin stands for all four here too. If it already has the wanted value, the other
    // sides are left alone, even if they differ. Otherwise all four are replaced: turning the
    // property on with a left margin of 20 brings every side to 14.
    if (m_margins.left == margin)
        return;
    m_margins = {margin, margin, margin, margin};
    relayoutInPlace();
}

// An alignment is given even if no script has set one, so the plain and the effective property
// read the same.
void ZKField::getFieldTextAlign(ZKExecutionContext&, std::optional<ZKTextAlign>& align)
{
    align = textAlign();
}

void ZKField::getEffectiveFieldTextAlign(ZKExecutionContext&, ZKTextAlign& align)
{
    align = textAlign();
}

void ZKField::setFieldTextAlign(ZKExecutionContext&, const std::optional<ZKTextAlign>& align)
{
    // The alignments are flags of their own, so the whole group is cleared before one is set;
    // otherwise the old and the new would stand together. An empty value means left.
    setFlag(ZKObjectFlag::Alignment, false);
    setFlag(align.value_or(ZKTextAlign::Left), true);
    relayoutToTop();
}

void ZKField::getTextDirection(ZKExecutionContext&, ZKTextDirection& direction)
{
    direction = m_textDirection;
}

void ZKField::setTextDirection(ZKExecutionContext&, ZKTextDirection direction)
{
    m_textDirection = direction;
    relayoutToTop();
}

// Scrolling

void ZKField::getHScroll(ZKExecutionContext&, int32_t& offset)
{
    offset = m_hScroll;
}

void ZKField::setHScroll(ZKExecutionContext& context, int32_t offset)
{
    setHScrollDelta(context, m_hScroll, offset);
}

void ZKField::getVScroll(ZKExecutionContext&, int32_t& offset)
{
    offset = m_vScroll;
}

void ZKField::setVScroll(ZKExecutionContext& context, int32_t offset)
{
    setVScrollDelta(context, m_vScroll, offset);
}

void ZKField::getHScrollbar(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKObjectFlag::HScrollbar);
}

void ZKField::setHScrollbar(ZKExecutionContext&, bool on)
{
    // A false result means that there is no change to lay out, so the text is left alone.
    if (setHScrollbarShown(on, m_hScrollbar, m_scrollbarWidth))
        relayoutInPlace();
}

void ZKField::getVScrollbar(ZKExecutionContext&, bool& on)
{
    on = hasFlag(ZKObjectFlag::VScrollbar);
}

void ZKField::setVScrollbar(ZKExecutionContext&, bool on)
{
    if (setVScrollbarShown(on, m_vScrollbar, m_scrollbarWidth))
        relayoutKeepingScroll();
}

void ZKField::getScrollbarWidth(ZKExecutionContext&, uint16_t& width)
{
    width = m_scrollbarWidth;
}

void ZKField::setScrollbarWidth(ZKExecutionContext&, uint16_t width)
{
    // Both the scrollbars and the text depend on the width, so an equal value is turned away
    // before either is laid out again.
    if (width == m_scrollbarWidth)
        return;
    setScrollbarWidthAndLayout(m_scrollbarWidth, width);
    relayoutKeepingScroll();
}

void ZKField::getFormattedWidth(ZKExecutionContext&, int32_t& width)
{
    width = 0;
    if (!isOpen())
        return;
    ensureLayout();
    // The width the field would need to hold its text: the text, what the field's rectangle has
    // beyond its content, and the side margins. With text 100 wide, a field of 200, a content
    // width of 180 and margins of 8, it is 100 + 20 + 16 = 136. In a wrapping field with a
    // vertical scrollbar 16 wide, that becomes 120. A closed field gives 0.
    width = m_textWidth + m_rect.width - getContentWidth() + m_margins.left + m_margins.right;
    if (hasFlag(ZKObjectFlag::VScrollbar) && !hasFlag(ZKFieldFlag::DontWrap))
        width -= m_scrollbarWidth;
}

void ZKField::getFormattedHeight(ZKExecutionContext&, int32_t& height)
{
    height = 0;
    if (!isOpen())
        return;
    ensureLayout();
    // Reckoned like the width, less the allowance. Text 100 high in a field of 200 with a text
    // area of 180 and margins of 8 gives 100 - 12 + 20 + 16 = 124.
    height = m_textHeight - kFormattedHeightAllowance + m_rect.height - getTextAreaHeight() + m_margins.top +
             m_margins.bottom;
}

void ZKField::getHilitedLines(ZKExecutionContext&, ZKItems<uint32_t>& lines)
{
    lines.clear();
    if (!isOpen() || !isList())
        return;
    uint32_t number = 1;
    for (const ZKParagraph& paragraph : m_paragraphs) {
        // Lines are numbered from 1 and are paragraphs, not wrapped lines. One that is selected in
        // part is not listed.
        if (paragraph.isSelectedFromStart() && paragraph.isSelectedToEnd())
            lines.push_back(number);
        number++;
    }
}

void ZKField::setHilitedLines(ZKExecutionContext&, const ZKItems<uint32_t>& lines)
{
    if (!isOpen() || !isList())
        return;
    // Each paragraph is either hilited or cleared, so the list replaces the earlier hilites.
    // Numbers beyond the last line match nothing and are passed over, and an empty list clears
    // every line.
    uint32_t number = 1;
    for (ZKParagraph& paragraph : m_paragraphs)
        paragraph.setHilite(std::find(lines.begin(), lines.end(), number++) != lines.end());
    // The line given first is where the keys move the hilite from.
    const ZKParagraph* focused = lines.empty() || lines.front() == 0 ? nullptr : m_paragraphs.at(lines.front() - 1);
    if (focused) {
        const int32_t start = m_paragraphs.startOf(*focused);
        m_selection = ZKTextRange{start, start + focused->length()};
        m_anchor = start;
    }
    invalidateAll();
    if (focused)
        updateCaret({.scrollIntoView = true});
}

// Inherited setters: each lays the text out again, keeping the scroll.

// The text's font, size, style, line height or theme changed: its lines are laid out again.
void ZKField::ownAppearanceChanged(ZKAppearanceChange change)
{
    if (change == ZKAppearanceChange::Font)
        relayoutKeepingScroll();
}

// The inherited setter has to run first, so that the layout sees the new value. The setters below
// keep the same order, and they lay the text out without checking whether the value differs.
void ZKField::setShowBorder(ZKExecutionContext& context, bool on)
{
    ZKControl::setShowBorder(context, on);
    relayoutKeepingScroll();
}

void ZKField::setBorderWidth(ZKExecutionContext& context, uint16_t width)
{
    ZKControl::setBorderWidth(context, width);
    relayoutKeepingScroll();
}

void ZKField::setOpaque(ZKExecutionContext& context, bool on)
{
    ZKControl::setOpaque(context, on);
    relayoutKeepingScroll();
}

void ZKField::setShadow(ZKExecutionContext& context, const ZKShadow& shadow)
{
    ZKControl::setShadow(context, shadow);
    relayoutKeepingScroll();
}

void ZKField::setThreeD(ZKExecutionContext& context, bool on)
{
    ZKControl::setThreeD(context, on);
    // The scrollbars are controls of their own, so the field's new state is passed on to them.
    // Either pointer may be null here.
    syncScrollbarStates(m_hScrollbar.get(), m_vScrollbar.get());
    relayoutKeepingScroll();
}

void ZKField::setEnabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    ZKControl::setEnabled(context, part, on);
    syncScrollbarStates(m_hScrollbar.get(), m_vScrollbar.get());
    relayoutKeepingScroll();
}

void ZKField::setDisabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    ZKControl::setDisabled(context, part, on);
    syncScrollbarStates(m_hScrollbar.get(), m_vScrollbar.get());
    relayoutKeepingScroll();
}

void ZKField::setWidth(ZKExecutionContext& context, uint16_t width)
{
    ZKControl::setWidth(context, width);
    relayoutKeepingScroll();
}

void ZKField::setEffectiveWidth(ZKExecutionContext& context, uint16_t width)
{
    ZKControl::setEffectiveWidth(context, width);
    relayoutKeepingScroll();
}

void ZKField::setHeight(ZKExecutionContext& context, uint16_t height)
{
    ZKControl::setHeight(context, height);
    relayoutKeepingScroll();
}

void ZKField::setEffectiveHeight(ZKExecutionContext& context, uint16_t height)
{
    ZKControl::setEffectiveHeight(context, height);
    relayoutKeepingScroll();
}

void ZKField::setRectProperty(ZKExecutionContext& context, ZKRectangle rect)
{
    ZKControl::setRectProperty(context, rect);
    relayoutKeepingScroll();
}

void ZKField::setEffectiveRect(ZKExecutionContext& context, ZKRectangle rect)
{
    ZKControl::setEffectiveRect(context, rect);
    relayoutKeepingScroll();
}

// Sets the four sides separately, so this can also change what getWideMargins() answers.
void ZKField::setMargins(ZKExecutionContext& context, const ZKMargins& margins)
{
    ZKControl::setMargins(context, margins);
    relayoutKeepingScroll();
}
