// Widget objects and the calls of their handlers. Around every call the widget is the current widget, which the
// widget library takes as "me", and its host is pinned, so that a handler's script cannot delete it meanwhile.
#include "modules/widget/widget_object.h"

#include "controls/widget/widget.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "lang/execution_context.h"
#include "modules/engine/script_access_lock.h"
#include "object/deletion_pool.h"
#include "object/message_state.h"
#include "render/device_geometry.h"
#include "runloop/display_connection.h"
#include "script/vm/script.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/global.h"
#include "support/names.h"

#include <new>

namespace {

// Makes widget values, runs the handlers of their modules and takes widgets through creation,
// opening, closing, saving and destruction. A value carries one pointer to its ZKWidgetBase, which
// of() reads after checking the value's type, so the type has to be registered before widgets can
// be made or recognised. Handler calls go through the inner call(); the public variants around it
// differ in whether scripts are locked out of the engine, which object is the target and where a
// failure ends up. gWidgets holds the registered type and the current widget, which ScopedCurrent
// sets and puts back.
struct WidgetState {
    ZKTypeInfoRef type = nullptr;
    ZKValueRef current = nullptr;
};
ZK_GLOBAL WidgetState gWidgets;

ZKWidgetBase*& payload(ZKValueRef value)
{
    // The value's extra bytes are one pointer wide. Nothing checks the type here, so the value
    // must be a widget; of() is the checked way in. The result is a reference because create()
    // stores the new object through it.
    return *static_cast<ZKWidgetBase**>(ZKValueGetExtraBytesPtr(value));
}

// Whether cancelPendingTimer insists on an open host: Open leaves a closed host alone, Closing
// cancels whatever the host's state.
enum class TimerHost : bool { Open, Closing };
void cancelPendingTimer(ZKValueRef widget, ZKWidgetBase& object, TimerHost state = TimerHost::Open);

void destroyWidget(ZKValueRef value)
{
    ZKWidgetBase* object = payload(value);
    // An object without an instance never finished create(), so it gets no OnDestroy and is only
    // deleted.
    if (object && object->instance) {
        cancelPendingTimer(value, *object, TimerHost::Closing);
        // Children can outlive this widget when someone else holds a reference to them. Their
        // parent pointers are not counted and would dangle, so they are cleared before the list
        // lets go of the children.
        for (ZKRef<ZKValueRef>& child : object->children)
            ZKWidgetBase::of(child)->parent = nullptr;
        object->children.clear();
        // The control that OnDestroy's failure would go to is itself going.
        ZKWidgetBase::callHandlerQuietly(value, ZKNAME("OnDestroy"));
        // Released only after OnDestroy, which runs in this instance.
        ZKScriptReleaseInstance(object->instance);
    }
    delete object;
}

bool describeWidget(ZKValueRef, ZKStringRef& result)
{
    return ZKStringCreateWithCString("<widget>", result);
}

bool copyWidget(ZKValueRef value, bool release, ZKValueRef& result)
{
    // A copy is the same widget with one more reference, never a second object. With release set,
    // the caller's own reference is handed on, so the count stays as it was.
    result = release ? value : ZKValueRetain(value);
    return true;
}

// Takes the pending error into a context of the host's and sends the host an errorDialog with it.
void reportToHost(ZKWidget& host)
{
    ZKExecutionContext context(&host);
    context.reportPendingError();
    // An error object that is already set stays; the host is named only when there is none.
    if (!gZKMessages.errorObject)
        gZKMessages.errorObject = ZKObjectHandle(&host);
    host.sendErrorDialog();
}

// The current widget for a scope.
class ScopedCurrent {
public:
    // Scopes nest: when a handler of A calls one of B, the current widget goes from A to B and
    // back to A as the inner scope ends. The reference is not counted, so the widget must outlive
    // the scope.
    explicit ScopedCurrent(ZKValueRef widget) : m_previous(std::exchange(gWidgets.current, widget)) {}
    ~ScopedCurrent() { gWidgets.current = m_previous; }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

private:
    ZKValueRef m_previous;
};

bool call(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count, ZKRef<ZKValueRef>* result)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // A value that is no widget, or a widget without an instance, answers success, just as a
    // missing handler does.
    if (!object || !object->instance)
        return true;
    // The handler may drop the last other reference to its widget. Declared before the other
    // guards, this one is destroyed after them, so the widget is still there when the previous
    // current widget is restored and the host unpinned.
    ZKRef<ZKValueRef> widgetRef = ZKRef<ZKValueRef>::retain(widget);
    ScopedCurrent current(widget);
    ZKObjectPin pin(ZKWidgetBase::getHost(widget));
    ZKRef<ZKValueRef> answer;
    if (!ZKScriptCallHandlerOfInstanceIfFound(object->instance, name, arguments, count, answer.out()))
        return false;
    // Written on success only; after a failure the caller's result is as it was.
    if (result)
        *result = std::move(answer);
    return true;
}

