// "com.vexel.widget": how widget code talks to its own widget, its children, the mouse and the engine. Almost every
// function acts on the current widget, whose handler is running; without one it raises "No current widget.".
#include "modules/widget/widget_library.h"
#include "controls/widget/popup_widget.h"
#include "controls/widget/widget.h"
#include "desktop/view_layer.h"
#include "exec/interface/widget_commands.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "image/bitmap.h"
#include "modules/canvas/canvas_values.h"
#include "modules/engine/engine_module.h"
#include "modules/widget/event_manager.h"
#include "modules/widget/widget_functions.h"
#include "modules/widget/widget_object.h"
#include "object/current_tool.h"
#include "object/native_layer.h"
#include "object/object.h"
#include "platform/core/window.h"
#include "render/device_geometry.h"
#include "render/font.h"
#include "render/pattern.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"
#include "support/color.h"
#include "support/global.h"

#include <algorithm>

namespace {

// Holds the module's own references to its error types. ZKWidgetModuleInitialize fills them and
// ZKWidgetModuleFinalize releases them; the exported kZKWidget variables further down only borrow
// them.
struct WidgetLibraryState {
    ZKTypeInfoRef noCurrentWidget = nullptr;
    ZKTypeInfoRef sizeFormat = nullptr;
};
ZK_GLOBAL WidgetLibraryState gLibrary;

constexpr double kHalf = 0.5;

// Passes on what ZKErrorCreateAndThrow returns, so that a bool guard such as own can raise the
// error and fail in one statement. Callers of own rely on that value being false.
bool noCurrentWidget()
{
    return ZKErrorCreateAndThrow(gLibrary.noCurrentWidget, nullptr);
}

// The guards: a current widget; a current root; a widget that is the current one's own, as a root or a child.
ZKValueRef current()
{
    // After a null the error is already raised, so a caller just tests the pointer and returns.
    // The widget is borrowed: no caller here releases it.
    ZKValueRef widget = ZKWidgetCurrent();
    if (!widget)
        noCurrentWidget();
    return widget;
}

// Stricter than current: when a child's handler runs there is a current widget, yet the same error
// is raised, because the callers need the control itself.
ZKWidget* currentHost()
{
    ZKWidgetBase* object = ZKWidgetBase::of(ZKWidgetCurrent());
    if (!object || !object->isRoot())
        return noCurrentWidget(), nullptr;
    return object->host;
}

bool own(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // A widget without a parent passes, and so does a direct child of the current widget. With A
    // current, B inside A and C inside B, B passes but C fails, as its parent is B. The object is
    // tested first because its parent is read through it.
    if (!object || !ZKWidgetCurrent() || (object->parent && object->parent != ZKWidgetCurrent()))
        return noCurrentWidget();
    return true;
}

// Expects a widget that has passed a guard and a point in the host's coordinates; the caller of
// the library function gets a new canvas point in the widget's own.
void answerPoint(ZKValueRef widget, ZKGPoint inHost, ZKValueRef* result)
{
    ZKCanvasPointCreate(ZKWidgetBase::mapFromHost(widget, inHost), *result);
}

// The last step of the rectangle, width, height and location setters. The ownership check sits
// here, so those setters work out a new frame first, and it is dropped with an error if the widget
// is not the current one's own.
void reframe(ZKValueRef widget, ZKGRectangle frame)
{
    if (own(widget))
        ZKWidgetBase::setFrame(widget, frame);
}

} // namespace

// Engine interaction

ZK_EXPORT void ZKWidgetExecRedrawAll()
{
    if (ZKValueRef widget = current())
        ZKWidgetBase::redraw(widget);
}

ZK_EXPORT void ZKWidgetExecScheduleTimerIn(double seconds)
{
    if (ZKValueRef widget = current())
        ZKWidgetBase::scheduleTimer(widget, seconds);
}

ZK_EXPORT void ZKWidgetExecCancelTimer()
{
    if (ZKValueRef widget = current())
        ZKWidgetBase::cancelTimer(widget);
}

// The tool of the current widget's stack, or the engine's outside widgets: a library may ask as well.
ZK_EXPORT void ZKWidgetEvalInEditMode(bool* result)
{
    // Does not go through current, so no error is raised without a widget. Every tool other than
    // Browse counts as edit mode.
    ZKWidget* host = ZKWidgetBase::getHost(ZKWidgetCurrent());
    *result = (host ? host->currentTool() : gZKTool.current) != ZKTool::Browse;
}

