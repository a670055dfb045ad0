// The widget: a control whose looks and behaviour are written in the builder language.
#include "controls/widget/widget.h"

#include "controls/widget/widget_bridge.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "lang/parameter.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "object/native_layer.h"
#include "object/object_visitor.h"
#include "render/graphics_context.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/stack.h"
#include "support/global.h"
#include "support/names.h"

namespace {

constexpr uint32_t kPercent = 100;
constexpr uint16_t kMainButton = 1;

// The keys with which the engine delivers the motion of a scroll wheel.
constexpr uint32_t kFirstScrollKey = kZKKeyWheelDown;
constexpr uint32_t kLastScrollKey = kZKKeyWheelLeft;

ZK_GLOBAL ZKWidgetBridge* gBridge = nullptr;

bool isScrollKey(uint32_t key)
{
    return key >= kFirstScrollKey && key <= kLastScrollKey;
}

} // namespace

ZKWidgetBridge* ZKWidgetGetBridge()
{
    return gBridge;
}

void ZKWidgetSetBridge(ZKWidgetBridge* bridge)
{
    gBridge = bridge;
}

ZKWidget::~ZKWidget()
{
    // The implementation goes first: its OnDestroy may still ask the control for its kind.
    m_implementation.reset();
}

bool ZKWidget::visitSelf(ZKObjectVisitor& visitor)
{
    return visitor.onWidget(*this);
}

ZKWidgetBridge* ZKWidget::boundBridge() const
{
    return m_implementation ? gBridge : nullptr;
}

bool ZKWidget::isRunMode() const
{
    ZKStack* stack = getStack();
    ZKTool tool = stack ? stack->getCurrentTool(this) : ZKTool::Browse;
    return tool == ZKTool::Browse || tool == ZKTool::Help;
}

void ZKWidget::bind(ZKNameRef kind, ZKValueRef state)
{
    m_kind.assign(kind);
    ZKObjectPin pin(this);
    ZKRef<ZKValueRef> implementation;
    if (gBridge && gBridge->bind(*this, kind, state, implementation.out())) {
        m_keptState.reset();
        m_implementation = std::move(implementation);
        if (isOpen())
            notify(ZKWidgetEvent::Opened);
        return;
    }
    m_keptState.assign(state);
    // Left pending, the error of an unknown module would fail the next call of any builder-language code.
    ZKErrorReset();
}

ZKRef<ZKValueRef> ZKWidget::copyStoredState() const
{
    if (!boundBridge())
        return m_keptState;
    ZKRef<ZKValueRef> state;
    gBridge->save(m_implementation, state.out());
    return state;
}

ZKControl* ZKWidget::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto* copy = new ZKWidget(*this);
    // An unbound source hands on the state it keeps, so that the copy saves what the source would.
    // The template of the create command has no kind: its copies are bound by the command.
    // The copy is bound before it is placed, as a created widget is: the children that its module places in OnCreate
    // then open once, with the control, rather than once as they are placed and again with the whole tree.
    if (m_kind) {
        ZKRef<ZKValueRef> state = copyStoredState();
        copy->bind(m_kind.get(), state);
    }
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

bool ZKWidget::performDelete()
{
    if (!ZKControl::performDelete())
        return false;
    m_implementation.reset();
    return true;
}

void ZKWidget::notify(ZKWidgetEvent event)
{
    if (ZKWidgetBridge* bridge = boundBridge()) {
        ZKObjectPin pin(this);
        bridge->notify(*this, event);
    }
}

void ZKWidget::inheritedPropertyChanged()
{
    notify(ZKWidgetEvent::ParentPropertyChanged);
}

void ZKWidget::toolChanged(ZKTool tool)
{
    ZKControl::toolChanged(tool);
    if (ZKWidgetBridge* bridge = boundBridge()) {
        ZKObjectPin pin(this);
        bridge->toolChanged(*this, tool);
    }
}

void ZKWidget::layerChanged()
{
    ZKControl::layerChanged();
    notify(ZKWidgetEvent::LayerChanged);
}

