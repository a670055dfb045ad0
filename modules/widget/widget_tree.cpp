// The widget tree: placing children, frames, hit tests, painting through a canvas, redraws and timers.
#include "controls/widget/widget.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/context/context.h"
#include "modules/canvas/canvas_surface.h"
#include "modules/widget/event_manager.h"
#include "modules/widget/widget_object.h"
#include "object/native_layer.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "support/names.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the widget tree in shape and does the work that follows its structure: painting, hit
// tests, coordinate mapping, redraws and timers. A placed child is in its parent's children list
// and points back at the parent; placeChild and unplaceChild change both sides, and walks up the
// tree depend on the pointer. Frames are relative to the parent, so painting and hit testing shift
// coordinates at each level going down. A timer runs from scheduleTimer through a message of the
// host to fireTimer, which sends OnTimer or, outside run mode, leaves the timer for toolChanged to
// post again.
constexpr double kMillisecondsPerSecond = 1000;

using Children = std::vector<ZKRef<ZKValueRef>>;

Children::iterator find(Children& children, ZKValueRef child)
{
    // Compares references, not contents: two widgets of the same module are different children.
    return std::ranges::find_if(children, [&](const ZKRef<ZKValueRef>& each) { return each.get() == child; });
}

bool hostIsOpen(ZKValueRef widget)
{
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    return host && host->isOpen();
}

bool fail(const char* reason)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithCString(reason, text.out());
    return ZKErrorThrowGeneric(text);
}

// Where a child goes: before or after the relative child, or first or last.
bool targetIndex(Children& children, ZKValueRef relative, bool before, size_t& index)
{
    if (!relative) {
        // With no relative child, before means lowest in painting order and after means topmost.
        index = before ? 0 : children.size();
        return true;
    }
    auto found = find(children, relative);
    if (found == children.end())
        return fail("Relative widget is not a child of this widget");
    index = size_t(found - children.begin()) + (before ? 0 : 1);
    return true;
}

// A host that shows a view of the toolkit has it draw itself in the browse and help tools, and in the others has it
// drawn into the context, whose outcome is the paint's, when it can be; without a window, as under -ui, the widget
// draws as any other. The toolkit draws no view that is hidden, as a view is outside those tools: such a paint draws
// nothing and fails, unless the view keeps a picture of its own, as the web's does.
bool paintSelf(ZKValueRef widget, ZKGContextRef context)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // Only a root looks for a native layer; a child always draws with its own OnPaint, even inside
    // such a host.
    ZKWidget* host = object && object->isRoot() ? object->host : nullptr;
    ZKNativeLayer* layer = host ? host->getNativeLayer() : nullptr;
    ZKStack* stack = host ? host->getStack() : nullptr;
    if (layer && stack && stack->getWindow()) {
        if (host->isRunMode())
            return true;
        if (layer->canRenderToContext())
            return layer->paint(context);
    }
    return ZKWidgetBase::callHandler(widget, ZKNAME("OnPaint"), nullptr, 0);
}

} // namespace

bool ZKWidgetBase::encloses(ZKValueRef widget, ZKValueRef other)
{
    // Starts with the other widget itself, so a widget encloses itself, and placeChild also
    // refuses a widget as its own parent.
    for (ZKValueRef each = other; each; each = ZKWidgetBase::getParent(each)) {
        if (each == widget)
            return true;
    }
    return false;
}