ZK_EXPORT void ZKWidgetGetMyScriptObject(ZKValueRef* result)
{
    // In a child's handler currentHost raises the error and the result stays as it was.
    if (ZKWidget* host = currentHost())
        ZKEngineScriptObjectCreate(host, 0, *result);
}

// Null comes back both when no root is current and when the send fails. On success release hands
// the reference to the caller, who then owns the result. Null arguments stand for none, as
// ZKWidgetExecSend passes them.
ZK_EXPORT ZKValueRef ZKWidgetExecSendWithArguments(bool isFunction, ZKStringRef message, ZKProperListRef arguments)
{
    ZKWidget* host = currentHost();
    ZKRef<ZKValueRef> result;
    if (!host || !ZKEngineSendToObject(isFunction, message, *host, arguments, result))
        return nullptr;
    return result.release();
}

ZK_EXPORT ZKValueRef ZKWidgetExecSend(bool isFunction, ZKStringRef message)
{
    return ZKWidgetExecSendWithArguments(isFunction, message, nullptr);
}

// A root posts to its control's script; a child calls its parent's "On" handler at once, as the target.
ZK_EXPORT void ZKWidgetExecPostWithArguments(ZKStringRef message, ZKProperListRef arguments)
{
    ZKValueRef widget = current();
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object)
        return;
    if (object->isRoot())
        return void(ZKEnginePostToObject(message, *object->host, arguments));
    // A child that is not placed has nobody to tell, so its message is dropped without an error.
    if (!object->parent)
        return;
    ZKRef<ZKStringRef> handler;
    ZKRef<ZKNameRef> name;
    ZKRef<ZKProperListRef> empty;
    // The message "Changed" calls the handler "OnChanged". The empty list is made only when no
    // arguments came, because the handler call below is given a list in either case.
    if (!ZKStringFormat(handler.out(), "On%@", message) || !ZKNameCreate(handler, name.out()) ||
        (!arguments && !ZKProperListCreate(nullptr, 0, empty.out())))
        return;
    ZKWidgetEventManager& manager = ZKWidgetEventManager::current();
    // The target is swapped just for the length of the call. setTarget returns the former one,
    // which is put back whatever the handler's outcome, so posts nested inside the parent's
    // handler each restore the target that they found.
    ZKValueRef saved = manager.setTarget(widget);
    ZKWidgetCallHandlerWithList(object->parent, name, arguments ? arguments : empty.get());
    manager.setTarget(saved);
}

ZK_EXPORT void ZKWidgetExecPost(ZKStringRef message)
{
    ZKWidgetExecPostWithArguments(message, nullptr);
}

// The own widget

ZK_EXPORT void ZKWidgetGetMyName(ZKStringRef* result)
{
    ZKValueRef widget = current();
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    // A widget without a host answers the empty name, not an error. The string belongs to the
    // name, so it is retained for the caller.
    if (widget)
        *result = ZKValueRetain(ZKNameGetString(host ? host->name() : kZKEmptyName));
}

ZK_EXPORT void ZKWidgetGetMyBounds(ZKValueRef* result)
{
    if (ZKValueRef widget = current()) {
        // The size is the frame's but the origin is always zero: a frame at 30, 40 of 200 by 100
        // gives 0, 0, 200, 100. ZKWidgetGetMyRectangle keeps the 30, 40.
        ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
        ZKCanvasRectangleCreate({0, 0, frame.width, frame.height}, *result);
    }
}

ZK_EXPORT void ZKWidgetGetMyRectangle(ZKValueRef* result)
{
    if (ZKValueRef widget = current())
        ZKCanvasRectangleCreate(ZKWidgetBase::getFrame(widget), *result);
}

ZK_EXPORT void ZKWidgetGetMyWidth(double* result)
{
    if (ZKValueRef widget = current())
        *result = ZKWidgetBase::getFrame(widget).width;
}

ZK_EXPORT void ZKWidgetGetMyHeight(double* result)
{
    if (ZKValueRef widget = current())
        *result = ZKWidgetBase::getFrame(widget).height;
}

ZK_EXPORT void ZKWidgetGetMyEnabled(bool* result)
{
    if (ZKValueRef widget = current())
        *result = !ZKWidgetBase::isDisabled(widget);
}

