// A group's bounds, which follow its children unless they are fixed, its scrolling and its scrollbars.
#include "controls/scrollbar/scrollbar.h"
#include "object/message_state.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/names.h"

namespace {

// Works out a group's rectangle from its children, or holds the rectangle and scrolls the children
// inside it. Scrolling is real movement: moveContent shifts the children and m_boundingRect
// together and leaves the offsets alone, so its callers have to keep the two in step.
// computeBounds and growBounds set the rectangle, layoutScrollbars places the bars in it, and
// updateScrollbars then reads the offsets back from the bounds. setRect handles a rectangle given
// from outside, and the last methods answer hit tests.
int32_t clampScroll(int32_t offset, int32_t content, int32_t visible)
{
    return std::clamp(offset, 0, std::max(0, content - visible));
}

// The line a group without a text height scrolls by.
constexpr double kDefaultScrollLine = 8;

void followScroll(ZKScrollbar& scrollbar, bool thumbsOnly, int32_t scroll, int32_t visible, double lineIncrement,
                  int32_t beyond)
{
    if (thumbsOnly) {
        scrollbar.setThumbPosition(scroll);
        return;
    }
    // The range ends at the content's far edge, or at the end of the visible part where that lies
    // further: with scroll 400, visible 200 and 100 beyond, it is 600, so the thumb still fits in
    // the range.
    scrollbar.configure(scroll, visible, lineIncrement, scroll + std::max(visible, beyond));
    scrollbar.redraw();
}

} // namespace

ZKRectangle ZKGroup::contentBounds() const
{
    ZKRectangle bounds{static_cast<int16_t>(m_rect.x + m_margins.left), static_cast<int16_t>(m_rect.y + m_margins.top),
                       0, 0};
    for (ZKControl* child : m_children) {
        if (child->hasFlag(ZKObjectFlag::Visible))
            bounds = ZKRectangleUnion(bounds, child->rect());
    }
    return bounds;
}

// Children at (50, 40), 100 by 20, with margins of 4 and a border of 1 give (46, 36), 108 by 28,
// and then (45, 35), 110 by 30: an inset by a negative width grows the rectangle.
ZKRectangle ZKGroup::withMarginsAndBorder(ZKRectangle bounds) const
{
    bounds.x = static_cast<int16_t>(bounds.x - m_margins.left);
    bounds.y = static_cast<int16_t>(bounds.y - m_margins.top);
    bounds.width = static_cast<uint16_t>(bounds.width + m_margins.left + m_margins.right);
    bounds.height = static_cast<uint16_t>(bounds.height + m_margins.top + m_margins.bottom);
    return hasFlag(ZKObjectFlag::ShowBorder) ? ZKRectangleInset(bounds, -m_borderWidth) : bounds;
}

bool ZKGroup::keepsRect() const
{
    return hasFlag(ZKObjectFlag::LockLocation) || m_clipsToRect;
}

// The room is kept for ShowName alone, even when the label and the name are empty and drawFrame
// draws no text.
int32_t ZKGroup::labelHeight() const
{
    return hasFlag(ZKGroupFlag::ShowName) ? getTextHeight() : 0;
}

ZKRectangle ZKGroup::rectForBounds(ZKRectangle bounds) const
{
    // The border that is already in the bounds counts towards the label's room: a label 16 high
    // over a border of 2 adds 14 at the top. A border thicker than the label adds nothing.
    int32_t top = labelHeight() > 0 ? labelHeight() - m_borderWidth : 0;
    bounds.y = static_cast<int16_t>(bounds.y - std::max(0, top));
    bounds.height = static_cast<uint16_t>(bounds.height + std::max(0, top));
    if (m_hScrollbar)
        bounds.height = static_cast<uint16_t>(bounds.height + m_scrollbarWidth);
    if (m_vScrollbar)
        bounds.width = static_cast<uint16_t>(bounds.width + m_scrollbarWidth);
    return bounds;
}

