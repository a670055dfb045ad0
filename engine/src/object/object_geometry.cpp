// Moving, resizing, showing and hiding an object, with what follows for its group and for the mouse.
#include "object/control.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

namespace {

bool isUnderMouseStack(const ZKObject& object)
{
    return object.isOpen() && gZKStacks.mouseStack && object.getStack() == gZKStacks.mouseStack;
}

bool containsMouse(const ZKRectangle& rect)
{
    return ZKRectangleContainsPoint(rect, gZKInput.mouse.x, gZKInput.mouse.y);
}

bool holdsMouseControl(const ZKObject& object)
{
    ZKControl* control = ZKCard::getGlobalMouseControl();
    return control && object.isOwnedBy(control);
}

// Lets the enter and leave messages follow a change under a mouse that has not moved.
void repeatMouseMove()
{
    if (ZKCard* card = gZKStacks.mouseStack ? gZKStacks.mouseStack->currentCard() : nullptr)
        card->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

// `placement` counts from the first of the five along one axis.
void align(int16_t& position, int32_t extent, int32_t start, int32_t room, ZKPlacement placement, ZKPlacement first)
{
    const int32_t positions[] = {start - extent, start, start - ((extent - room) >> 1), start + room - extent,
                                 start + room};
    size_t index = static_cast<size_t>(placement) - static_cast<size_t>(first);
    if (index < std::size(positions))
        position = static_cast<int16_t>(positions[index]);
}

} // namespace

ZKRectangle ZKObject::getRectangle(bool effective) const
{
    int32_t inset = effective ? getFocusBorderWidth() : 0;
    return ZKRectangleMake(m_rect.x + inset, m_rect.y + inset, std::max(m_rect.width - 2 * inset, 0),
                           std::max(m_rect.height - 2 * inset, 0));
}

void ZKObject::applyRect(const ZKRectangle& rect)
{
    ZKObjectPin pin(this);
    setRect(rect);
    geometryChanged(m_rect);
}

void ZKObject::setRectangle(const ZKRectangle& wanted, ZKPropertyForm form)
{
    ZKRectangle rect = wanted;
    if (form == ZKPropertyForm::Effective) {
        ZKRectangle outer = getRectangle(true);
        rect = ZKRectangleMake(rect.x - (outer.x - m_rect.x), rect.y - (outer.y - m_rect.y),
                               std::max(rect.width - (outer.width - m_rect.width), 0),
                               std::max(rect.height - (outer.height - m_rect.height), 0));
    }
    if (rect == m_rect)
        return;

    ZKObjectPin pin(this);
    bool crossesMouse =
        isUnderMouseStack(*this) && containsMouse(rect) != containsMouse(m_rect) && holdsMouseControl(*this);
    if (isControl()) {
        static_cast<ZKControl*>(this)->setRectWithRedraw(rect);
        updateOwnerGroupBounds();
    } else {
        applyRect(rect);
    }
    if (crossesMouse)
        repeatMouseMove();
}

void ZKObject::alignRect(const ZKRectangle& against, ZKPlacement horizontal, ZKPlacement vertical)
{
    align(m_rect.x, m_rect.width, against.x, against.width, horizontal, ZKPlacement::BeforeLeft);
    align(m_rect.y, m_rect.height, against.y, against.height, vertical, ZKPlacement::AboveTop);
}

bool ZKObject::updateOwnerGroupBounds()
{
    ZKGroup* group = ZKAsGroup(m_owner);
    if (!group || group->locksUpdates() || !group->computeBounds(hasState(kZKMoveOrResizeStates)))
        return false;
    group->markForListeners();
    return true;
}

void ZKObject::afterVisibilityChange()
{
    ZKObjectPin pin(this);
    bool concernsMouse =
        isUnderMouseStack(*this) && (hasFlag(ZKObjectFlag::Visible) ? containsMouse(m_rect) : holdsMouseControl(*this));
    if (hasState(ZKObjectState::Focused) && getCard())
        getCard()->loseKeyboardFocus();
    if (isControl())
        setState(ZKControlState::Grabbed, false);
    updateOwnerGroupBounds();
    if (concernsMouse)
        repeatMouseMove();
}

void ZKObject::redrawIfControl()
{
    if (isControl())
        static_cast<ZKControl*>(this)->redrawIfOpen();
}

// Only the window is redrawn: no tile has gone stale, as when a sprite's blend level changes.
void ZKObject::dirtyWindowRect(const ZKRectangle& rect)
{
    if (ZKStack* stack = getStack())
        stack->dirtyRect(rect);
}
