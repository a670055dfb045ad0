// The widget bridge that the program installs: each call of the widget control lands in its root widget.
#include "controls/widget/widget_bridge.h"

#include "controls/widget/widget.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "modules/widget/event_manager.h"
#include "modules/widget/widget_bridge_install.h"
#include "modules/widget/widget_object.h"
#include "script/vm/script.h"

namespace {

// Null for a value that is no widget or a widget without an instance; hasProperty then answers
// that there is no such property.
ZKScriptModule* moduleOf(ZKValueRef widget)
{
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    return object && object->instance ? ZKScriptGetModuleOfInstance(object->instance) : nullptr;
}

// "Get<name>OfElement" or "Set<name>OfElement".
enum class Access : bool { Read, Write };

// Inserts the property name unchanged: reading "cell" gives "GetcellOfElement" and writing it
// gives "SetcellOfElement". The result is empty when the string or the name cannot be made.
ZKRef<ZKNameRef> accessorName(Access access, ZKNameRef property)
{
    const bool forWriting = access == Access::Write;
    ZKRef<ZKStringRef> text;
    ZKRef<ZKNameRef> name;
    if (ZKStringFormat(text.out(), "%s%@OfElement", forWriting ? "Set" : "Get", ZKNameGetString(property)))
        ZKNameCreate(text, name.out());
    return name;
}

// The accessor exists with one parameter for reading or two for writing; `type` is a write's value type.
bool findAccessor(ZKScriptModule* module, ZKNameRef property, bool forWriting, ZKTypeInfoRef& type)
{
    ZKRef<ZKNameRef> name = accessorName(forWriting ? Access::Write : Access::Read, property);
    ZKTypeInfoRef signature = nullptr;
    if (!name || !module || !ZKScriptQueryHandlerSignatureOfModule(module, name, signature) || !signature) {
        // A missing accessor is an ordinary answer to the question, so the error that the query
        // may have raised is dropped rather than left pending for unrelated code.
        ZKErrorReset();
        return false;
    }
    // A reader takes the key; a writer takes the key and then the value, which is why a write's
    // type is that of parameter 1, counting from 0. For a read the type is what the handler
    // returns.
    const uint32_t wanted = forWriting ? 2 : 1;
    if (ZKHandlerTypeInfoGetParameterCount(signature) != wanted)
        return false;
    type = forWriting ? ZKHandlerTypeInfoGetParameterType(signature, 1) : ZKHandlerTypeInfoGetReturnType(signature);
    return true;
}

// Holds no state of its own, so one instance serves every widget control. Input goes on to the
// event manager, which keeps hover and press, while property calls go straight to the host's root
// widget.
class ProgramWidgetBridge final : public ZKWidgetBridge {
public:
    // Creates the root and then loads the saved state, if there is one. The output is written only
    // on success; on failure the local reference gives the new root up.
    bool bind(ZKWidget& host, ZKNameRef kind, ZKValueRef state, ZKValueRef& implementation) override
    {
        ZKRef<ZKValueRef> root;
        if (!ZKWidgetBase::create(&host, kind, root))
            return false;
        if (state && !ZKWidgetBase::load(root, state))
            return false;
        // The reference count passes to the caller here, so the root outlives this function.
        implementation = root.release();
        return true;
    }

    bool save(ZKValueRef implementation, ZKValueRef& state) override
    {
        ZKRef<ZKValueRef> saved;
        const bool succeeded = ZKWidgetBase::save(implementation, saved);
        // Written whether or not the save succeeded, so a caller has to look at the answer before
        // using the state. Any value in it is the caller's to release.
        state = saved.release();
        return succeeded;
    }

    // Opening, closing and loss of mouse focus go through the manager, since they can change hover
    // or press. The rest run a handler directly: on the root alone, or on the whole tree when a
    // property of the parent changed. Failures are not reported to the control.
    void notify(ZKWidget& host, ZKWidgetEvent event) override
    {
        ZKValueRef root = host.getImplementation();
        ZKWidgetEventManager& manager = ZKWidgetEventManager::current();
        switch (event) {
        case ZKWidgetEvent::Opened:
            return manager.widgetOpened(host);
        case ZKWidgetEvent::Closed:
            return manager.widgetClosed(host);
        case ZKWidgetEvent::LostMouseFocus:
            return manager.widgetLostMouseFocus(host);
        case ZKWidgetEvent::LayerChanged:
            return void(ZKWidgetBase::dispatch(root, ZKNAME("OnLayerChanged")));
        case ZKWidgetEvent::Shown:
        case ZKWidgetEvent::Hidden: {
            // One boolean argument carries both cases: true for Shown, false for Hidden.
            ZKValueRef visible = reinterpret_cast<ZKValueRef>(event == ZKWidgetEvent::Shown ? kZKTrue : kZKFalse);
            return void(ZKWidgetBase::dispatch(root, ZKNAME("OnVisibilityChanged"), &visible, 1));
        }
        case ZKWidgetEvent::GeometryChanged:
            return void(ZKWidgetBase::dispatch(root, ZKNAME("OnGeometryChanged")));
        case ZKWidgetEvent::ParentPropertyChanged:
            return void(ZKWidgetBase::dispatchToTree(root, ZKNAME("OnParentPropertyChanged")));
        }
    }