ZK_EXPORT void ZKWidgetGetMyDisabled(bool* result)
{
    if (ZKValueRef widget = current())
        *result = ZKWidgetBase::isDisabled(widget);
}

// A child has no font of its own, and answers none.
ZK_EXPORT void ZKWidgetGetMyFont(ZKValueRef* result)
{
    // With no current widget this raises the error, but a child returns quietly with the result
    // unset, which the "Font?" of its signature allows for.
    ZKValueRef widget = current();
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object || !object->isRoot())
        return;
    // The font that the control draws with, made for it when it has none yet, as before it opens.
    ZKOwnedFont font = ZKOwnedFont::adopt(object->host->copyFont());
    // adopt took over the reference from copyFont, so the font is let go when this function
    // returns and must not be released by hand.
    if (font)
        ZKCanvasFontCreateWithFont(font.get(), *result);
}

namespace {

// A pattern of the host's, laid from its origin on the card, in the host's own coordinates.
void answerPattern(const ZKWidget& host, const ZKPaint& paint, std::shared_ptr<ZKImageRep> rep, ZKValueRef* result)
{
    // Both parts are held in owning references until the pattern takes them, so an image already
    // made is released if the transform cannot be created.
    ZKRef<ZKValueRef> image;
    ZKRef<ZKValueRef> transform;
    // The pattern's origin is a point on the card, and taking away the host's corner brings it
    // into the host: an origin of 120, 80 with the host at 100, 50 gives a shift of 20, 30.
    ZKGAffineTransform placed = ZKGAffineTransformPostTranslate(ZKPatternGetTransform(paint.pattern),
                                                                float(paint.patternOrigin.x - host.rect().x),
                                                                float(paint.patternOrigin.y - host.rect().y));
    // The pattern takes the two references.
    if (ZKCanvasImageCreate(std::move(rep), image.out()) && ZKCanvasTransformCreate(placed, transform.out()))
        ZKCanvasPatternCreate({image.release(), transform.release()}, *result);
}

// An opaque pixel as a solid paint of its colour; none gives the canvas module's own colour.
void answerColor(std::optional<uint32_t> pixel, ZKValueRef* result)
{
    // Blue is the pixel's lowest byte.
    constexpr uint32_t kBlueShift = 0;
    // Shifts the wanted channel to the bottom, and the cast cuts off the bits above it: the blue
    // byte of 0x336699 is 0x99, or 153. The division then scales it to the 0 to 1 that the canvas
    // takes. It dereferences the pixel, so it may be called only where the pixel is known to be
    // set.
    auto channel = [&](uint32_t shift) { return float(uint8_t(*pixel >> shift)) / float(kZKAlphaOpaque); };
    ZKRef<ZKValueRef> color;
    if (!pixel)
        color.assign(ZKCanvasDefaultColor());
    else
        ZKCanvasColorCreate({channel(kZKPixelRedShift), channel(kZKPixelGreenShift), channel(kBlueShift), 1},
                            color.out());
    if (color)
        ZKCanvasSolidPaintCreate(color, *result);
}

} // namespace

// The control's colour or pattern of that slot, inherited as for drawing: the nearest that the control or an owner
// sets wins. A pattern whose image is gone, and a slot that nothing sets, answer a colour.
ZK_EXPORT void ZKWidgetGetMyPaint(int32_t slot, ZKValueRef* result)
{
    ZKValueRef widget = current();
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    if (!widget)
        return;
    // The slot is a plain integer from the script, so its range is checked before the cast to
    // ZKColorSlot. A number outside 0 to kZKColorSlotCount - 1, or a widget without a host, gives
    // the default colour and no error.
    if (!host || slot < 0 || slot >= int32_t(kZKColorSlotCount))
        return answerColor(std::nullopt, result);
    ZKPaint paint = host->getColorOrPattern(ZKColorSlot(slot));
    // The pattern is read only if the paint says that it is one. A null image falls through to the
    // colour below.
    if (std::shared_ptr<ZKImageRep> rep = paint.isPattern ? ZKPatternCopyImageRep(paint.pattern) : nullptr)
        return answerPattern(*host, paint, std::move(rep), result);
    answerColor(host->getEffectiveColorValue(ZKColorSlot(slot)), result);
}

