// How a control follows the mouse: entering and leaving, and being selected, moved, resized and created by dragging.
#include "controls/field/field.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "desktop/tooltip.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "object/dispatch.h"
#include "object/editing_settings.h"
#include "object/parent_script.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "render/theme.h"
#include "runloop/attention.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <string>

namespace {

using enum ZKControlState;

// These are cleared together, both when a gesture finishes and when it turns out that no button is
// held any more.
constexpr ZKBits kGestureStates = kZKMoveOrResizeStates | Creating;
constexpr uint16_t kMainButton = 1;

// There is one pointer, so one gesture at a time.
struct Gesture {
    // The control that the pointer has entered, or null. It is not owned here; sendMouseLeave
    // empties it before telling the control.
    ZKControl* mouseControl = nullptr;
    // From the pointer to the edges that are being dragged, or to the top left corner of a grabbed control.
    ZKPoint offset;
    // Height over width when a resize began.
    double aspect = 1;
};
Gesture gGesture;

bool isCreationTool(ZKTool tool)
{
    return tool == ZKTool::Button || tool == ZKTool::Field || tool == ZKTool::Graphic || tool == ZKTool::Image ||
           tool == ZKTool::Scrollbar || tool == ZKTool::Player;
}

bool isEditingTool(ZKTool tool)
{
    return tool == ZKTool::Pointer || isCreationTool(tool);
}

// The button number travels as decimal text. Callers that care about the status read Normal as "a
// handler dealt with it".
ZKExecStatus sendWithButton(ZKControl& control, ZKNameRef message, uint16_t button = kMainButton)
{
    return control.sendMessageWithArgument(message, ZKStringFromNative(std::to_string(button)));
}

// Compares for equality, so the one modifier must be held without the other two. Option with Shift
// on Macintosh does not duplicate.
bool dragDuplicates()
{
    uint16_t held = gZKInput.modifiers & (kZKModifierShift | kZKModifierCommand | kZKModifierOption);
    return held == (ZKLookIsMacintosh() ? kZKModifierOption : kZKModifierCommand);
}

// The grid works on 16 bit coordinates, so the value passes through int16_t and has to fit in it.
int32_t snapped(int32_t coordinate)
{
    auto narrow = static_cast<int16_t>(coordinate);
    ZKSnapToGrid(narrow);
    return narrow;
}

// A rectangle's extent in one direction while it is resized.
struct Span {
    // The old edges are kept beside the current ones, so that every later adjustment is measured
    // from where this step began and not from an intermediate result.
    Span(int32_t start, int32_t length, bool dragsStart, bool dragsEnd)
        : start(start), length(length), m_oldStart(start), m_oldEnd(start + length), m_dragsStart(dragsStart),
          m_dragsEnd(dragsEnd)
    {}

    // The offset counts inwards from the dragged edge, hence the opposite signs. For a span from
    // 10 to 60 and an offset of 2, with no grid, dragging the end to 78 gives an edge at 80 and a
    // length of 70; dragging the start to 32 gives an edge at 30 and a length of 30. A length
    // never drops below zero, and an undragged span stays as it is.
    void follow(int32_t pointer, int32_t offset)
    {
        if (m_dragsStart)
            resize(std::max(m_oldEnd - snapped(pointer - offset), 0));
        else if (m_dragsEnd)
            resize(std::max(snapped(pointer + offset) - start, 0));
    }

    // The edge that is not dragged stays.
    void resize(int32_t newLength)
    {
        length = newLength;
        // Counts back from the old end, so calling this again, as keepAspect does after follow,
        // keeps the same anchor.
        if (m_dragsStart)
            start = m_oldEnd - length;
    }

    // True once the pointer is beyond the edge that stays put. A pointer exactly on that edge has
    // not crossed it yet.
    bool isCrossedBy(int32_t pointer) const
    {
        return m_dragsStart ? pointer > start + length : m_dragsEnd && pointer < start;
    }

    // Moves the other edge by as much, so that the centre stays.
    void mirror()
    {
        // A span from 10 to 60 whose end was dragged to 80 grew by 20. It becomes 90 long and
        // starts at 10 - 40 / 2 = -10, so its centre is still 35. Starting from the old start
        // makes this work whichever edge was dragged.
        int32_t growth = length - (m_oldEnd - m_oldStart);
        length = std::max(length + growth, 0);
        start = m_oldStart - (length - (m_oldEnd - m_oldStart)) / 2;
    }