bool ZKGroup::computeBounds(bool followMouse)
{
    ZKRectangle oldBounds = m_boundingRect;
    if (!hasFlag(ZKGroupFlag::FixedBoundingRect))
        m_boundingRect = withMarginsAndBorder(contentBounds());
    m_boundsCoverChildren = !m_children.empty();

    ZKRectangle oldRect = m_rect;
    if (keepsRect()) {
        layoutScrollbars();
        if (followMouse && hasFlag(ZKGroupFlag::FixedBoundingRect))
            followMouseInside();
    } else {
        m_rect = rectForBounds(m_boundingRect);
        // The rectangle now takes in the whole content, so the offsets start again from 0.
        m_hScroll = m_vScroll = 0;
        layoutScrollbars();
    }
    return finishBoundsChange(oldRect, oldBounds);
}

// A child that was just added only ever makes the bounds larger, so the others need not be looked at again.
bool ZKGroup::growBounds(const ZKControl& child)
{
    // False means that the shortcut does not apply and the bounds have to be computed in full;
    // true, also when nothing grew, means they are up to date. It needs a computeBounds that has
    // already seen a child.
    if (!m_boundsCoverChildren || hasFlag(ZKGroupFlag::FixedBoundingRect) || keepsRect() ||
        !child.hasFlag(ZKObjectFlag::Visible))
        return false;
    ZKRectangle oldBounds = m_boundingRect;
    ZKRectangle grown = ZKRectangleUnion(m_boundingRect, withMarginsAndBorder(child.rect()));
    if (grown == m_boundingRect)
        return true;
    ZKRectangle oldRect = m_rect;
    m_boundingRect = grown;
    m_rect = rectForBounds(m_boundingRect);
    m_hScroll = m_vScroll = 0;
    layoutScrollbars();
    finishBoundsChange(oldRect, oldBounds);
    return true;
}

bool ZKGroup::finishBoundsChange(const ZKRectangle& oldRect, const ZKRectangle& oldBounds)
{
    // The rectangle can stay while the content under it changes; the scrollbars then show another
    // range and need a redraw.
    if (m_rect == oldRect) {
        if ((m_hScrollbar || m_vScrollbar) && !(m_boundingRect == oldBounds))
            redrawIfOpen();
        return false;
    }
    ZKCard* card = getStack() ? getStack()->currentCard() : nullptr;
    bool inSharedOnCard = isInSharedGroup() && card && isOwnedBy(card);
    if (!inSharedOnCard)
        invalidateRectChange(oldRect,
                             ZKContentChangeOf(oldRect.width != m_rect.width || oldRect.height != m_rect.height));
    ZKObject::geometryChanged(m_rect);
    return true;
}

void ZKGroup::followMouseInside()
{
    ZKRectangle visible = getContentArea();
    ZKPoint mouse = gZKInput.mouse;
    int32_t dx = 0, dy = 0;
    // The scroll is half the distance from the edge. In a view from 100 to 300, a mouse at 330
    // scrolls by 15 and one at 90 by -5; a single pixel outside rounds to 0.
    if (mouse.x < visible.x)
        dx = (mouse.x - visible.x) / 2;
    else if (mouse.x > visible.x + visible.width)
        dx = (mouse.x - visible.x - visible.width) / 2;
    if (mouse.y < visible.y)
        dy = (mouse.y - visible.y) / 2;
    else if (mouse.y > visible.y + visible.height)
        dy = (mouse.y - visible.y - visible.height) / 2;
    if (dx != 0)
        hScroll(dx);
    if (dy != 0)
        vScroll(dy);
    updateScrollbars(false);
}

ZKRectangle ZKGroup::getContentArea() const
{
    ZKRectangle area = m_rect;
    int32_t label = labelHeight();
    area.y = static_cast<int16_t>(area.y + label);
    // Widths and heights are unsigned 16-bit values: a group 10 high with a label of 16 would come
    // out as 65530 without the floor at 0.
    area.height = static_cast<uint16_t>(std::max(0, area.height - label));
    if (m_hScrollbar)
        area.height = static_cast<uint16_t>(std::max(0, area.height - m_scrollbarWidth));
    if (m_vScrollbar)
        area.width = static_cast<uint16_t>(std::max(0, area.width - m_scrollbarWidth));
    return hasFlag(ZKObjectFlag::ShowBorder) ? ZKRectangleInset(area, m_borderWidth) : area;
}