ZK_EXPORT void ZKWidgetEvalMyChildren(ZKProperListRef* result)
{
    ZKWidgetBase* object = ZKWidgetBase::of(current());
    if (!object)
        return;
    // The list is a snapshot in the order of object->children and does not follow later placing or
    // unplacing. The vector only borrows the children; a widget without any gives an empty list.
    std::vector<ZKValueRef> children;
    for (const ZKRef<ZKValueRef>& child : object->children)
        children.push_back(child.get());
    ZKProperListCreate(children.data(), uint32_t(children.size()), *result);
}

ZK_EXPORT void ZKWidgetEvalTheTarget(ZKValueRef* result)
{
    if (!current())
        return;
    ZKValueRef target = ZKWidgetEventManager::current().getTarget();
    // No target has two forms, null and kZKNull, and both leave the result unset. A real target is
    // retained for the caller.
    if (target && target != kZKNull)
        *result = ZKValueRetain(target);
}

// The mouse, in the current widget's coordinates

ZK_EXPORT void ZKWidgetGetMousePosition(bool now, ZKValueRef* result)
{
    // With now set, the position is the live one from the input globals; otherwise it is the one
    // that the event manager keeps. Both are handed on as host coordinates, which answerPoint maps
    // into the widget.
    if (ZKValueRef widget = current())
        answerPoint(widget, now ? ZKPointToGPoint(gZKInput.mouse) : ZKWidgetEventManager::current().mousePosition(),
                    result);
}

ZK_EXPORT void ZKWidgetGetClickPosition(bool now, ZKValueRef* result)
{
    if (ZKValueRef widget = current())
        answerPoint(widget, now ? ZKPointToGPoint(gZKInput.click) : ZKWidgetEventManager::current().clickPosition(),
                    result);
}

ZK_EXPORT void ZKWidgetGetClickButton(bool now, int32_t* result)
{
    if (!current())
        return;
    // Only the event manager's button can be answered; asking for the current one raises an error
    // and leaves the result alone.
    if (now)
        return void(ZKErrorThrowGeneric(ZKSTR("'the current click button' is not implemented yet")));
    *result = int32_t(ZKWidgetEventManager::current().clickButton());
}

ZK_EXPORT void ZKWidgetGetClickCount(bool now, int32_t* result)
{
    if (!current())
        return;
    if (now)
        return void(ZKErrorThrowGeneric(ZKSTR("'the current click count' is not implemented yet")));
    *result = int32_t(ZKWidgetEventManager::current().clickCount());
}

ZK_EXPORT void ZKWidgetGetMouseButtonState()
{
    current();
}