    int32_t start;
    int32_t length;

private:
    int32_t m_oldStart;
    int32_t m_oldEnd;
    bool m_dragsStart;
    bool m_dragsEnd;
};

// Shortens the side that is too long and never lengthens one. With an aspect of 0.5, 100 by 80
// becomes 100 by 50, and 100 by 20 becomes 40 by 20.
void keepAspect(Span& across, Span& down, double aspect)
{
    double ratio = double(down.length) / std::max(across.length, 1);
    // An aspect of zero comes from a control that had no height. The height then stays zero, and
    // the division below is skipped.
    if (ratio > aspect)
        down.resize(static_cast<int32_t>(across.length * aspect));
    else if (aspect > 0)
        across.resize(static_cast<int32_t>(down.length / aspect));
}

// Compares the sides themselves, not their ratio: a side of nothing still makes the other one nothing.
void makeSquare(Span& across, Span& down)
{
    if (down.length > across.length)
        down.resize(across.length);
    else
        across.resize(down.length);
}

// Tests the type and casts in one step; null stands for any other kind of control.
ZKField* asField(ZKControl* control)
{
    return control->is(ZKObjectType::Field) ? static_cast<ZKField*>(control) : nullptr;
}

void enterWhileDragging(ZKControl& control)
{
    // Target and action are set before the message goes out. When a handler takes the message,
    // whatever action it chose stays in force and the default text drop is left out.
    gZKDrag.target = &control;
    gZKDrag.action = ZKDragAction::None;
    if (control.sendMessage(kZKNameDragEnter) == ZKExecStatus::Normal)
        return;

    ZKField* field = asField(&control);
    // A field that would not take the text shows no drop caret, so that a move leaves the text where it was.
    if (!field || !field->takesDroppedText() || !gZKClipboards.drag->hasText())
        return;
    // This state also records that the caret is showing, and leaveWhileDragging relies on it.
    field->setState(AcceptsDrop, true);
    field->showDropCaret();
    gZKDrag.action = ZKDragAction::Copy;
    gZKDisplay->addTimer(field, kZKNameInternal2, gZKRunLoop.syncRate);
}

void leaveWhileDragging(ZKControl& control)
{
    // changeState answers whether the state really changed, so caret and cursor are touched only
    // if enterWhileDragging had set the drop up.
    if (ZKField* field = asField(&control); field && field->changeState(AcceptsDrop, false)) {
        field->hideCaret();
        field->getStack()->resetCursor();
    }
    // Sent before the target is dropped, so a handler still finds the drag pointing at this
    // control.
    control.sendMessage(kZKNameDragLeave);
    gZKDrag.action = ZKDragAction::None;
    gZKDrag.target.reset();
}

// Walks the chain of behaviors until one handles the message or the chain ends, and only then asks
// the object itself.
bool handlesOrInherits(const ZKObject& object, ZKHandledMessage message)
{
    for (auto* use = object.getParentScriptUse(); use && use->behavior(); use = use->getInherited()) {
        if (use->behavior()->handles(message))
            return true;
    }
    return object.handles(message);
}

} // namespace

ZKControl* ZKControl::mouseControl()
{
    return gGesture.mouseControl;
}

// Only records the control. No enter or leave messages are sent from here.
void ZKControl::setMouseControl(ZKControl* control)
{
    gGesture.mouseControl = control;
}

// Fills the rectangles row by row from the top left, leaving out the centre. The edge table in
// hitSelectionHandle follows the same order, so the two must change together.
void ZKControl::getSelectionHandleRects(std::span<ZKRectangle, 8> rects) const
{
    int32_t size = gZKAppearance.selectionHandleSize;
    auto places = [&](int32_t start, int32_t extent) {
        // Handles are centred on the edges and the middle. For a start of 100, an extent of 50 and
        // a size of 8 they begin at 96, 121 and 146. The shift rounds down even when the handle is
        // larger than the control, where a division would round towards zero.
        return std::array{start - size / 2, start + ((extent - size) >> 1), start - size / 2 + extent};
    };
    auto columns = places(m_rect.x, m_rect.width);
    auto rows = places(m_rect.y, m_rect.height);

    auto next = rects.begin();
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < columns.size(); ++column) {
            if (row != 1 || column != 1)
                *next++ = ZKRectangleMake(columns[column], rows[row], size, size);
        }
    }
}

