// Popup widgets: a widget of some kind shown in a transient window of its own at a point, which runs modally until the
// widget closes it with a result or the user presses outside it.
#include "controls/widget/popup_widget.h"

#include "controls/widget/widget.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "object/dispatch.h"
#include "object/object_handle.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "runloop/execution_state.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack_globals.h"
#include "stack/window_mode.h"
#include "support/global.h"
#include "support/text_bridge.h"

#include <functional>

namespace {

// The modal loop waits at most this long for the next event before it looks again.
constexpr double kLoopWait = 10;

ZK_GLOBAL ZKPopupWidgetStack* gRunning = nullptr;

// The running popup for a scope; a nested one restores the outer.
class ScopedRunning {
public:
    explicit ScopedRunning(ZKPopupWidgetStack* popup) : m_previous(std::exchange(gRunning, popup)) {}
    ~ScopedRunning() { gRunning = m_previous; }
    ScopedRunning(const ScopedRunning&) = delete;
    ScopedRunning& operator=(const ScopedRunning&) = delete;

private:
    ZKPopupWidgetStack* m_previous;
};

} // namespace

void ZKPopupWait(const std::function<bool()>& condition)
{
    while (condition() && !gZKRunLoop.quit) {
        ZKResetTransientState(ZKTransientReset::LocksAndInterface);
        ZKProcessDeferredWork();
        ZKDeliverPendingSignals();
        gZKDisplay->wait(kLoopWait, {.dispatch = true, .anyEvent = true});
    }
}

namespace {

// The widget library names the error; without it the message stands alone.
bool throwSizeFormat()
{
    ZKRef<ZKTypeInfoRef> named;
    ZKTypeInfoRef bound = nullptr;
    if (ZKNamedTypeInfoCreate(ZKNAME("com.vexel.widget.WidgetSizeFormatError"), named.out()) &&
        ZKNamedTypeInfoResolve(named, bound))
        return ZKErrorCreateAndThrow(bound, nullptr);
    ZKErrorReset();
    return ZKErrorThrowGeneric(ZKSTR("Size must be a list of two numbers"));
}

// A property named as a script names it: a property word is the control's, or the module's by that word when the
// control has no such property; any other name is a property of the module or a custom property.
void setNamedProperty(ZKWidget& widget, ZKExecutionContext& context, ZKNameRef name, ZKValueRef value)
{
    ZKExecValue stored(value);
    std::optional<ZKPropertyCode> code = ZKPropertyCodeOfName(ZKNameGetString(name));
    if (code)
        widget.setProperty(context, 0, *code, nullptr, ZKPropertyForm::Plain, stored);
    else
        widget.setCustomProperty(context, widget.getCurrentCustomPropertySetName(), name, nullptr, stored);
}

} // namespace

ZKPopupWidgetStack::ZKPopupWidgetStack()
{
    storeNameFromString("Popup Widget");
    m_result.assign(kZKNull);
    auto* card = new ZKCard;
    card->storeId(allocateId());
    appendCard(card);
}

ZKPopupWidgetStack::~ZKPopupWidgetStack() = default;

ZKPopupWidgetStack* ZKPopupWidgetStack::running()
{
    return gRunning;
}

bool ZKPopupWidgetStack::run(ZKNameRef kind, ZKPoint where, ZKArrayRef properties, ZKRef<ZKValueRef>& result)
{
    ZKStack* mouseStack = gZKStacks.mouseStack ? gZKStacks.mouseStack : gZKStacks.defaultStack;
    ZKPoint global = mouseStack ? mouseStack->cardToGlobalPoint(where) : where;
    auto* popup = new ZKPopupWidgetStack;
    popup->setOwner(gZKDispatch);
    gZKDispatch->addInternalStack(popup);
    ZKObjectHandle handle(popup);
    ScopedRunning running(popup);
    if (!popup->openAt(kind, global, properties)) {
        if (handle) {
            popup->close();
            gZKDispatch->removeInternalStack(popup);
            popup->scheduleDeletion();
        }
        return false;
    }
    ZKPopupWait([&] { return handle && popup->isOpen(); });
    if (!handle)
        return false;
    result = popup->m_result;
    gZKDispatch->removeInternalStack(popup);
    popup->scheduleDeletion();
    return true;
}