bool ZKWidgetBase::placeChild(ZKValueRef parent, ZKValueRef child, ZKValueRef relative, bool before)
{
    ZKWidgetBase* object = ZKWidgetBase::of(parent);
    ZKWidgetBase* placed = ZKWidgetBase::of(child);
    // A root belongs to its control and cannot become a child.
    if (!object || !placed || placed->isRoot())
        return ZKErrorThrowGeneric(nullptr);
    // Counted while the child may still be in the list; the move below corrects for that.
    size_t index = 0;
    if (!targetIndex(object->children, relative, before, index))
        return false;
    if (placed->parent && placed->parent != parent)
        return fail("Widget is already placed inside another widget");
    // A widget inside its own child would leave the tree without a root, and every walk up it would never end.
    if (ZKWidgetBase::encloses(child, parent))
        return fail("Widget can't be placed inside itself");
    // A child placed next to itself already is where it should be.
    if (placed->parent && relative == child)
        return true;
    // Erasing the child from the list may drop the last counted reference, so this one carries it
    // across the move.
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(child);
    if (placed->parent) {
        auto old = find(object->children, child);
        size_t oldIndex = size_t(old - object->children.begin());
        object->children.erase(old);
        // Erasing an earlier entry shifts the target down by one. With A, B, C and A going after
        // C, the index is 3; erasing A at 0 makes it 2, and the insertion gives B, C, A.
        if (oldIndex < index)
            --index;
    }
    object->children.insert(object->children.begin() + std::ptrdiff_t(index), pinned);
    // Set before opening and redrawing, since both reach the control through the parent pointer.
    placed->parent = parent;
    if (hostIsOpen(parent))
        ZKWidgetBase::open(child);
    ZKWidgetEventManager::current().widgetPlaced(child);
    ZKWidgetBase::redraw(child);
    return true;
}

bool ZKWidgetBase::unplaceChild(ZKValueRef parent, ZKValueRef child)
{
    ZKWidgetBase* object = ZKWidgetBase::of(parent);
    if (!object || find(object->children, child) == object->children.end())
        return fail("Widget is not a child of this widget");
    // The list may hold the only counted reference, and the child is needed until the end of the
    // function.
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(child);
    if (hostIsOpen(parent))
        ZKWidgetBase::close(child);
    // Looked up again because closing ran handlers, which may have changed the list or already
    // taken the child out.
    auto found = find(object->children, child);
    if (found != object->children.end())
        object->children.erase(found);
    ZKWidgetEventManager::current().widgetUnplaced(child);
    // The child has left the list but still has its parent pointer, through which the redraw
    // reaches the control. Clearing the pointer first would leave the old picture on screen.
    ZKWidgetBase::redraw(child);
    if (ZKWidgetBase* removed = ZKWidgetBase::of(child))
        removed->parent = nullptr;
    return true;
}

ZKValueRef ZKWidgetBase::hitTest(ZKValueRef widget, ZKGPoint point)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object)
        return nullptr;
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    // Left and top edges belong to the frame, right and bottom edges do not: with x 10 and width
    // 20, 10 hits and 30 misses. Widgets that share an edge therefore never both claim a point. A
    // miss also rules out the children, so parts of them outside the parent cannot be hit.
    if (point.x < frame.x || point.x >= frame.x + frame.width || point.y < frame.y || point.y >= frame.y + frame.height)
        return nullptr;
    ZKGPoint inner = {point.x - frame.x, point.y - frame.y};
    // Runs against painting order, so the topmost of overlapping children wins.
    for (auto child = object->children.rbegin(); child != object->children.rend(); ++child) {
        if (ZKValueRef hit = ZKWidgetBase::hitTest(*child, inner))
            return hit;
    }
    return widget;
}

ZKGPoint ZKWidgetBase::mapToHost(ZKValueRef widget, ZKGPoint point)
{
    // Adds each frame's origin up to and including the root's, so the result is in the card's
    // coordinates. A point (1, 2) in a child at (10, 5) of a root at (100, 50) gives (111, 57).
    for (ZKValueRef each = widget; ZKWidgetBase::of(each); each = ZKWidgetBase::getParent(each)) {
        ZKGRectangle frame = ZKWidgetBase::getFrame(each);
        point = {point.x + frame.x, point.y + frame.y};
    }
    return point;
}

ZKGPoint ZKWidgetBase::mapFromHost(ZKValueRef widget, ZKGPoint point)
{
    // Mapping only shifts, so the place of the widget's origin is enough to undo it.
    ZKGPoint origin = ZKWidgetBase::mapToHost(widget, {0, 0});
    return {point.x - origin.x, point.y - origin.y};
}