ZKRectangle ZKGroup::getVisibleRect() const
{
    ZKGroup* outer = ZKAsGroup(owner());
    return outer ? ZKRectangleIntersect(m_rect, outer->getVisibleRect()) : m_rect;
}

ZKRectangle ZKGroup::getDirtyRect() const
{
    ZKRectangle dirty = ZKControl::getDirtyRect();
    for (ZKControl* child : m_children)
        dirty = ZKRectangleUnion(dirty, child->getDirtyRect());
    return dirty;
}

// Scrolling moves the children and the bounds together.

void ZKGroup::moveContent(int32_t dx, int32_t dy)
{
    for (ZKControl* child : m_children)
        child->applyRect(ZKRectangleOffset(child->rect(), dx, dy));
    m_boundingRect = ZKRectangleOffset(m_boundingRect, dx, dy);
}

// A group that shows a scrollbar, and whose content rectangle follows its children, starts that content at its own
// top-left, so that the scroll begins at 0: children that lie further in move out by the difference.
void ZKGroup::startContentAtTopLeft()
{
    if ((!m_hScrollbar && !m_vScrollbar) || hasFlag(ZKGroupFlag::FixedBoundingRect))
        return;
    // The content moves left or up, never the other way: with the group at 100 and the content at
    // 112 the shift is -12, while content at 80, which is scrolled, stays.
    const int32_t dx = std::min(0, m_rect.x - m_boundingRect.x);
    const int32_t dy = std::min(0, m_rect.y - m_boundingRect.y);
    if (dx != 0 || dy != 0)
        moveContent(dx, dy);
}

bool ZKGroup::scrollBy(int32_t delta, ZKScrollbarOrientation axis, ZKScrollRedraw redraw)
{
    const bool horizontally = axis == ZKScrollbarOrientation::Horizontal;
    int32_t& offset = horizontally ? m_hScroll : m_vScroll;
    // An axis that has a scrollbar is clamped despite its unbounded flag.
    bool isUnbounded = horizontally ? hasFlag(ZKGroupFlag::UnboundedHScroll) && !m_hScrollbar
                                    : hasFlag(ZKGroupFlag::UnboundedVScroll) && !m_vScrollbar;
    ZKRectangle visible = getContentArea();
    // At offset 250, with content of 500 and a view of 200, a delta of 100 asks for 350 and gets
    // 300. The change is 50, so the content moves by -50.
    int32_t wanted = offset + delta;
    if (!isUnbounded)
        wanted = horizontally ? clampScroll(wanted, m_boundingRect.width, visible.width)
                              : clampScroll(wanted, m_boundingRect.height, visible.height);
    int32_t change = wanted - offset;
    if (change == 0)
        return true;
    offset = wanted;
    moveContent(horizontally ? -change : 0, horizontally ? 0 : -change);
    // A group drawn in a layer of its own keeps the tiles of its content, which move with it; only the window needs
    // drawing. Behind an opaque group the background stays where it is, so its tiles go stale.
    bool keepsTiles = layerState().effectiveMode == ZKLayerMode::Scrolling && !hasFlag(ZKObjectFlag::Opaque);
    if (redraw == ZKScrollRedraw::Now && keepsTiles)
        invalidateDirtyRect();
    else if (redraw == ZKScrollRedraw::Now)
        redrawIfOpen();
    // The offset and the children are in place by now, so a handler sees the new state. A closed
    // group sends nothing.
    if (isOpen())
        sendMessageWithInteger(kZKNameScrollbarDrag, offset);
    return true;
}