bool ZKPopupWidgetStack::bindWidget(ZKNameRef kind, ZKArrayRef properties)
{
    if (m_widget)
        return true;
    auto* widget = new ZKWidget;
    widget->setOwner(currentCard());
    m_widget = widget;
    widget->bind(kind, nullptr);
    widget->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
    ZKExecutionContext context(this);
    for (auto [key, value] : ZKArrayElements(properties)) {
        setNamedProperty(*widget, context, key, value);
        if (context.hasFailed() || ZKErrorIsPending())
            return false;
    }
    return true;
}

// An empty value means no preference; otherwise a list of two numbers, or an array with just the keys 1 and 2.
bool ZKPopupWidgetStack::getPreferredSize(uint16_t& width, uint16_t& height)
{
    width = m_widget->rect().width;
    height = m_widget->rect().height;
    ZKExecutionContext context(this);
    ZKExecValue value;
    if (!m_widget->getCustomProperty(context, kZKEmptyName, ZKNAME("preferredSize"), nullptr, value))
        return !ZKErrorIsPending();
    ZKRef<ZKValueRef> answer = value.copyValue();
    if (!answer || (ZKValueIs<ZKStringRef>(answer) && ZKStringIsEmpty(ZKValueCast<ZKStringRef>(answer))))
        return true;
    ZKValueRef sides[2] = {};
    if (ZKProperListRef list = ZKValueAs<ZKProperListRef>(answer); list && ZKProperListGetLength(list) == 2) {
        sides[0] = ZKProperListFetchElementAtIndex(list, 0);
        sides[1] = ZKProperListFetchElementAtIndex(list, 1);
    } else if (ZKArrayRef array = ZKValueAs<ZKArrayRef>(answer); array && ZKArrayGetCount(array) == 2) {
        ZKArrayFetchValue(array, ZKKeyCase::Insensitive, ZKNAME("1"), sides[0]);
        ZKArrayFetchValue(array, ZKKeyCase::Insensitive, ZKNAME("2"), sides[1]);
    }
    double numbers[2] = {};
    for (size_t index = 0; index < 2; ++index) {
        if (!sides[index] || !context.convertToReal(sides[index], numbers[index]) || numbers[index] < 0 ||
            numbers[index] > UINT16_MAX)
            return throwSizeFormat();
    }
    width = uint16_t(numbers[0]);
    height = uint16_t(numbers[1]);
    return true;
}

bool ZKPopupWidgetStack::openAt(ZKNameRef kind, ZKPoint where, ZKArrayRef properties)
{
    uint16_t width = 0;
    uint16_t height = 0;
    if (!bindWidget(kind, properties) || !getPreferredSize(width, height))
        return false;
    gZKDispatch->setMenuObject(this);
    m_widget->applyRect(ZKRectangleMake(0, 0, width, height));
    return openInMode(ZKRectangleMake(where.x, where.y, width, height), ZKWindowMode::Popup, nullptr,
                      ZKWindowPosition::AsRect);
}

void ZKPopupWidgetStack::closeWithResult(ZKValueRef result)
{
    m_result.assign(result ? result : kZKNull);
    close();
}

void ZKPopupWidgetStack::close()
{
    ZKStack::close();
    gZKDispatch->clearMenuObject();
}

// A press outside the widget ends the popup, with the result as it stands.
bool ZKPopupWidgetStack::handleMouseDown(uint16_t button)
{
    ZKPoint mouse = gZKInput.mouse;
    if (m_widget && ZKRectangleContainsPoint(m_widget->rect(), mouse.x, mouse.y))
        return ZKStack::handleMouseDown(button);
    close();
    return true;
}

void ZKPopupWidgetStack::render(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    context.setInk(ZKInk::BlendClear);
    context.fillRect(dirty);
    context.setInk(ZKInk::SrcCopy);
    if (m_widget)
        m_widget->draw(context, dirty, ZKControlDrawing::Isolated);
}