void ZKWidget::visibilityChanged(bool visible)
{
    ZKControl::visibilityChanged(visible);
    notify(visible ? ZKWidgetEvent::Shown : ZKWidgetEvent::Hidden);
}

void ZKWidget::geometryChanged(const ZKRectangle& rect)
{
    ZKControl::geometryChanged(rect);
    notify(ZKWidgetEvent::GeometryChanged);
}

// The widget tree opens before the native layer is shown and closes after it is gone.
void ZKWidget::attachNativeLayer()
{
    notify(ZKWidgetEvent::Opened);
    ZKControl::attachNativeLayer();
}

void ZKWidget::detachNativeLayer()
{
    ZKControl::detachNativeLayer();
    notify(ZKWidgetEvent::Closed);
}

void ZKWidget::setDisabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    bool was = isDisabled();
    ZKControl::setDisabled(context, part, on);
    if (was != isDisabled())
        inheritedPropertyChanged();
}

// Drawing

void ZKWidget::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    if (how != ZKControlDrawing::Isolated) {
        if (how != ZKControlDrawing::AsSprite) {
            context.setOpacity(uint8_t(opacity() * kZKOpacityOpaque / kPercent));
            context.setInk(ink());
        }
        if (m_effects) {
            if (!context.beginLayerWithEffects(*m_effects, ZKRectangleInset(m_rect, -getFocusBorderWidth())))
                return;
        } else {
            context.beginLayer();
        }
    }
    if (boundBridge())
        drawBound(context, how == ZKControlDrawing::Isolated ? dirty : ZKRectangleIntersect(dirty, context.getClip()));
    else
        drawPlaceholder(context, dirty);
    if (how != ZKControlDrawing::Isolated)
        context.endLayer();
}

namespace {

// A view of the toolkit that shows in the browse tool is printed as it looks, where the toolkit can draw it; the
// widget draws itself in its place otherwise.
bool paintNativeLayer(ZKWidget& widget, ZKGContextRef raster)
{
    ZKNativeLayer* layer = widget.getNativeLayer();
    if (!layer || !widget.isRunMode() || !layer->canRenderToContext())
        return false;
    const ZKGScopedState state(raster);
    ZKGContextTranslateCTM(raster, float(widget.rect().x), float(widget.rect().y));
    return layer->paint(raster);
}

} // namespace

void ZKWidget::drawBound(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    ZKObjectPin pin(this);
    if (context.getType() != ZKContextType::Meta) {
        ZKGContextRef lent = nullptr;
        if (!context.lock(lent))
            return;
        gBridge->paint(*this, lent);
        context.unlock(lent);
        return;
    }
    // A printer records marks, not pixels: the widget paints into a raster of the dirty area, which is then drawn.
    if (dirty.isEmpty())
        return;
    ZKGOwnedContext raster;
    if (!ZKGContextCreate(dirty.width, dirty.height, ZKGContextAlpha::Transparent, raster.out()))
        return;
    ZKGContextSetBlendMode(raster.get(), ZKGBlendMode::Clear);
    ZKGContextAddRectangle(raster.get(), {0, 0, float(dirty.width), float(dirty.height)});
    ZKGContextFill(raster.get());
    ZKGContextSetBlendMode(raster.get(), ZKGBlendMode::SourceOver);
    ZKGContextTranslateCTM(raster.get(), -float(dirty.x), -float(dirty.y));
    if (!paintNativeLayer(*this, raster.get()))
        gBridge->paint(*this, raster.get());
    ZKGOwnedImage image;
    if (!ZKGContextCopyImage(raster.get(), image.out()))
        return;
    ZKImageDescriptor descriptor;
    descriptor.image = image.get();
    context.drawImage(descriptor, 0, 0, dirty.width, dirty.height, dirty.x, dirty.y);
}

void ZKWidget::drawPlaceholder(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    setForegroundForDrawing(context, ZKColorSlot::Background);
    context.setBackground(context.getWhite());
    context.setFillStyle(ZKFillStyle::OpaqueStippled);
    context.fillRect(dirty);
    context.setBackground(kZKColorWhite);
    context.setFillStyle(ZKFillStyle::Solid);
}

// The mouse