// Answers the mask of edges that the handle at this point drags, or 0 for none. A hit also stores
// the distance to those edges in the shared gesture, which trackResize uses later.
uint32_t ZKControl::hitSelectionHandle(int16_t x, int16_t y)
{
    constexpr ZKBits kEdges[] = {{ResizingLeft, ResizingTop},
                                 {ResizingTop},
                                 {ResizingRight, ResizingTop},
                                 {ResizingLeft},
                                 {ResizingRight},
                                 {ResizingLeft, ResizingBottom},
                                 {ResizingBottom},
                                 {ResizingRight, ResizingBottom}};
    if (hasFlag(ZKObjectFlag::LockLocation))
        return 0;

    std::array<ZKRectangle, std::size(kEdges)> handles;
    getSelectionHandleRects(handles);
    // Goes backwards because drawSelection paints forwards. Where handles overlap on a small
    // control, the one on top is found first, so the bottom right corner wins.
    for (size_t i = handles.size(); i-- > 0;) {
        // Each handle reacts one pixel beyond what is drawn.
        if (!ZKRectangleContainsPoint(ZKRectangleInset(handles[i], -1), x, y))
            continue;
        // With the right edge at 60, a press at 58 stores 2, and the edge keeps that distance from
        // the pointer. For a direction that the handle does not drag, the stored value goes
        // unused.
        gGesture.offset = ZKPointMake(kEdges[i].contains(ResizingLeft) ? x - m_rect.x : m_rect.right() - x,
                                      kEdges[i].contains(ResizingTop) ? y - m_rect.y : m_rect.bottom() - y);
        return kEdges[i].mask;
    }
    return 0;
}

// Answers false when the press took the control out of the selection.
bool ZKControl::selectForGesture(bool isOnHandle)
{
    bool extends = (gZKInput.modifiers & kZKModifierShift) != 0;
    // On a handle Shift means keeping the aspect, so there it must not deselect.
    if (isSelected() && extends && !isOnHandle) {
        gZKSelection.remove(this);
        return false;
    }

    // An already selected control leaves the rest of the selection alone, so that a group can be
    // dragged by any member.
    if (isSelected())
        gZKSelection.makeFirst(this);
    else if (extends)
        gZKSelection.add(this);
    else
        gZKSelection.selectOnly(this);
    return true;
}

// The script gets mouseDown first, and if it handles it no gesture starts, unless it left by
// exiting to the top. Otherwise the press becomes a resize when it hit a handle and a move when it
// did not.
void ZKControl::beginEditGesture(ZKEditGesture gesture)
{
    ZKObjectPin pin(this);
    // Handlers that run below may delete the control, so this is tested again before the members
    // are used further.
    ZKObjectHandle self(this);
    if (sendWithButton(*this, kZKNameMouseDown) == ZKExecStatus::Normal && !gZKAttention.exitToTop)
        return;
    gZKAttention.exitToTop = false;
    getStack()->changeFocus(nullptr);
    loseKeyboardFocus();
    if (!self)
        return;

    ZKBits edges(hitSelectionHandle(m_mousePosition.x, m_mousePosition.y));
    setState(edges, true);
    if (!selectForGesture(edges.mask != 0) || !self)
        return;
    // The button may have been released while a script ran. States set so far are cleared, or the
    // control would go on following a pointer that nobody holds down.
    if (gZKInput.buttons == 0)
        return setState(kGestureStates, false);

    if (edges.mask != 0) {
        // Taken once at the start, since the sizes during the drag are rounded and would let the
        // ratio drift. A width of zero counts as 1.
        gGesture.aspect = double(m_rect.height) / std::max<int32_t>(m_rect.width, 1);
        markForListeners(ZKListenerEvent::ResizeStarted);
    }
    const bool isPress = gesture == ZKEditGesture::Press;
    // Only a press on an existing control can be undone as a resize, so the old rectangle is saved
    // before the first move. A creation gets no such record.
    if (isPress && edges.mask != 0) {
        auto step = std::make_unique<ZKUndoRecord>(ZKUndoKind::Resize);
        step->rect = m_rect;
        gZKUndo.clear();
        gZKUndo.add(this, std::move(step));
    } else if (isPress) {
        setState(Moving, true);
        gZKSelection.setMoveOrigin(m_mousePosition.x, m_mousePosition.y, dragDuplicates());
    }
}

