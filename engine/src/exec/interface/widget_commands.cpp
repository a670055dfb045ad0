#include "exec/interface/widget_commands.h"

#include "controls/widget/popup_widget.h"
#include "controls/widget/widget.h"
#include "controls/widget/widget_bridge.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/input_globals.h"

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