ZK_EXPORT void ZKWidgetEvalIsPointWithinRect(ZKValueRef point, ZKValueRef rectangle, bool* result)
{
    // Needs no current widget. The types are checked first because the two accessors below read
    // the values as a point and a rectangle.
    if (!ZKCanvasExpect(point, ZKCanvasType::Point) || !ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    ZKGPoint at = ZKCanvasPointOf(point);
    // Left and top edges are inside, right and bottom edges outside: a rectangle at 10, 10 of 20
    // by 20 holds 10, 10 but not 30, 10. Two rectangles side by side thus never share a point, and
    // one of zero width or height holds none.
    const ZKGRectangle& rect = ZKCanvasRectangleOf(rectangle);
    *result = rect.x <= at.x && at.x < rect.x + rect.width && rect.y <= at.y && at.y < rect.y + rect.height;
}

ZK_EXPORT void ZKWidgetEvalIsPointNotWithinRect(ZKValueRef point, ZKValueRef rectangle, bool* result)
{
    ZKWidgetEvalIsPointWithinRect(point, rectangle, result);
    *result = !*result;
}

// Children

ZK_EXPORT void ZKWidgetEvalANewWidget(ZKStringRef kind, ZKValueRef* result)
{
    ZKRef<ZKNameRef> name;
    ZKRef<ZKValueRef> child;
    // Needs no current widget either. The new widget is not yet inside another; one of the place
    // functions below does that. The caller takes over the reference.
    if (ZKNameCreate(kind, name.out()) && ZKWidgetBase::create(nullptr, name, child))
        *result = child.release();
}

ZK_EXPORT void ZKWidgetExecPlaceWidgetAt(ZKValueRef child, bool atBottom)
{
    // With no sibling given, atBottom chooses the end of the whole order: false, as
    // ZKWidgetExecPlaceWidget passes, puts the child on top.
    if (ZKValueRef widget = current())
        ZKWidgetBase::placeChild(widget, child, nullptr, atBottom);
}

ZK_EXPORT void ZKWidgetExecPlaceWidget(ZKValueRef child)
{
    ZKWidgetExecPlaceWidgetAt(child, false);
}

ZK_EXPORT void ZKWidgetExecPlaceWidgetRelative(ZKValueRef child, bool below, ZKValueRef other)
{
    if (ZKValueRef widget = current())
        ZKWidgetBase::placeChild(widget, child, other, below);
}

ZK_EXPORT void ZKWidgetExecUnplaceWidget(ZKValueRef child)
{
    if (ZKValueRef widget = current())
        ZKWidgetBase::unplaceChild(widget, child);
}

// Other widgets

ZK_EXPORT void ZKWidgetGetPropertyOfWidget(ZKStringRef property, ZKValueRef widget, ZKValueRef* result)
{
    ZKRef<ZKNameRef> name;
    ZKRef<ZKValueRef> value;
    // The ownership check comes first, so for a foreign widget no name is made and no property is
    // read. The result is set only if all three steps succeed.
    if (own(widget) && ZKNameCreate(property, name.out()) && ZKWidgetBase::getProperty(widget, name, value))
        *result = value.release();
}

ZK_EXPORT void ZKWidgetSetPropertyOfWidget(ZKValueRef value, ZKStringRef property, ZKValueRef widget)
{
    ZKRef<ZKNameRef> name;
    if (own(widget) && ZKNameCreate(property, name.out()))
        ZKWidgetBase::setProperty(widget, name, value);
}

ZK_EXPORT void ZKWidgetGetRectangleOfWidget(ZKValueRef widget, ZKValueRef* result)
{
    if (own(widget))
        ZKCanvasRectangleCreate(ZKWidgetBase::getFrame(widget), *result);
}

ZK_EXPORT void ZKWidgetSetRectangleOfWidget(ZKValueRef rectangle, ZKValueRef widget)
{
    // The value's type is checked before the ownership, so a wrong value raises its own error even
    // for a widget that reframe would turn away.
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    reframe(widget, ZKCanvasRectangleOf(rectangle));
}

ZK_EXPORT void ZKWidgetGetWidthOfWidget(ZKValueRef widget, double* result)
{
    if (own(widget))
        *result = ZKWidgetBase::getFrame(widget).width;
}

ZK_EXPORT void ZKWidgetGetHeightOfWidget(ZKValueRef widget, double* result)
{
    if (own(widget))
        *result = ZKWidgetBase::getFrame(widget).height;
}

// Width and height keep the centre where it is.
ZK_EXPORT void ZKWidgetSetWidthOfWidget(double width, ZKValueRef widget)
{
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    // Must come before the width is overwritten, since it reads the old one. At x 100 and 80 wide
    // the centre is 140; a new width of 40 gives x = 100 + 40 - 20 = 120, whose centre is 140
    // again.
    frame.x = float(frame.x + frame.width * kHalf - width * kHalf);
    frame.width = float(width);
    reframe(widget, frame);
}

ZK_EXPORT void ZKWidgetSetHeightOfWidget(double height, ZKValueRef widget)
{
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    // Likewise reads the old height first: y 50 and 30 high, set to 60, gives 50 + 15 - 30 = 35,
    // and the centre stays at 65.
    frame.y = float(frame.y + frame.height * kHalf - height * kHalf);
    frame.height = float(height);
    reframe(widget, frame);
}

ZK_EXPORT void ZKWidgetGetLocationOfWidget(ZKValueRef widget, ZKValueRef* result)
{
    if (!own(widget))
        return;
    // A widget's location is its centre, not its corner: a frame at 100, 50 of 80 by 30 answers
    // 140, 65.
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    ZKCanvasPointCreate({float(frame.x + frame.width * kHalf), float(frame.y + frame.height * kHalf)}, *result);
}

ZK_EXPORT void ZKWidgetSetLocationOfWidget(ZKValueRef point, ZKValueRef widget)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    ZKGRectangle frame = ZKWidgetBase::getFrame(widget);
    ZKGPoint centre = ZKCanvasPointOf(point);
    // The reverse of the getter, with the size kept: a centre of 140, 65 for a widget of 80 by 30
    // puts its corner at 100, 50.
    frame.x = float(centre.x - frame.width * kHalf);
    frame.y = float(centre.y - frame.height * kHalf);
    reframe(widget, frame);
}