// Creating is a resize from the bottom right corner. The control starts as one small square, and
// the mouse position is placed on its last pixel so that beginEditGesture finds that corner's
// handle.
void ZKControl::beginCreate(int16_t x, int16_t y)
{
    ZKObjectPin pin(this);
    ZKSnapToGrid(x);
    ZKSnapToGrid(y);
    setRectWithRedraw({x, y, kZKSizeUnit, kZKSizeUnit});
    m_mousePosition = ZKPointMake(x + kZKSizeUnit - 1, y + kZKSizeUnit - 1);
    setState({Creating, ZKObjectState::MouseDown}, true);
    beginEditGesture(ZKEditGesture::Creation);
    // Puts the real pointer position back and, if the gesture began, makes the first resize step.
    handleMouseMove(x, y);
}

void ZKControl::trackResize(int16_t x, int16_t y)
{
    // Built anew from the current rectangle on each move, so a step starts where the last one
    // ended.
    Span across(m_rect.x, m_rect.width, hasState(ResizingLeft), hasState(ResizingRight));
    Span down(m_rect.y, m_rect.height, hasState(ResizingTop), hasState(ResizingBottom));
    across.follow(x, gGesture.offset.x);
    down.follow(y, gGesture.offset.y);
    // Shift is tested first and wins when Option is held as well.
    if (gZKInput.modifiers & kZKModifierShift)
        keepAspect(across, down, gGesture.aspect);
    else if (gZKInput.modifiers & kZKModifierOption)
        makeSquare(across, down);

    m_mousePosition = {x, y};
    // Crossing swaps the dragged edge for the opposite one, because exactly one of the two bits is
    // set and both are toggled. The span keeps its old roles for this step; the next move picks up
    // the new ones.
    if (across.isCrossedBy(x)) {
        m_state ^= ZKBits(ResizingLeft, ResizingRight).mask;
        flipHorizontalDuringResize();
    }
    if (down.isCrossedBy(y)) {
        m_state ^= ZKBits(ResizingTop, ResizingBottom).mask;
        flipVerticalDuringResize();
    }
    // Comes after the crossing tests, which need the edge that stayed fixed and not its mirrored
    // position.
    if (gZKPaint.centered) {
        across.mirror();
        down.mirror();
    }
    moveTo(ZKRectangleMake(across.start, down.start, across.length, down.length));
}

void ZKControl::finishMoveOrResize(ZKGestureEnd end)
{
    ZKObjectPin pin(this);
    // The copy is needed because the states are cleared before any message goes out. Handlers then
    // see a control at rest, while the copy still tells which message is due.
    ZKBits gesture(m_state);
    setState(kGestureStates, false);
    if (gesture.contains(Moving)) {
        // The move message is sent only when recordMove answers true.
        if (gZKSelection.recordMove())
            sendMessage(kZKNameMoveControl);
    } else if (gesture.contains(Creating)) {
        sendNewMessage();
    } else if (gesture.contains(kZKResizingStates)) {
        sendMessage(kZKNameResizeControl);
    }

    invalidateAll();
    // A caller that sends its own closing message, as handleDoubleUp does, asks for silence here.
    if (end != ZKGestureEnd::Silently)
        sendWithButton(*this, end == ZKGestureEnd::MouseRelease ? kZKNameMouseRelease : kZKNameMouseUp);
    if (gesture.contains(kZKResizingStates))
        markForListeners(ZKListenerEvent::ResizeEnded);
}

// Does nothing unless the button is down on this control. The offset keeps the grabbed spot under
// the pointer: a press at 130 on a control at 100 stores 30, and a pointer at 150 then puts the
// control at 120.
void ZKControl::beginMoveTracking()
{
    if (!hasState(ZKObjectState::MouseDown))
        return;
    setState(Grabbed, true);
    gGesture.offset = ZKPointMake(m_mousePosition.x - m_rect.x, m_mousePosition.y - m_rect.y);
}