bool ZKGroup::hScroll(int32_t delta)
{
    return scrollBy(delta, ZKScrollbarOrientation::Horizontal, ZKScrollRedraw::Now);
}

bool ZKGroup::vScroll(int32_t delta)
{
    return scrollBy(delta, ZKScrollbarOrientation::Vertical, ZKScrollRedraw::Now);
}

void ZKGroup::readScrollbars()
{
    // A thumb holds an absolute position, so its difference from the current offset becomes the
    // delta.
    if (m_hScrollbar)
        hScroll(static_cast<int32_t>(m_hScrollbar->getThumbPosition()) - m_hScroll);
    if (m_vScrollbar)
        vScroll(static_cast<int32_t>(m_vScrollbar->getThumbPosition()) - m_vScroll);
}

void ZKGroup::layoutScrollbars()
{
    if (!m_hScrollbar && !m_vScrollbar)
        return;
    ZKRectangle area = hasFlag(ZKObjectFlag::ShowBorder) ? ZKRectangleInset(m_rect, m_borderWidth) : m_rect;
    if (hasFlag(ZKGroupFlag::ShowName)) {
        int32_t half = labelHeight() / 2;
        area.y = static_cast<int16_t>(area.y + half);
        area.height = static_cast<uint16_t>(std::max(0, area.height - half));
    }
    // Where both bars show, each stops one bar width and a pixel short of the corner. In an area
    // of 200 by 100 with bars 16 wide, the horizontal one is 183 long and the vertical one 83.
    int32_t both = m_hScrollbar && m_vScrollbar ? m_scrollbarWidth + 1 : 0;
    if (m_hScrollbar)
        m_hScrollbar->applyRect({area.x, static_cast<int16_t>(area.y + area.height - m_scrollbarWidth),
                                 static_cast<uint16_t>(std::max(0, area.width - both)), m_scrollbarWidth});
    if (m_vScrollbar)
        m_vScrollbar->applyRect({static_cast<int16_t>(area.x + area.width - m_scrollbarWidth), area.y, m_scrollbarWidth,
                                 static_cast<uint16_t>(std::max(0, area.height - both))});
    updateScrollbars(false);
}

// The scroll is how far the content begins before the visible area; the range runs to the content's far edge.
void ZKGroup::updateScrollbars(bool thumbsOnly)
{
    if (!m_hScrollbar && !m_vScrollbar)
        return;
    const ZKRectangle visible = getContentArea();
    const uint16_t textHeight = getTextHeight();
    const double lineIncrement = textHeight != 0 ? textHeight : kDefaultScrollLine;
    if (m_hScrollbar) {
        // The bounds decide the offset, whatever was stored. With the view at 100 and 500 of
        // content starting at 60, the scroll is 40 and 460 lie beyond, so the range ends at 500,
        // the full width. An axis without a bar keeps its stored offset.
        m_hScroll = std::max(0, visible.x - m_boundingRect.x);
        const int32_t beyond = m_boundingRect.x + m_boundingRect.width - visible.x;
        followScroll(*m_hScrollbar, thumbsOnly, m_hScroll, visible.width, lineIncrement, beyond);
    }
    if (m_vScrollbar) {
        m_vScroll = std::max(0, visible.y - m_boundingRect.y);
        const int32_t beyond = m_boundingRect.y + m_boundingRect.height - visible.y;
        followScroll(*m_vScrollbar, thumbsOnly, m_vScroll, visible.height, lineIncrement, beyond);
    }
}

// The group owns its bars, so a match is destroyed here and the caller's pointer must not be used
// afterwards. The layout is not renewed.
void ZKGroup::releaseScrollbar(ZKScrollbar* scrollbar)
{
    if (m_hScrollbar.get() == scrollbar)
        m_hScrollbar.reset();
    if (m_vScrollbar.get() == scrollbar)
        m_vScrollbar.reset();
}