ZK_EXPORT void ZKWidgetGetEnabledOfWidget(ZKValueRef widget, bool* result)
{
    if (own(widget))
        *result = !ZKWidgetBase::isDisabled(widget);
}

ZK_EXPORT void ZKWidgetGetDisabledOfWidget(ZKValueRef widget, bool* result)
{
    if (own(widget))
        *result = ZKWidgetBase::isDisabled(widget);
}

ZK_EXPORT void ZKWidgetSetDisabledOfWidget(bool disabled, ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // own must stand first, because it fails on a null object and the later tests read through it.
    // A root is skipped without an error, and an unchanged value returns early so that no handler
    // runs for nothing.
    if (!own(widget) || object->isRoot() || object->disabled == disabled)
        return;
    // Set before the dispatch, so that handlers that ask for the state find the new one.
    object->disabled = disabled;
    ZKWidgetBase::dispatchToTree(widget, ZKNAME("OnParentPropertyChanged"));
}

ZK_EXPORT void ZKWidgetSetEnabledOfWidget(bool enabled, ZKValueRef widget)
{
    ZKWidgetSetDisabledOfWidget(!enabled, widget);
}

ZK_EXPORT void ZKWidgetGetAnnotationOfWidget(ZKStringRef name, ZKValueRef widget, ZKValueRef* result)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    ZKRef<ZKNameRef> key;
    ZKValueRef value = nullptr;
    // The setter makes the array at the first store, so a null array means no annotations. That
    // case and an unknown name leave the result unset. The array owns the value found, hence the
    // retain.
    if (own(widget) && object->annotations && ZKNameCreate(name, key.out()) &&
        ZKArrayFetchValue(object->annotations, ZKKeyCase::Sensitive, key, value) && value)
        *result = ZKValueRetain(value);
}

ZK_EXPORT void ZKWidgetSetAnnotationOfWidget(ZKValueRef value, ZKStringRef name, ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    ZKRef<ZKNameRef> key;
    if (!own(widget) || !ZKNameCreate(name, key.out()))
        return;
    if (!object->annotations && !ZKArrayCreateMutable(object->annotations.out()))
        return;
    // Names are case-sensitive, so "Tag" and "tag" are two annotations. The getter must look up in
    // the same mode or it would miss what is stored here.
    ZKArrayStoreValue(object->annotations, ZKKeyCase::Sensitive, key, value);
}

// Native layers: a view of the toolkit shown over the host's card in place of what OnPaint draws.

namespace {

// Joins the ownership check and the lookup of the host. Its callers take null as nothing to do,
// since own has raised any error of its own.
ZKWidget* hostOf(ZKValueRef widget)
{
    return own(widget) ? ZKWidgetBase::getHost(widget) : nullptr;
}

ZKWidget* myHost()
{
    ZKValueRef widget = current();
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // A widget is not its own parent, so a current child fails here and only a widget without a
    // parent goes on to its host. When current has already raised the error, there is no object
    // and the host lookup ends the matter.
    if (object && object->parent && object->parent != ZKWidgetCurrent())
        return noCurrentWidget(), nullptr;
    return ZKWidgetBase::getHost(widget);
}

void setLayer(ZKWidget* host, void* view)
{
    // A null view takes the layer away. Otherwise the host becomes the owner of the new layer
    // through the unique pointer. A null host is ignored.
    if (host)
        host->setNativeLayer(view ? std::make_unique<ZKViewLayer>(*host, view) : nullptr);
}

// Each link may be absent: the host, its stack, or the stack's window. The first that is null
// makes the answer null.
void* stackView(ZKWidget* host)
{
    ZKStack* stack = host ? host->getStack() : nullptr;
    ZKPlatformWindow* window = stack ? stack->getWindow() : nullptr;
    return window ? ZKPlatformGetWindowContainer(window) : nullptr;
}

} // namespace

ZK_EXPORT void ZKWidgetGetNativeLayerOfWidget(ZKValueRef widget, void** result)
{
    if (ZKWidget* host = hostOf(widget))
        *result = host->exportNativeLayer();
}

ZK_EXPORT void ZKWidgetGetMyNativeLayer(void** result)
{
    if (ZKWidget* host = myHost())
        *result = host->exportNativeLayer();
}

ZK_EXPORT void ZKWidgetSetNativeLayerOfWidget(void* view, ZKValueRef widget)
{
    setLayer(hostOf(widget), view);
}

