// Enabling, disabling and hiliting objects.
#include "exec/objects/object_states.h"

#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/object.h"

namespace {

// The four commands differ only in the property and the value they pass here. The write goes
// through the object's own property setter, for the part named in the reference. The object
// pointer is not tested, so callers must pass a reference that holds one.
void setState(ZKExecutionContext& context, ZKObjectReference object, ZKPropertyCode code, bool value)
{
    object.object->setPropertyFrom<bool>(context, object.part, code, ZKPropertyForm::Plain, value);
}

} // namespace

void ZKInterfaceExecEnableObject(ZKExecutionContext& context, ZKObjectReference object)
{
    // The property records the disabled state, so enabling writes false.
    setState(context, object, ZKPropertyCode::Disabled, false);
}

void ZKInterfaceExecDisableObject(ZKExecutionContext& context, ZKObjectReference object)
{
    setState(context, object, ZKPropertyCode::Disabled, true);
}

void ZKInterfaceExecHiliteObject(ZKExecutionContext& context, ZKObjectReference object)
{
    setState(context, object, ZKPropertyCode::Hilite, true);
}

void ZKInterfaceExecUnhiliteObject(ZKExecutionContext& context, ZKObjectReference object)
{
    setState(context, object, ZKPropertyCode::Hilite, false);
}