// A control that closes has left its open count behind before its widgets hear of it: their timers go all the same,
// or they would fire into a widget that has had its OnClose.
void cancelPendingTimer(ZKValueRef widget, ZKWidgetBase& object, TimerHost state)
{
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    if (!(object.flags & kZKWidgetTimerPending) || !host || (state == TimerHost::Open && !host->isOpen()))
        return;
    // Host, message name and parameter are the same three that scheduleTimer gives, so the widget
    // is what tells its timer from those of other widgets in the same control.
    gZKDisplay->cancelMessages(host, kZKNameInternal, widget);
    object.flags &= ~(kZKWidgetTimerPending | kZKWidgetTimerDeferred);
}

} // namespace

ZKTypeInfoRef ZKWidgetTypeInfo()
{
    return gWidgets.type;
}

bool ZKWidgetTypesCreate()
{
    static const ZKCustomTypeCallbacks kCallbacks = {
        .flags = kZKCustomTypeFlagUnique,
        .destroy = destroyWidget,
        .copy = copyWidget,
        .describe = describeWidget,
    };
    return ZKNamedCustomTypeInfoCreate(ZKNAME("com.vexel.widget.Widget"), kZKNullTypeInfo, &kCallbacks, gWidgets.type);
}

void ZKWidgetTypesRelease()
{
    // The global is cleared before the release. From then on of() answers null for every value,
    // and handler calls on widgets do nothing.
    ZKValueRelease(reinterpret_cast<ZKValueRef>(std::exchange(gWidgets.type, nullptr)));
}

ZKWidgetBase* ZKWidgetBase::of(ZKValueRef widget)
{
    if (!widget || !gWidgets.type || ZKValueGetTypeInfo(widget) != gWidgets.type)
        return nullptr;
    return payload(widget);
}

ZKValueRef ZKWidgetCurrent()
{
    return gWidgets.current;
}

// The result is set only at the end, so a failure on the way leaves the caller's reference
// untouched and the half-made widget is released with the local one.
bool ZKWidgetBase::create(ZKWidget* host, ZKNameRef kind, ZKRef<ZKValueRef>& result)
{
    ZKScriptModule* module = nullptr;
    if (!kind || !ZKScriptLookupModule(kind, module))
        return ZKErrorThrowGenericWithMessage(ZKSTR("unknown module '%{module}'"), "module",
                                              kind ? reinterpret_cast<ZKValueRef>(kind) : kZKNull, nullptr),
               false;
    if (!ZKScriptEnsureModuleIsUsable(module))
        return false;
    ZKRef<ZKValueRef> widget;
    if (!ZKValueCreateCustom(gWidgets.type, sizeof(ZKWidgetBase*), widget.out()))
        return false;
    auto* object = new ZKWidgetBase;
    object->host = host;
    // From here the value owns the object: destroyWidget deletes it if a later step fails. The
    // host is already set, so OnCreate can reach the control through getHost().
    payload(widget) = object;
    if (!ZKScriptCreateInstanceOfModule(module, object->instance))
        return false;
    if (!ZKWidgetBase::callHandler(widget, ZKNAME("OnCreate"), nullptr, 0)) {
        // Clearing the instance keeps destroyWidget from sending OnDestroy to a widget whose
        // OnCreate failed.
        ZKScriptReleaseInstance(std::exchange(object->instance, nullptr));
        return false;
    }
    result = std::move(widget);
    return true;
}

