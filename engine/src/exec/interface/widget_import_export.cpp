// Widgets to and from arrays: "$kind" names the widget module and "$state" holds the widget's saved state.
#include "exec/interface/widget_import_export.h"

#include "controls/control_factory.h"
#include "controls/widget/widget.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/object_handle.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

namespace {

// Export and import both take their keys from these two functions, so what one stores the other
// finds.
ZKNameRef kindKey()
{
    return ZKNAME("$kind");
}

ZKNameRef stateKey()
{
    return ZKNAME("$state");
}

} // namespace

void ZKInterfaceExecExportWidget(ZKExecutionContext& context, ZKObject& object, ZKArrayRef& result)
{
    if (!object.is(ZKObjectType::Widget)) {
        // The caller receives a reference of its own on every path that sets `result`: retained
        // here for the shared empty array, released from its holder for a built one.
        result = ZKRetain(kZKEmptyArray).release();
        return;
    }
    auto& widget = static_cast<ZKWidget&>(object);
    ZKRef<ZKValueRef> state;
    // A bound widget is asked for its present state, which can fail and then leaves `result`
    // unset. An unbound one gives the state it has stored; the comma expression makes that branch
    // count as a success even when the state is null.
    if (widget.isBound() ? !widget.copyState(context, state) : !(state = widget.copyStoredState(), true))
        return;
    ZKRef<ZKArrayRef> array;
    // Both keys are stored even when the widget has no kind or no state, with an empty name or an
    // empty array in their place, because the import refuses an array that lacks either key.
    if (!ZKArrayCreateMutable(array.out()) ||
        !ZKArrayStoreValue(array, ZKKeyCase::Insensitive, kindKey(),
                           reinterpret_cast<ZKValueRef>(widget.kind() ? widget.kind() : kZKEmptyName)) ||
        !ZKArrayStoreValue(array, ZKKeyCase::Insensitive, stateKey(),
                           state ? state.get() : reinterpret_cast<ZKValueRef>(kZKEmptyArray)))
        return context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    result = array.release();
}

void ZKInterfaceExecImportWidget(ZKExecutionContext& context, ZKArrayRef array, ZKObject* container)
{
    // A container that is in no stack does not fall back to the default stack; it fails below with
    // the same error as a locked one.
    ZKStack* stack = container ? container->getStack() : gZKStacks.defaultStack;
    if (!stack || stack->isCantModify())
        return context.raiseError(ZKExecError::CreateStackLocked);
    ZKValueRef kindValue = nullptr;
    ZKValueRef stateValue = nullptr;
    ZKRef<ZKNameRef> kind;
    ZKRef<ZKArrayRef> state;
    // Nothing has been created yet, so a missing key or a value that does not convert leaves
    // nothing to undo.
    if (!ZKArrayFetchValue(array, ZKKeyCase::Insensitive, kindKey(), kindValue) ||
        !ZKArrayFetchValue(array, ZKKeyCase::Insensitive, stateKey(), stateValue) ||
        !context.convertToName(kindValue, kind) || !context.convertToArray(stateValue, state))
        return context.raiseError(ZKExecError::ImportNotObjectArray);

    ZKControl* model = ZKControlTemplate(ZKObjectType::Widget);
    if (!model)
        return;
    auto* widget = static_cast<ZKWidget*>(model->clone(ZKCloneOwner::Caller));
    // The owner is set before the widget is bound or attached.
    widget->setOwner(container ? container : stack->currentCard());
    // `widget` is a plain pointer and may be used only while the handle still answers. The handle
    // is therefore asked after binding and again after attaching, and a widget that has gone ends
    // the import quietly.
    ZKObjectHandle handle(widget);
    // Bound before it is placed, so that its tree opens once, when the control does.
    widget->bind(kind, reinterpret_cast<ZKValueRef>(state.get()));
    if (!handle)
        return;
    widget->attach(ZKPlacement::CenterHorizontally, ZKAttachVisibility::Kept);
    if (!handle)
        return;
    // Only an import that got this far changes "it"; the earlier returns leave it alone.
    ZKRef<ZKStringRef> longId;
    widget->getNameProperty(ZKPropertyCode::LongId, longId.inOut());
    context.setIt(reinterpret_cast<ZKValueRef>(longId.get()));
}
