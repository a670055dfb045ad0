// Queueing visual effects, and the commands that play one over an object or at the unlocking of the screen.
#include "exec/interface/visual_effects.h"

#include "exec/objects/stack_windows.h"
#include "foundation/string.h"
#include "lang/chunk_targets.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/statement.h"
#include "object/control.h"
#include "object/deletion_pool.h"
#include "render/redraw.h"
#include "stack/stack.h"
#include "support/exec_errors.h"

namespace {

// Plays the effect over the object while `change` shows or hides it.
template <typename Change>
void changeWithEffect(ZKExecutionContext& context, ZKObject& object, ZKStatement& effect, ZKExecError failure,
                      Change change)
{
    // The effect statement runs before the object is touched, so when it fails the object stays as
    // it was and only `failure` is raised.
    effect.exec(context);
    if (context.status() != ZKExecStatus::Normal)
        return context.raiseError(failure);
    ZKStack* stack = object.getStack();
    // The area is measured once, before `change` runs, and serves both the snapshot and the
    // effect. A caller that also moves the object has to do so before it comes here.
    ZKRectangle area = object.isControl() ? static_cast<ZKControl&>(object).getDirtyRect() : object.rect();
    // Without a stack there is nothing to play on. The queue is emptied so that the effect just
    // queued does not turn up at some later change, and the object still changes.
    if (!stack) {
        gZKQueuedEffects.clear();
        return change();
    }
    // The stack is used again after `change` has run, hence the pin.
    ZKObjectPin pin(stack);
    // The order matters: the snapshot has to catch the area before the change, and the lock keeps
    // the change itself off the screen until the effect is due.
    stack->snapshotForEffect(area);
    ZKRedrawLockScreen();
    change();
    ZKRedrawUnlockScreen();
    // A change that failed keeps its own error and plays nothing. Only after a normal one does an
    // effect that reports false become HandlerAborted.
    if (context.status() == ZKExecStatus::Normal && !stack->runVisualEffects(area))
        context.raiseError(ZKExecError::HandlerAborted);
}

} // namespace

ZKEffectArgument ZKInterfaceEvalVisualEffectArgument(ZKStringRef value, const std::string& name, bool isId)
{
    ZKEffectArgument argument;
    ZKStringCreateWithCString(name.c_str(), argument.key.out());
    if (isId)
        ZKStringFormat(argument.value.out(), "id %@", value);
    else
        argument.value = ZKRef<ZKStringRef>::retain(value);
    return argument;
}

void ZKInterfaceExecVisualEffect(ZKExecutionContext&, ZKQueuedEffect effect)
{
    gZKQueuedEffects.push_back(std::move(effect));
}

void ZKInterfaceExecHideObjectWithEffect(ZKExecutionContext& context, ZKObjectReference object, ZKStatement& effect)
{
    // Under a locked screen the effect statement is not even run, so it queues nothing that the
    // later unlocking would play.
    if (ZKRedrawIsScreenLocked())
        return ZKInterfaceExecHideObject(context, object);
    changeWithEffect(context, *object.object, effect, ZKExecError::HideBadVisualEffect,
                     [&] { ZKInterfaceExecHideObject(context, object); });
}

void ZKInterfaceExecShowObjectWithEffect(ZKExecutionContext& context, ZKObjectReference object,
                                         std::optional<ZKPoint> at, ZKStatement& effect)
{
    if (ZKRedrawIsScreenLocked())
        return ZKInterfaceExecShowObject(context, object, at);
    // The move comes first because changeWithEffect measures the area before it shows the object;
    // moved later, the object could appear outside that area. If the location cannot be set, the
    // object is not shown and no effect is queued.
    if (at && !object.object->setPropertyFrom<ZKPoint>(context, object.part, ZKPropertyCode::Location,
                                                       ZKPropertyForm::Plain, *at))
        return;
    // The location is already set, so none is passed on.
    changeWithEffect(context, *object.object, effect, ZKExecError::ShowBadVisualEffect,
                     [&] { ZKInterfaceExecShowObject(context, object, std::nullopt); });
}