ZKWidget* ZKWidgetBase::getHost(ZKValueRef widget)
{
    // Climbs the parent pointers until an object has a host. A root answers at once; a child that
    // was never placed has neither host nor parent, and the walk ends with null.
    for (ZKWidgetBase* object = ZKWidgetBase::of(widget); object; object = ZKWidgetBase::of(object->parent)) {
        if (object->host)
            return object->host;
    }
    return nullptr;
}

ZKValueRef ZKWidgetBase::getParent(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    return object ? object->parent : nullptr;
}

ZKGRectangle ZKWidgetBase::getFrame(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object)
        return {};
    // The frame field counts for children only. A root reads its control's rectangle afresh each
    // time, so it cannot go stale when the control moves.
    if (!object->host)
        return object->frame;
    return ZKRectangleToGRectangle(object->host->rect());
}

bool ZKWidgetBase::isDisabled(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // Looks at this widget alone: a child of a disabled parent still answers by its own flag.
    return object && (object->host ? object->host->isDisabled() : object->disabled);
}

bool ZKWidgetBase::hasHandler(ZKValueRef widget, ZKNameRef name)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // Asks the module for the handler's signature without running anything; the signature itself
    // is dropped.
    ZKScriptModule* module = object && object->instance ? ZKScriptGetModuleOfInstance(object->instance) : nullptr;
    ZKTypeInfoRef signature = nullptr;
    return module && ZKScriptQueryHandlerSignatureOfModule(module, name, signature);
}

bool ZKWidgetBase::callHandler(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                               ZKRef<ZKValueRef>* result)
{
    // Held to the end of the function, so it also covers the errorDialog that reportToHost sends.
    // Once this returns false the error has been reported or reset, and callers have nothing
    // pending to pass on.
    ZKScopedScriptAccessLock locked;
    if (call(widget, name, arguments, count, result))
        return true;
    if (ZKWidget* host = ZKWidgetBase::getHost(widget))
        reportToHost(*host);
    else
        ZKErrorReset();
    return false;
}

bool ZKWidgetBase::callHandlerQuietly(ZKValueRef widget, ZKNameRef name)
{
    ZKScopedScriptAccessLock locked;
    if (call(widget, name, nullptr, 0, nullptr))
        return true;
    ZKErrorReset();
    return false;
}

bool ZKWidgetBase::callHandlerRaising(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                                      ZKRef<ZKValueRef>& result)
{
    ZKScopedScriptAccessLock locked;
    return call(widget, name, arguments, count, &result);
}

bool ZKWidgetBase::getProperty(ZKValueRef widget, ZKNameRef name, ZKRef<ZKValueRef>& value)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object || !object->instance)
        return ZKErrorThrowGeneric(nullptr);
    // Reading a property can run code of the module, so it gets the same current widget and pinned
    // host as a handler call. The setter does likewise.
    ScopedCurrent current(widget);
    ZKObjectPin pin(ZKWidgetBase::getHost(widget));
    return ZKScriptGetPropertyOfInstance(object->instance, name, value.out());
}

bool ZKWidgetBase::setProperty(ZKValueRef widget, ZKNameRef name, ZKValueRef value)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object || !object->instance)
        return ZKErrorThrowGeneric(nullptr);
    ScopedCurrent current(widget);
    ZKObjectPin pin(ZKWidgetBase::getHost(widget));
    return ZKScriptSetPropertyOfInstance(object->instance, name, value);
}

bool ZKWidgetBase::dispatch(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                            ZKRef<ZKValueRef>* result)
{
    ZKWidget* host = ZKWidgetBase::getHost(widget);
    if (!host) {
        ZKScopedScriptAccessLock locked;
        return call(widget, name, arguments, count, result);
    }
    ZKStack* previousDefault = gZKStacks.defaultStack;
    ZKStack* hostStack = host->getStack();
    ZKScopedTarget target(host);
    // The handler runs with the host's stack as the default stack. The earlier default is put back
    // afterwards only if the handler left this one in place.
    gZKStacks.defaultStack = hostStack;
    bool succeeded = call(widget, name, arguments, count, result);
    // A handler that chose another default stack keeps its choice.
    if (gZKStacks.defaultStack == hostStack)
        gZKStacks.defaultStack = previousDefault;
    // Reported while the host is still the target, since the target's scope lasts to the end of
    // the function.
    if (!succeeded)
        reportToHost(*host);
    return succeeded;
}