void ZKGroup::setRect(const ZKRectangle& rect)
{
    if (m_children.empty() || hasState(kZKResizingStates)) {
        ZKControl::setRect(rect);
        layoutScrollbars();
        sendResizeIfChanged(rect);
        return;
    }
    ZKRectangle old = m_rect;
    int32_t dx = rect.x - old.x, dy = rect.y - old.y;
    // A group that is moved, or whose bottom-right corner is dragged, takes its children along; one whose top-left
    // corner alone is dragged keeps them where they are on the card and scrolls to them instead.
    bool bottomRightMoves = rect.x + rect.width != old.x + old.width || rect.y + rect.height != old.y + old.height;
    // From (100, 100), 200 by 100, a move to x 150 shifts the right edge from 300 to 350 and comes
    // here. Dragging the top-left corner to (120, 110), with 180 by 90 left, keeps the right at
    // 300 and the bottom at 200 and takes the other branch.
    if (bottomRightMoves) {
        // The children move with the top-left corner; nothing is redrawn meanwhile.
        uint32_t openCount = std::exchange(m_openCount, 0);
        // The content goes back to its unscrolled place before the rectangle changes, and scrollBy
        // then applies the old offsets within the limits of the new size.
        int32_t hScroll = std::exchange(m_hScroll, 0), vScroll = std::exchange(m_vScroll, 0);
        moveContent(hScroll + dx, vScroll + dy);
        ZKControl::setRect(rect);
        layoutScrollbars();
        scrollBy(hScroll, ZKScrollbarOrientation::Horizontal, ZKScrollRedraw::LeftToCaller);
        scrollBy(vScroll, ZKScrollbarOrientation::Vertical, ZKScrollRedraw::LeftToCaller);
        m_openCount = openCount;
    } else {
        if (m_hScrollbar || m_vScrollbar) {
            m_hScroll += dx;
            m_vScroll += dy;
        } else {
            moveContent(dx, dy);
        }
        ZKControl::setRect(rect);
        layoutScrollbars();
    }
    sendResizeIfChanged(old);
}

void ZKGroup::sendResizeIfChanged(const ZKRectangle& old)
{
    // A move without a change of size sends nothing. SendingResize keeps a handler that resizes
    // the group from starting the message again, and it is cleared only if the group outlived the
    // handler.
    if ((old.width == m_rect.width && old.height == m_rect.height) || hasState(ZKGroupState::SendingResize))
        return;
    setState(ZKGroupState::SendingResize, true);
    ZKObjectHandle self(this);
    sendMessageIfHandled(ZKHandledMessage::ResizeControl, kZKNameResizeControl);
    if (self)
        setState(ZKGroupState::SendingResize, false);
}

// Hit testing

ZKControl* ZKGroup::findControlAt(int16_t x, int16_t y)
{
    if (!isVisibleOrShown() || (isDisabled() && currentTool() == ZKTool::Browse) ||
        !ZKRectangleContainsPoint(m_rect, x, y))
        return nullptr;
    // Top layer first, as the children are kept from the bottom up. Where no child is hit, a group
    // without the Opaque flag yields null, so that a caller can go on to what lies behind it.
    for (auto child = m_children.items().rbegin(); child != m_children.items().rend(); ++child) {
        if (ZKControl* found = (*child)->findControlAt(x, y))
            return found;
    }
    return hasFlag(ZKObjectFlag::Opaque) ? this : nullptr;
}

bool ZKGroup::intersectsRect(const ZKRectangle& rect)
{
    if (!isVisibleOrShown() || !ZKRectangleIntersects(rect, m_rect))
        return false;
    // An empty group counts by its rectangle outside the Browse tool, which keeps it within reach
    // for editing.
    if (m_children.empty())
        return currentTool() != ZKTool::Browse;
    for (ZKScrollbar* scrollbar : {m_hScrollbar.get(), m_vScrollbar.get()}) {
        if (scrollbar && ZKRectangleIntersects(rect, scrollbar->rect()))
            return true;
    }
    for (ZKControl* child : m_children) {
        if (child->intersectsRect(rect))
            return true;
    }
    return false;
}