bool ZKWidgetBase::paint(ZKValueRef widget, ZKGContextRef context)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object)
        return false;
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(widget);
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    ZKCanvasScope canvas(context);
    // Lasts until the function returns, so children are painted inside this widget's clip and
    // relative to its origin, and the caller gets its state back.
    ZKGScopedState state(context);
    // The frame is in the parent's coordinates, so the clip has to come before the origin moves.
    ZKGContextClipToRect(context, frame);
    ZKGContextTranslateCTM(context, frame.x, frame.y);
    bool succeeded = canvas.isValid() && paintSelf(widget, context);
    // The canvas of this widget is done with: what its code left saved or open is unwound before the children.
    canvas.finish();
    // OnPaint may have changed the children; the copy keeps the list steady and each child alive
    // while it is painted. A child that fails does not stop the ones above it.
    Children children = object->children;
    for (ZKRef<ZKValueRef>& child : children)
        succeeded = ZKWidgetBase::paint(child, context) && succeeded;
    return succeeded;
}

void ZKWidgetBase::redraw(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object)
        return;
    // A child has no area of its own to invalidate: the call climbs to the root, whose whole
    // rectangle is redrawn. An unplaced child does nothing.
    if (!object->isRoot()) {
        if (object->parent)
            ZKWidgetBase::redraw(object->parent);
        return;
    }
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    // Rounds outwards so that partly covered pixels are included: x 10.4 with width 5.2 ends at
    // 15.6 and gives left 10 and width 6. The clamps below keep the conversions to 16 bits in
    // range.
    double left = std::floor(frame.x);
    double top = std::floor(frame.y);
    double width = std::ceil(frame.x + frame.width) - left;
    double height = std::ceil(frame.y + frame.height) - top;
    ZKRectangle rect = {int16_t(std::clamp(left, double(INT16_MIN), double(INT16_MAX))),
                        int16_t(std::clamp(top, double(INT16_MIN), double(INT16_MAX))),
                        uint16_t(std::clamp(width, 0.0, double(UINT16_MAX))),
                        uint16_t(std::clamp(height, 0.0, double(UINT16_MAX)))};
    object->host->invalidateRect(rect);
}

bool ZKWidgetBase::setFrame(ZKValueRef widget, const ZKGRectangle& frame)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object || object->isRoot())
        return ZKErrorThrowGeneric(nullptr);
    const ZKGRectangle& old = object->frame;
    // An unchanged frame sends no OnGeometryChanged, so a handler that sets the same frame again
    // does not call itself without end.
    if (old.x == frame.x && old.y == frame.y && old.width == frame.width && old.height == frame.height)
        return true;
    object->frame = frame;
    return ZKWidgetBase::dispatch(widget, ZKNAME("OnGeometryChanged"));
}

void ZKWidgetBase::scheduleTimer(ZKValueRef widget, double seconds)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    if (!object || !host || !host->isOpen())
        return;
    // Seconds become whole milliseconds: 0.25 gives 250, a negative delay gives 0, and a huge one
    // stops at the largest 32-bit value.
    double milliseconds = std::clamp(seconds * kMillisecondsPerSecond, 0.0, double(UINT32_MAX));
    gZKDisplay->addTimerWithParameter(host, widget, kZKNameInternal, uint32_t(milliseconds));
    object->flags = uint8_t((object->flags | kZKWidgetTimerPending) & ~kZKWidgetTimerDeferred);
}

bool ZKWidgetBase::fireTimer(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    if (!object || !host)
        return false;
    // Cleared before OnTimer runs, so that a handler which schedules the next timer keeps the flag
    // set by that call.
    object->flags &= ~kZKWidgetTimerPending;
    if (!host->isRunMode()) {
        object->flags |= kZKWidgetTimerDeferred;
        return true;
    }
    return ZKWidgetBase::dispatch(widget, ZKNAME("OnTimer"));
}

bool ZKWidgetBase::toolChanged(ZKValueRef widget, ZKTool tool)
{
    // Every tool other than browse counts as editing, and the handler goes to the whole tree from
    // here; the browse branch below recurses by itself.
    if (tool != ZKTool::Browse)
        return ZKWidgetBase::dispatchToTree(widget, ZKNAME("OnStartEditing"));
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    if (!object || !host)
        return true;
    if (object->flags & kZKWidgetTimerDeferred) {
        object->flags &= ~kZKWidgetTimerDeferred;
        gZKDisplay->addTimerWithParameter(host, widget, kZKNameInternal, 0);
    }
    Children children = object->children;
    for (ZKRef<ZKValueRef>& child : children)
        ZKWidgetBase::toolChanged(child, tool);
    return true;
}