bool ZKWidgetBase::dispatchToTree(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count)
{
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(widget);
    bool succeeded = ZKWidgetBase::dispatch(widget, name, arguments, count);
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (!object)
        return succeeded;
    // Copied after the widget's own handler has run, so children it placed are included. The copy
    // also holds references, so handlers further down can change the live list without upsetting
    // the loop.
    std::vector<ZKRef<ZKValueRef>> children = object->children;
    for (ZKRef<ZKValueRef>& child : children)
        succeeded = ZKWidgetBase::dispatchToTree(child, name, arguments, count) && succeeded;
    return succeeded;
}

bool ZKWidgetCallHandlerWithList(ZKValueRef widget, ZKNameRef name, ZKProperListRef arguments)
{
    // Holds a reference to each element while the handler runs, so that changes to the list cannot
    // free an argument. The second vector lays the same values out as the plain array that
    // dispatch takes.
    std::vector<ZKRef<ZKValueRef>> copies;
    for (ZKValueRef element : ZKProperListElements(arguments))
        copies.push_back(ZKRef<ZKValueRef>::retain(element));
    std::vector<ZKValueRef> slots;
    for (ZKRef<ZKValueRef>& copy : copies)
        slots.push_back(copy.get());
    return ZKWidgetBase::dispatch(widget, name, slots.data(), uint32_t(slots.size()));
}

bool ZKWidgetBase::load(ZKValueRef widget, ZKValueRef state)
{
    ZKValueRef argument = state;
    return ZKWidgetBase::callHandler(widget, ZKNAME("OnLoad"), &argument, 1);
}

bool ZKWidgetBase::save(ZKValueRef widget, ZKRef<ZKValueRef>& state)
{
    // The handler's out parameter replaces the slot with its own reference.
    ZKValueRef slot = ZKValueRetain(kZKNull);
    bool succeeded = ZKWidgetBase::callHandler(widget, ZKNAME("OnSave"), &slot, 1);
    // Takes over whatever the slot holds now, before success is looked at, so that it is released
    // on both paths.
    ZKRef<ZKValueRef> answer = ZKRef<ZKValueRef>::adopt(slot);
    if (!succeeded)
        return false;
    // A slot that still holds the null value means that the handler stored nothing, and becomes an
    // empty reference.
    state = answer.get() == kZKNull ? nullptr : std::move(answer);
    return true;
}

bool ZKWidgetBase::open(ZKValueRef widget)
{
    // OnAttach goes to this widget alone, and only when every OnOpen in the tree succeeded.
    return ZKWidgetBase::dispatchToTree(widget, ZKNAME("OnOpen")) && ZKWidgetBase::dispatch(widget, ZKNAME("OnAttach"));
}

bool ZKWidgetBase::close(ZKValueRef widget)
{
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(widget);
    if (!ZKWidgetBase::dispatch(widget, ZKNAME("OnDetach")))
        return false;
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    bool succeeded = true;
    std::vector<ZKRef<ZKValueRef>> children = object->children;
    // Children close from last to first, each completely before the next, and the parent's OnClose
    // follows. For A with children B and C and no failures: OnDetach A, OnDetach C, OnClose C,
    // OnDetach B, OnClose B, OnClose A. One child's failure does not keep the others from closing.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        succeeded = ZKWidgetBase::close(*child) && succeeded;
    succeeded = ZKWidgetBase::dispatch(widget, ZKNAME("OnClose")) && succeeded;
    cancelPendingTimer(widget, *object, TimerHost::Closing);
    return succeeded;
}

void ZKWidgetBase::cancelTimer(ZKValueRef widget)
{
    if (ZKWidgetBase* object = ZKWidgetBase::of(widget))
        cancelPendingTimer(widget, *object);
}