ZK_EXPORT void ZKWidgetSetMyNativeLayer(void* view)
{
    setLayer(myHost(), view);
}

ZK_EXPORT void ZKWidgetGetNativeLayerCanRenderToContext(ZKValueRef widget, bool* result)
{
    ZKWidget* host = hostOf(widget);
    // The flag belongs to the layer, so without one the result stays unset, as the "CanRender?" of
    // the signature allows.
    if (ZKNativeLayer* layer = host ? host->getNativeLayer() : nullptr)
        *result = layer->canRenderToContext();
}

ZK_EXPORT void ZKWidgetGetMyNativeLayerCanRenderToContext(bool* result)
{
    ZKWidget* host = myHost();
    if (ZKNativeLayer* layer = host ? host->getNativeLayer() : nullptr)
        *result = layer->canRenderToContext();
}

ZK_EXPORT void ZKWidgetSetNativeLayerCanRenderToContext(bool flag, ZKValueRef widget)
{
    ZKWidget* host = hostOf(widget);
    // Without a layer the flag is dropped and not remembered, so it has to be set after the layer.
    if (ZKNativeLayer* layer = host ? host->getNativeLayer() : nullptr)
        layer->setCanRenderToContext(flag);
}

ZK_EXPORT void ZKWidgetSetMyNativeLayerCanRenderToContext(bool flag)
{
    ZKWidget* host = myHost();
    if (ZKNativeLayer* layer = host ? host->getNativeLayer() : nullptr)
        layer->setCanRenderToContext(flag);
}

// The toolkit's container of the host's stack window, into which views go.
ZK_EXPORT void ZKWidgetGetStackNativeViewOfWidget(ZKValueRef widget, void** result)
{
    *result = stackView(hostOf(widget));
}

ZK_EXPORT void ZKWidgetGetMyStackNativeView(void** result)
{
    *result = stackView(myHost());
}

namespace {

// One display serves every stack; without one it is null.
void* nativeDisplay()
{
    return gZKDisplay ? gZKDisplay->getNativeDisplay() : nullptr;
}

} // namespace

// The widget is asked about as for its other native handles, though the answer is the same for all.
ZK_EXPORT void ZKWidgetGetStackNativeDisplayOfWidget(ZKValueRef widget, void** result)
{
    // Only ownership is asked for, so a widget without a host still gets the display.
    // ZKWidgetGetMyStackNativeDisplay does need a host, because it tests what myHost returns.
    if (own(widget))
        *result = nativeDisplay();
}

ZK_EXPORT void ZKWidgetGetMyStackNativeDisplay(void** result)
{
    if (myHost())
        *result = nativeDisplay();
}

// Popups

namespace {

// A point of the current widget's as a point of the card, each coordinate held to what a card can have.
ZKPoint cardPointOf(ZKValueRef widget, ZKValueRef location)
{
    // The caller must have checked that the location is a point.
    ZKGPoint point = ZKWidgetBase::mapToHost(widget, ZKCanvasPointOf(location));
    // The clamp comes before the cast because converting a float beyond the range of int16_t is
    // undefined: 40000 becomes 32767 and -40000 becomes -32768. Fractions are cut off, so 12.7
    // becomes 12.
    auto clamp = [](float value) { return int16_t(std::clamp(value, float(INT16_MIN), float(INT16_MAX))); };
    return {clamp(point.x), clamp(point.y)};
}

// The popup runs and the current widget is its widget's root.
ZKPopupWidgetStack* ownPopup()
{
    ZKPopupWidgetStack* popup = ZKPopupWidgetStack::running();
    ZKWidget* host = ZKWidgetBase::getHost(ZKWidgetCurrent());
    // Both pointers are tested before the comparison; otherwise a null host could match a popup
    // that has no widget.
    return popup && host && host == popup->widget() ? popup : nullptr;
}

} // namespace

ZK_EXPORT ZKValueRef ZKWidgetExecPopupAtLocationWithProperties(ZKStringRef kind, ZKValueRef location,
                                                               ZKArrayRef properties)
{
    ZKValueRef widget = current();
    if (!widget)
        return nullptr;
    if (!ZKCanvasExpect(location, ZKCanvasType::Point))
        return nullptr;
    ZKRef<ZKNameRef> name;
    ZKRef<ZKValueRef> result;
    // run fills in the popup's result, and its reference passes to the caller. Null comes back if
    // the name cannot be made or the popup fails.
    if (!ZKNameCreate(kind, name.out()) ||
        !ZKPopupWidgetStack::run(name, cardPointOf(widget, location), properties, result))
        return nullptr;
    return result.release();
}