    void toolChanged(ZKWidget& host, ZKTool tool) override
    {
        ZKWidgetEventManager::current().widgetToolChanged(host, tool);
    }

    bool mouseMove(ZKWidget& host, int16_t x, int16_t y) override
    {
        return ZKWidgetEventManager::current().mouseMove(host, x, y);
    }
    bool mouseDown(ZKWidget& host, uint16_t button) override
    {
        return ZKWidgetEventManager::current().mouseDown(host, button);
    }
    bool mouseUp(ZKWidget& host, uint16_t button, bool releasedOutside) override
    {
        return ZKWidgetEventManager::current().mouseUp(host, button, releasedOutside);
    }
    void keyDown(ZKWidget& host, uint32_t key) override { ZKWidgetEventManager::current().keyDown(host, key); }
    bool contains(ZKWidget& host, int16_t x, int16_t y) override
    {
        return ZKWidgetEventManager::current().contains(host, x, y);
    }

    void timer(ZKWidget& host, ZKValueRef widget) override
    {
        ZKWidgetEventManager::current().widgetTimer(host, widget);
    }

    void paint(ZKWidget& host, ZKGContextRef context) override
    {
        ZKWidgetEventManager::current().paintWidget(host, context);
    }

    bool hasProperty(ZKWidget& host, ZKNameRef name, bool keyed, ZKWidgetPropertyUse use, ZKTypeInfoRef& type) override
    {
        const bool forWriting = use == ZKWidgetPropertyUse::Write;
        ZKScriptModule* module = moduleOf(host.getImplementation());
        // With a key, the property exists as a pair of handlers named by accessorName; without
        // one, it is a declared property of the module, looked up below.
        if (keyed)
            return findAccessor(module, name, forWriting, type);
        ZKTypeInfoRef getter = nullptr;
        ZKTypeInfoRef setter = nullptr;
        if (!module || !ZKScriptQueryPropertyOfModule(module, name, getter, setter)) {
            // As in findAccessor, an unknown property is an answer and leaves no error behind.
            ZKErrorReset();
            return false;
        }
        type = setter;
        // A property with a getter and no setter therefore exists for reading and not for writing.
        return forWriting ? setter != nullptr : getter != nullptr;
    }

    // A null key selects the plain property, any other the "Get" accessor with the key as its one
    // argument. The value is written only on success, and its reference then belongs to the
    // caller.
    bool getProperty(ZKWidget& host, ZKNameRef name, ZKValueRef key, ZKValueRef& value) override
    {
        ZKValueRef root = host.getImplementation();
        ZKRef<ZKValueRef> answer;
        if (key) {
            ZKRef<ZKNameRef> accessor = accessorName(Access::Read, name);
            ZKValueRef argument = key;
            if (!accessor || !ZKWidgetBase::callHandlerRaising(root, accessor, &argument, 1, answer))
                return false;
        } else if (!ZKWidgetBase::getProperty(root, name, answer)) {
            return false;
        }
        value = answer.release();
        return true;
    }

    bool setProperty(ZKWidget& host, ZKNameRef name, ZKValueRef key, ZKValueRef value) override
    {
        ZKValueRef root = host.getImplementation();
        if (!key)
            return ZKWidgetBase::setProperty(root, name, value);
        ZKRef<ZKNameRef> accessor = accessorName(Access::Write, name);
        // Key first, value second: the order on which findAccessor relies when it takes the value
        // type from parameter 1.
        ZKValueRef arguments[] = {key, value};
        // Receives whatever the accessor returns and releases it; only success or failure is
        // passed on.
        ZKRef<ZKValueRef> ignored;
        return accessor && ZKWidgetBase::callHandlerRaising(root, accessor, arguments, 2, ignored);
    }

    bool callHandlerWithList(ZKWidget& host, ZKNameRef name, ZKProperListRef arguments) override
    {
        return ZKWidgetCallHandlerWithList(host.getImplementation(), name, arguments);
    }
};

// Has static storage, so the pointer that ZKWidgetBridgeInstall hands over stays valid while the
// program runs.
ProgramWidgetBridge gBridge;

} // namespace

void ZKWidgetBridgeInstall()
{
    ZKWidgetSetBridge(&gBridge);
}