void ZKControl::continueGesture(int16_t x, int16_t y)
{
    if (hasState(Grabbed)) {
        ZKRectangle rect = ZKRectangleMake(x - gGesture.offset.x, y - gGesture.offset.y, m_rect.width, m_rect.height);
        // A move that changes nothing causes no moveTo.
        if (rect != m_rect)
            moveTo(rect);
    } else if (hasState(Moving)) {
        gZKSelection.moveSelection(x, y);
    } else {
        trackResize(x, y);
    }
}

// Answers whether the control claims the pointer. A running gesture claims it wherever it is;
// otherwise the tool decides.
bool ZKControl::handleMouseMove(int16_t x, int16_t y)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseMove(x, y);
    if (!takesMouse())
        return false;

    ZKObjectPin pin(this);
    m_mousePosition = {x, y};
    if (hasState(kZKMoveOrResizeStates | Grabbed)) {
        continueGesture(x, y);
        sendMessageWithIntegers(kZKNameMouseMove, {x, y});
        return true;
    }

    ZKTool tool = currentTool();
    // Handles stick out of the control, so a selected one is also hit there. The test writes the
    // gesture offset as a side effect, which is harmless here because a running gesture has
    // already returned above.
    bool isOver = intersectsRect({x, y, 1, 1}) ||
                  (isSelected() && ZKRectangleContainsPoint(getDirtyRect(), x, y) && hitSelectionHandle(x, y) != 0);
    if ((isOver || hasState(ZKObjectState::MouseDown)) && (mouseControl() == this || tool == ZKTool::Pointer))
        sendMessageWithIntegers(gZKDispatch->isDropTarget() ? kZKNameDragMove : kZKNameMouseMove, {x, y});

    // With a creation tool an unselected control that is not pressed lets the pointer through.
    if (isCreationTool(tool))
        return hasState(ZKObjectState::MouseDown) || (isSelected() && isOver);
    bool toolPoints = tool == ZKTool::Browse || tool == ZKTool::Help || tool == ZKTool::Pointer;
    return toolPoints && (hasState(ZKObjectState::MouseDown) || isOver);
}

void ZKControl::handleMouseEnter()
{
    ZKObjectPin pin(this);
    // The previous control, if there is one, hears that the pointer left before this one hears
    // that it came.
    if (mouseControl() != this)
        sendMouseLeave();

    if (gZKDispatch->isDropTarget())
        enterWhileDragging(*this);
    else
        sendMessage(kZKNameMouseEnter);
    // A handler may have gone to another card.
    if (!isOpen())
        return;

    // Starts the repeating timer that delivers mouseWithin. A control that handles idle itself is
    // not scheduled here.
    if (handlesOrInherits(*this, ZKHandledMessage::MouseWithin) && !handles(ZKHandledMessage::Idle))
        scheduleIdleMessage();
    if (currentTool() == ZKTool::Browse)
        gZKStacks.tooltip->setTip(m_tooltip);
    // Recorded last, so a control whose handler closed the card never becomes the mouse control.
    setMouseControl(this);
}

void ZKControl::sendMouseLeave()
{
    // Emptied before the message is sent, so a handler that leads back here finds no control and
    // the leave is not sent twice.
    ZKControl* control = std::exchange(gGesture.mouseControl, nullptr);
    if (!control)
        return;

    ZKObjectPin pin(control);
    if (gZKDispatch->isDropTarget())
        leaveWhileDragging(*control);
    else
        control->sendMessage(kZKNameMouseLeave);
}

void ZKControl::loseMouseFocus()
{
    if (mouseControl() != this)
        return;

    ZKObjectPin pin(this);
    // A held button turns the loss into a release: one last move at the known position, then the
    // states are cleared, then the message. No leave message is sent in this case.
    if (hasState(ZKObjectState::MouseDown)) {
        handleMouseMove(m_mousePosition.x, m_mousePosition.y);
        setState({ZKObjectState::MouseDown, Grabbed}, false);
        sendMessage(kZKNameMouseRelease);
    } else {
        sendMouseLeave();
    }
    // Just outside the top left corner, so later tests do not find the pointer over the control.
    m_mousePosition = ZKPointMake(m_rect.x - 1, m_rect.y - 1);
}