ZK_EXPORT ZKValueRef ZKWidgetExecPopupAtLocation(ZKStringRef kind, ZKValueRef location)
{
    return ZKWidgetExecPopupAtLocationWithProperties(kind, location, kZKEmptyArray);
}

ZK_EXPORT ZKStringRef ZKWidgetExecPopupMenuAtLocation(ZKStringRef menu, ZKValueRef location)
{
    ZKValueRef widget = current();
    if (!widget)
        return nullptr;
    std::optional<ZKPoint> at;
    // Here the location may be left out: a null or a value that is no point raises no error and
    // leaves the position empty for ZKWidgetPopupMenu, unlike the widget popup above, which
    // insists on a point.
    if (location && ZKCanvasValueIs(location, ZKCanvasType::Point))
        at = cardPointOf(widget, location);
    ZKRef<ZKStringRef> chosen;
    return ZKWidgetPopupMenu(menu, at, chosen) ? chosen.release() : nullptr;
}

ZK_EXPORT void ZKWidgetEvalIsPopup(bool* result)
{
    // In a widget that is not the running popup's this answers false; without a current widget the
    // error is raised and nothing is answered.
    if (current())
        *result = ownPopup() != nullptr;
}

ZK_EXPORT void ZKWidgetExecClosePopupWithResult(ZKValueRef result)
{
    if (!current())
        return;
    // Closing from a widget that is not the popup's does nothing and raises no error.
    if (ZKPopupWidgetStack* popup = ownPopup())
        popup->closeWithResult(result);
}

ZK_EXPORT void ZKWidgetExecClosePopup()
{
    ZKWidgetExecClosePopupWithResult(kZKNull);
}

// These three are null until ZKWidgetModuleInitialize has got through all its steps, and again
// once ZKWidgetModuleFinalize begins.
ZKTypeInfoRef kZKWidgetTypeInfo = nullptr;
ZKTypeInfoRef kZKWidgetNoCurrentWidgetErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKWidgetSizeFormatErrorTypeInfo = nullptr;

namespace {

// The type infos as data that other code names; none is retained for it.
bool publish(bool published)
{
    kZKWidgetTypeInfo = published ? ZKWidgetTypeInfo() : nullptr;
    kZKWidgetNoCurrentWidgetErrorTypeInfo = published ? gLibrary.noCurrentWidget : nullptr;
    kZKWidgetSizeFormatErrorTypeInfo = published ? gLibrary.sizeFormat : nullptr;
    // Always true, so that it can end the chain of conditions in ZKWidgetModuleInitialize.
    return true;
}

// The stack whose widget's handler runs, which the canvas reads images beside.
ZKStack* runningStack()
{
    ZKWidget* host = ZKWidgetBase::getHost(ZKWidgetCurrent());
    return host ? host->getStack() : nullptr;
}

} // namespace

bool ZKWidgetModuleInitialize()
{
    ZKCanvasSetRunningStackSource(runningStack);
    // The chain stops at the first step that fails and reports false. publish has to be last, as
    // it copies the pointers that the steps before it create.
    return ZKNamedErrorTypeInfoCreate(ZKNAME("com.vexel.widget.NoCurrentWidgetError"), ZKNAME("widget"),
                                      ZKSTR("No current widget."), gLibrary.noCurrentWidget) &&
           ZKNamedErrorTypeInfoCreate(ZKNAME("com.vexel.widget.WidgetSizeFormatError"), ZKNAME("widget"),
                                      ZKSTR("Size must be a list of two numbers"), gLibrary.sizeFormat) &&
           ZKWidgetTypesCreate() && publish(true);
}

void ZKWidgetModuleFinalize()
{
    // The exported variables are cleared before the types are released, so none of them is left
    // pointing at a type that is gone.
    publish(false);
    ZKWidgetTypesRelease();
    // exchange empties each global as its reference is released, so no stale pointer stays behind.
    for (ZKTypeInfoRef* type : {&gLibrary.noCurrentWidget, &gLibrary.sizeFormat})
        ZKValueRelease(reinterpret_cast<ZKValueRef>(std::exchange(*type, nullptr)));
}