ZKControl* ZKWidget::findControlAt(int16_t x, int16_t y)
{
    if (!takesMouse() || !boundBridge())
        return nullptr;
    ZKObjectPin pin(this);
    return gBridge->contains(*this, x, y) ? this : nullptr;
}

// The widget tree sees the mouse in the browse and help tools, outside drags; every other tool edits the control.
bool ZKWidget::routesMouse() const
{
    return currentTool() == ZKTool::Browse && !gZKDispatch->isDropTarget();
}

bool ZKWidget::handleMouseMove(int16_t x, int16_t y)
{
    if (!isVisibleOrShown() || (isDisabled() && currentTool() == ZKTool::Browse))
        return false;
    if (!routesMouse())
        return ZKControl::handleMouseMove(x, y);
    m_mousePosition = {x, y};
    if (!boundBridge())
        return false;
    ZKObjectPin pin(this);
    return gBridge->mouseMove(*this, x, y);
}

bool ZKWidget::handleMouseDown(uint16_t button)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseDown(button);
    ZKObjectPin pin(this);
    switch (currentTool()) {
    case ZKTool::Browse:
        if (!boundBridge())
            return ZKControl::handleMouseDown(button);
        gBridge->mouseDown(*this, button);
        return true;
    case ZKTool::Pointer:
        // The pointer tool selects, moves and resizes a widget as any other control.
        if (!changeState(ZKObjectState::MouseDown, true))
            return false;
        if (button == kMainButton)
            beginEditGesture(ZKEditGesture::Press);
        else
            sendMessageWithInteger(kZKNameMouseDown, button);
        return true;
    default:
        sendMessageWithInteger(kZKNameMouseDown, button);
        return true;
    }
}

bool ZKWidget::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseUp(button, release);
    ZKObjectPin pin(this);
    switch (currentTool()) {
    case ZKTool::Browse:
        if (!boundBridge())
            return ZKControl::handleMouseUp(button, release);
        gBridge->mouseUp(*this, button, release == ZKButtonRelease::Outside || !containsMouse());
        return true;
    case ZKTool::Pointer:
        if (!changeState(ZKObjectState::MouseDown, false))
            return false;
        if (button == kMainButton)
            finishMoveOrResize(ZKGestureEndOfRelease(release));
        else
            sendMessageWithInteger(release == ZKButtonRelease::Outside ? kZKNameMouseRelease : kZKNameMouseUp, button);
        return true;
    default:
        return true;
    }
}

// The window reports where the mouse is, not whether it left the widget: the widget tells, as a button does.
bool ZKWidget::containsMouse()
{
    return gBridge->contains(*this, gZKInput.mouse.x, gZKInput.mouse.y);
}

bool ZKWidget::handleDoubleDown(uint16_t button)
{
    if (!boundBridge())
        return false;
    if (!isRunMode())
        return ZKControl::handleDoubleDown(button);
    ZKObjectPin pin(this);
    return gBridge->mouseDown(*this, button);
}

bool ZKWidget::handleDoubleUp(uint16_t button)
{
    if (!boundBridge())
        return false;
    if (!isRunMode())
        return ZKControl::handleDoubleUp(button);
    ZKObjectPin pin(this);
    return gBridge->mouseUp(*this, button, !containsMouse());
}

void ZKWidget::loseMouseFocus()
{
    if (!routesMouse())
        return ZKControl::loseMouseFocus();
    notify(ZKWidgetEvent::LostMouseFocus);
}

bool ZKWidget::handleKeyDown(ZKStringRef text, uint32_t key)
{
    if (boundBridge() && currentTool() == ZKTool::Browse && isScrollKey(key)) {
        ZKObjectPin pin(this);
        gBridge->keyDown(*this, key);
    }
    return ZKControl::handleKeyDown(text, key);
}

void ZKWidget::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (!ZKNameIsEqualToCaseless(name, kZKNameInternal))
        return ZKControl::handleTimerMessage(name, parameters);
    if (!boundBridge() || !parameters)
        return;
    ZKObjectPin pin(this);
    gBridge->timer(*this, parameters->getValueRef());
}