// The main button counts only with the browse tool and the editing tools, buttons 2 and 3 with any
// tool, and other numbers never.
bool ZKControl::takesDoubleClick(uint16_t button) const
{
    constexpr uint16_t kLastButton = 3;
    if (button == kMainButton)
        return currentTool() == ZKTool::Browse || isEditingTool(currentTool());
    return button > kMainButton && button <= kLastButton;
}

bool ZKControl::handleDoubleDown(uint16_t button)
{
    if (!takesDoubleClick(button))
        return false;
    sendWithButton(*this, kZKNameMouseDoubleDown, button);
    return true;
}

bool ZKControl::handleDoubleUp(uint16_t button)
{
    if (!takesDoubleClick(button))
        return false;
    ZKObjectPin pin(this);
    // The second press may have begun a gesture. It is ended without a message, because
    // mouseDoubleUp follows.
    if (button == kMainButton && isEditingTool(currentTool()))
        finishMoveOrResize(ZKGestureEnd::Silently);
    sendWithButton(*this, kZKNameMouseDoubleUp, button);
    return true;
}

// Answers whether the press was used. While one button is down a second press is refused.
// MouseDown stays set even where the answer is false, and releaseAsWhole clears it.
bool ZKControl::pressAsWhole(uint16_t button, ZKHelpToolClick help)
{
    if (hasState(ZKObjectState::MouseDown))
        return false;
    setState(ZKObjectState::MouseDown, true);
    ZKObjectPin pin(this);
    if (button != kMainButton) {
        sendMessageWithInteger(kZKNameMouseDown, button);
        return true;
    }
    switch (currentTool()) {
    // beginEditGesture sends the mouseDown message itself.
    case ZKTool::Pointer:
        beginEditGesture(ZKEditGesture::Press);
        return true;
    case ZKTool::Help:
        return help == ZKHelpToolClick::SendsHelp;
    case ZKTool::Browse:
        sendMessageWithInteger(kZKNameMouseDown, kMainButton);
        return true;
    default:
        return false;
    }
}

bool ZKControl::releaseAsWhole(uint16_t button, ZKButtonRelease release, ZKNameRef message, ZKHelpToolClick help)
{
    // A release without a matching press changes no state and is ignored.
    if (!changeState(ZKObjectState::MouseDown, false))
        return false;
    ZKObjectPin pin(this);
    if (button != kMainButton) {
        sendMessageWithInteger(message, button);
        return true;
    }
    switch (currentTool()) {
    // `message` is not used here, since finishMoveOrResize picks its own from the way the button
    // was released.
    case ZKTool::Pointer:
        finishMoveOrResize(ZKGestureEndOfRelease(release));
        return true;
    case ZKTool::Help:
        if (help == ZKHelpToolClick::Ignored)
            return false;
        sendHelp();
        return true;
    case ZKTool::Browse:
        sendMessageWithInteger(message, kMainButton);
        return true;
    default:
        return false;
    }
}

void ZKControl::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (!ZKNameIsEqualToCaseless(name, kZKNameIdle))
        return ZKObject::handleTimerMessage(name, parameters);
    // Returning without scheduling again ends the timer chain.
    if (!isOpen() || currentTool() != ZKTool::Browse)
        return;

    // A failure has been reported by the time the message returns.
    ZKObjectPin pin(this);
    // Each message that applies is sent, whether or not an earlier one already asked for renewal.
    // The timer goes on if at least one of them did not fail, and stops when all failed or none
    // applied.
    bool renew = false;
    if (intersectsRect({m_mousePosition.x, m_mousePosition.y, 1, 1}))
        renew |= sendMessageIfHandled(ZKHandledMessage::MouseWithin, kZKNameMouseWithin) != ZKExecStatus::Error;
    if (hasState(ZKObjectState::MouseDown))
        renew |= sendMessageIfHandled(ZKHandledMessage::MouseStillDown, kZKNameMouseStillDown) != ZKExecStatus::Error;
    if (handles(ZKHandledMessage::Idle))
        renew |= sendMessage(kZKNameIdle) != ZKExecStatus::Error;
    if (renew)
        scheduleIdleMessage();
}
