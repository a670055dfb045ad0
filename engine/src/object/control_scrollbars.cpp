// The scrollbars that fields and groups own: making them, and passing the mouse on to them.
#include "controls/control_factory.h"
#include "controls/scrollbar/scrollbar.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "render/theme.h"
#include "stack/card.h"
#include "stack/tool.h"
#include "support/names.h"

namespace {

using ButtonEvent = void (*)(ZKScrollbar&, uint16_t button);

// Makes and removes embedded scrollbars and steers mouse events to them. A press on a scrollbar
// sets a tracking state on the owner; from then on moves go to that scrollbar wherever the pointer
// is, until a release clears the state. The four button methods differ only in the event they hand
// to press or release. Showing and hiding both run through showScrollbar, which keeps the flag,
// the owner's slot and the open count in step. Either scrollbar pointer may be null when the
// control lacks that one.
ZKScrollbar* scrollbarAt(ZKPoint point, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    // Where the two overlap, the horizontal one wins because it is tested first.
    for (ZKScrollbar* scrollbar : {horizontal, vertical}) {
        if (scrollbar && ZKRectangleContainsPoint(scrollbar->rect(), point.x, point.y))
            return scrollbar;
    }
    return nullptr;
}

ZKScrollbar* trackedScrollbar(const ZKControl& control, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    if (control.hasState(ZKControlState::TrackingHScrollbar))
        return horizontal;
    return control.hasState(ZKControlState::TrackingVScrollbar) ? vertical : nullptr;
}

bool press(ZKControl& control, uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical, ButtonEvent event)
{
    // A button event carries no coordinates, so the position last recorded by the control decides
    // which scrollbar is hit.
    ZKPoint mouse = control.mousePosition();
    ZKScrollbar* scrollbar = scrollbarAt(mouse, horizontal, vertical);
    if (!scrollbar)
        return false;

    // A handler run by the event may turn this scrollbar off; the pin keeps the object alive while
    // its own method is still running.
    ZKObjectPin pin(scrollbar);
    // Set before the event, so that showScrollbar can clear it if a handler removes the scrollbar.
    // Set afterwards, it would outlive the scrollbar.
    control.setState(scrollbar == horizontal ? ZKControlState::TrackingHScrollbar : ZKControlState::TrackingVScrollbar,
                     true);
    // The event passes only the button, so the scrollbar is given the pointer position first.
    scrollbar->handleMouseMove(mouse.x, mouse.y);
    event(*scrollbar, button);
    control.readScrollbars();
    return true;
}

bool release(ZKControl& control, uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical, ButtonEvent event)
{
    // Goes by the tracking state and not by the pointer, so a drag also ends when the button is
    // let go outside the scrollbar.
    ZKScrollbar* scrollbar = trackedScrollbar(control, horizontal, vertical);
    if (!scrollbar)
        return false;

    ZKObjectPin pin(scrollbar);
    // Cleared before the event, so that a handler run by it finds the drag already over.
    control.setState({ZKControlState::TrackingHScrollbar, ZKControlState::TrackingVScrollbar}, false);
    event(*scrollbar, button);
    control.readScrollbars();
    return true;
}

void copyFlags(const ZKControl& from, ZKScrollbar& to, std::initializer_list<ZKObjectFlag> flags)
{
    for (ZKObjectFlag flag : flags)
        to.setFlag(flag, from.hasFlag(flag));
}

std::unique_ptr<ZKScrollbar> makeScrollbar(ZKControl& owner, ZKControl& model, bool isHorizontal, uint16_t thickness)
{
    // The clone belongs to the caller, and the unique_ptr takes it at once.
    std::unique_ptr<ZKScrollbar> scrollbar(static_cast<ZKScrollbar*>(model.clone(ZKCloneOwner::Caller)));
    scrollbar->setOwner(&owner);
    scrollbar->setFlag(ZKObjectFlag::TraversalOn, false);
    scrollbar->setMessagesEnabled(false);
    scrollbar->setEmbedded();
    copyFlags(owner, *scrollbar, {ZKObjectFlag::ThreeD, ZKObjectFlag::Disabled});
    scrollbar->setFlag(ZKScrollbarFlag::Horizontal, isHorizontal);

    // A scrollbar takes its direction from its shape, and its owner takes the thickness from it when it opens.
    uint16_t length = std::max<int32_t>(isHorizontal ? owner.rect().width : owner.rect().height, thickness + 1);
    // The length is at least one more than the thickness. For an owner 10 wide and a thickness of
    // 16, a horizontal scrollbar becomes 17 by 16, still wider than tall.
    scrollbar->setRect(
        {owner.rect().x, owner.rect().y, isHorizontal ? length : thickness, isHorizontal ? thickness : length});
    return scrollbar;
}

bool showScrollbar(ZKControl& control, ZKScrollbarOrientation orientation, bool shown,
                   std::unique_ptr<ZKScrollbar>& slot, uint16_t thickness)
{
    const bool isHorizontal = orientation == ZKScrollbarOrientation::Horizontal;
    // Without a scrollbar to copy, the flag stays as it was.
    ZKControl* model = shown ? ZKControlTemplate(ZKObjectType::Scrollbar) : nullptr;
    if (shown && !model)
        return false;
    // The slot is touched only after the flag has changed; otherwise the caller gets false and
    // nothing else happens.
    if (!control.changeFlag(isHorizontal ? ZKObjectFlag::HScrollbar : ZKObjectFlag::VScrollbar, shown))
        return false;

    if (shown) {
        slot = makeScrollbar(control, *model, isHorizontal, thickness);
        // The scrollbar must be open as often as its owner: an owner opened twice opens it twice,
        // so that later closes balance.
        for (uint32_t i = 0; i < control.openCount(); ++i)
            slot->open();
    } else if (slot) {
        // Without this, a removal in mid-drag would leave the control tracking a scrollbar that is
        // gone.
        control.setState(isHorizontal ? ZKControlState::TrackingHScrollbar : ZKControlState::TrackingVScrollbar, false);
        while (slot->isOpen())
            slot->close();
        // A "scrollbarDrag" handler may be what turns it off, so it is not destroyed at once.
        slot->setOwner(nullptr);
        // The slot gives up ownership here and is null from now on; the scheduled deletion
        // disposes of the object.
        slot.release()->scheduleDeletion();
    }

    // The scrollbar flags take part in choosing the layer mode. A scrolling group that gains a
    // scrollbar, for instance, is no longer unadorned and becomes Dynamic.
    control.markLayerStale();
    if (control.isOpen()) {
        control.layoutScrollbars();
        isHorizontal ? control.hScroll(0) : control.vScroll(0);
    }
    return true;
}

} // namespace

