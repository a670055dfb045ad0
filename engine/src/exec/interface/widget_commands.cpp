// The commands that reach a widget's module: going back and forth, launching a URL, running script text, and popping a
// widget up at a point.
#include "exec/interface/widget_commands.h"

#include "controls/button/button.h"
#include "controls/control_factory.h"
#include "controls/widget/popup_widget.h"
#include "controls/widget/widget.h"
#include "controls/widget/widget_bridge.h"
#include "exec/objects/stack_windows.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/object_handle.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

#include <initializer_list>

namespace {

void callWithList(ZKWidget& widget, const char* handler, std::initializer_list<ZKValueRef> arguments)
{
    ZKWidgetBridge* bridge = ZKWidgetGetBridge();
    ZKRef<ZKProperListRef> list;
    if (!bridge || !widget.isBound() || !ZKProperListCreate(arguments.begin(), uint32_t(arguments.size()), list.out()))
        return;
    bridge->callHandlerWithList(widget, (ZKNAME)(handler), list);
    // What went wrong has gone to the widget's errorDialog; the command itself goes on.
    ZKErrorReset();
}

// Keeps the item that the menu of the temporary button chose.
class ZKWidgetMenuHandler final : public ZKMenuHandler {
public:
    bool onMenuChoice(ZKButton&, ZKStringRef item, ZKStringRef) override
    {
        chosen.assign(item);
        return true;
    }

    ZKRef<ZKStringRef> chosen;
};

} // namespace

void ZKInterfaceExecGoBackInWidget(ZKExecutionContext&, ZKWidget& widget)
{
    callWithList(widget, "OnGoBack", {});
}

void ZKInterfaceExecGoForwardInWidget(ZKExecutionContext&, ZKWidget& widget)
{
    callWithList(widget, "OnGoForward", {});
}

void ZKInterfaceExecLaunchUrlInWidget(ZKExecutionContext&, ZKStringRef url, ZKWidget& widget)
{
    callWithList(widget, "OnLaunchUrl", {reinterpret_cast<ZKValueRef>(url)});
}

void ZKInterfaceExecDoInWidget(ZKExecutionContext&, ZKStringRef script, ZKWidget& widget)
{
    callWithList(widget, "OnDo", {reinterpret_cast<ZKValueRef>(script)});
}

void ZKInterfaceExecPopupWidget(ZKExecutionContext& context, ZKNameRef kind, std::optional<ZKPoint> at,
                                ZKArrayRef properties)
{
    ZKRef<ZKValueRef> result;
    bool shown =
        ZKPopupWidgetStack::run(kind, at.value_or(gZKInput.mouse), properties ? properties : kZKEmptyArray, result);
    bool empty = !result || result.get() == kZKNull ||
                 (ZKValueIs<ZKStringRef>(result) && ZKStringIsEmpty(ZKValueCast<ZKStringRef>(result)));
    if (shown && !empty) {
        context.setIt(result);
        context.clearTheResult();
        return;
    }
    if (ZKErrorIsPending())
        context.reportPendingError();
    context.setIt(kZKEmptyString);
    context.setTheResult(reinterpret_cast<ZKValueRef>(ZKSTR("Cancel")));
}

bool ZKWidgetPopupMenu(ZKStringRef menu, std::optional<ZKPoint> at, ZKRef<ZKStringRef>& chosen)
{
    ZKControl* model = ZKControlTemplate(ZKObjectType::Button);
    auto* button = model ? static_cast<ZKButton*>(model->clone(ZKCloneOwner::Caller)) : nullptr;
    if (!button)
        return ZKErrorThrowOutOfMemory(), false;
    ZKWidgetMenuHandler choice;
    button->setMenuHandler(&choice);
    button->setPropertyFromString(ZKPropertyCode::Style, ZKSTR("menu"));
    button->setPropertyFromString(ZKPropertyCode::MenuMode, ZKSTR("popup"));
    button->setText(menu);
    ZKObjectHandle handle(button);
    // Only an open control opens its menu. The button is no control of a card's, so it is opened on the card under
    // the mouse, where the point lies, for as long as its menu shows.
    ZKStack* stack = gZKStacks.mouseStack ? gZKStacks.mouseStack : gZKStacks.defaultStack;
    ZKObjectHandle card(stack ? stack->currentCard() : nullptr);
    if (card) {
        button->setOwner(card.get());
        button->open();
    }
    {
        ZKExecutionContext context(gZKStacks.defaultStack);
        ZKInterfaceExecPopupButton(context, *button, at);
    }
    ZKPopupWait([&] { return handle && button->hasState(ZKObjectState::MenuMode); });
    if (handle) {
        button->setMenuHandler(nullptr);
        button->setFlag(ZKObjectFlag::Visible, false);
        // A card that went while the menu showed is no owner to close on.
        if (!card)
            button->setOwner(nullptr);
        button->close();
        button->setOwner(nullptr);
        button->scheduleDeletion();
    }
    if (!choice.chosen)
        return false;
    chosen = std::move(choice.chosen);
    return true;
}