bool ZKControl::scrollbarsMouseMove(int16_t x, int16_t y, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    // The messages sent below run handlers that may delete this control.
    ZKObjectPin pin(this);
    // Comes before any hit test, because a drag goes on when the pointer leaves the scrollbar.
    if (ZKScrollbar* tracked = trackedScrollbar(*this, horizontal, vertical)) {
        tracked->handleMouseMove(x, y);
        readScrollbars();
        m_mousePosition = {x, y};
        sendMessageWithIntegers(kZKNameMouseMove, {x, y});
        return true;
    }

    bool isGroup = is(ZKObjectType::Group);
    ZKScrollbar* hovered = scrollbarAt({x, y}, horizontal, vertical);
    // A group passes hovering on under any tool, other controls only under the browse tool. In the
    // remaining cases both scrollbars drop the mouse, and false leaves the move to the caller.
    if (!hovered || isSelected() || !(isGroup || currentTool() == ZKTool::Browse)) {
        for (ZKScrollbar* scrollbar : {horizontal, vertical}) {
            if (scrollbar)
                scrollbar->loseMouseFocus();
        }
        return false;
    }

    // A theme without hover drawing spares the scrollbar the move, yet the control still counts it
    // as handled.
    if (gZKAppearance.theme && gZKAppearance.theme->getThemePropBool(ZKThemeProperty::DrawsHover))
        hovered->handleMouseMove(x, y);
    m_mousePosition = {x, y};
    // Over a group's scrollbar the card gets the message, over a field's the field itself.
    ZKObject* recipient = isGroup ? static_cast<ZKObject*>(getCard()) : this;
    recipient->sendMessageWithIntegers(gZKDispatch->isDropTarget() ? kZKNameDragMove : kZKNameMouseMove, {x, y});
    return true;
}

bool ZKControl::scrollbarsMouseDown(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    return press(*this, button, horizontal, vertical,
                 [](ZKScrollbar& bar, uint16_t which) { bar.handleMouseDown(which); });
}

bool ZKControl::scrollbarsMouseUp(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    // Inside is passed wherever the pointer is, since release picks the scrollbar by its tracking
    // state.
    return release(*this, button, horizontal, vertical,
                   [](ZKScrollbar& bar, uint16_t which) { bar.handleMouseUp(which, ZKButtonRelease::Inside); });
}

bool ZKControl::scrollbarsDoubleDown(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    return press(*this, button, horizontal, vertical,
                 [](ZKScrollbar& bar, uint16_t which) { bar.handleDoubleDown(which); });
}

bool ZKControl::scrollbarsDoubleUp(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    return release(*this, button, horizontal, vertical,
                   [](ZKScrollbar& bar, uint16_t which) { bar.handleDoubleUp(which); });
}

void ZKControl::setHScrollDelta(ZKExecutionContext& context, int32_t oldOffset, int32_t newOffset)
{
    ZKObjectPin pin(this);
    // Scrolling takes a distance: from 40 to 100 it moves by 60. A closed control ignores the
    // request, and the scrollbars follow only if the scroll succeeded.
    if (isOpen() && context.check(hScroll(newOffset - oldOffset)))
        updateScrollbars(true);
}

void ZKControl::setVScrollDelta(ZKExecutionContext& context, int32_t oldOffset, int32_t newOffset)
{
    ZKObjectPin pin(this);
    if (isOpen() && context.check(vScroll(newOffset - oldOffset)))
        updateScrollbars(true);
}

bool ZKControl::setHScrollbarShown(bool shown, std::unique_ptr<ZKScrollbar>& slot, uint16_t& scrollbarWidth)
{
    return showScrollbar(*this, ZKScrollbarOrientation::Horizontal, shown, slot, scrollbarWidth);
}

bool ZKControl::setVScrollbarShown(bool shown, std::unique_ptr<ZKScrollbar>& slot, uint16_t& scrollbarWidth)
{
    return showScrollbar(*this, ZKScrollbarOrientation::Vertical, shown, slot, scrollbarWidth);
}

void ZKControl::setScrollbarWidthAndLayout(uint16_t& scrollbarWidth, uint16_t width)
{
    scrollbarWidth = width;
    layoutScrollbars();
}

void ZKControl::syncScrollbarStates(ZKScrollbar* horizontal, ZKScrollbar* vertical)
{
    for (ZKScrollbar* scrollbar : {horizontal, vertical}) {
        // Opaque is copied here but not in makeScrollbar, so a new scrollbar keeps its template's
        // value until the first sync.
        if (scrollbar)
            copyFlags(*this, *scrollbar, {ZKObjectFlag::ThreeD, ZKObjectFlag::Opaque, ZKObjectFlag::Disabled});
    }
}
