// Widget objects: the root widget of a widget control and the children that builder code places inside widgets.
// Each owns one instance of its module and calls that instance's handlers by name. Builder code holds widgets as
// values of the type "com.vexel.widget.Widget"; a value's references are its widget's lifetime.
#pragma once

#include "foundation/ref.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"
#include "stack/tool.h"

#include <cstdint>
#include <vector>

class ZKWidget;
struct ZKScriptInstance;

enum ZKWidgetObjectFlag : uint8_t {
    kZKWidgetTimerPending = 1 << 0,
    // The timer fell due outside the browse tool; it runs when the tool returns.
    kZKWidgetTimerDeferred = 1 << 1,
};

// A widget: a root when it has a host, a child otherwise.
struct ZKWidgetBase {
    // Owned.
    ZKScriptInstance* instance = nullptr;
    // In painting order: the first lies lowest.
    std::vector<ZKRef<ZKValueRef>> children;
    ZKRef<ZKArrayRef> annotations;
    uint8_t flags = 0;
    // The control, for a root; not counted, as the control owns its root.
    ZKWidget* host = nullptr;
    // The value of the parent of a placed child; not counted.
    ZKValueRef parent = nullptr;
    // Of a child, relative to its parent's origin.
    ZKGRectangle frame;
    bool disabled = false;

    bool isRoot() const { return host != nullptr; }

    // What follows works on widget values: the object of a value of the widget type, the handlers of its module, its
    // place in the tree, its painting and its timers.
    // The object of a widget value, or null for a value of another type.
    static ZKWidgetBase* of(ZKValueRef widget);
    // A root for a control, or a child, made from the module named `kind` with OnCreate run. False releases it.
    static bool create(ZKWidget* host, ZKNameRef kind, ZKRef<ZKValueRef>& result);
    // The control of the widget or of its nearest ancestor that has one; null for an unplaced child.
    static ZKWidget* getHost(ZKValueRef widget);
    static ZKValueRef getParent(ZKValueRef widget);
    // In the parent's coordinates; a root's is its control's rectangle on the card.
    static ZKGRectangle getFrame(ZKValueRef widget);
    static bool isDisabled(ZKValueRef widget);
    // Whether the widget's module defines a handler of that name; false for a widget without an instance.
    static bool hasHandler(ZKValueRef widget, ZKNameRef name);
    // Handler calls. Arguments are borrowed; `result` receives a new reference. A missing handler answers success.
    // Plain calls keep scripts away from the engine and report a failure to the host's errorDialog; dispatches make the
    // host the target, and leave a failure pending when there is no host.
    static bool callHandler(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                            ZKRef<ZKValueRef>* result = nullptr);
    static bool dispatch(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments = nullptr, uint32_t count = 0,
                         ZKRef<ZKValueRef>* result = nullptr);
    // The widget, then its descendants in pre-order; true only when every call succeeded.
    static bool dispatchToTree(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments = nullptr, uint32_t count = 0);
    // A plain call whose failure is dropped, for OnDestroy, whose control may be going too.
    static bool callHandlerQuietly(ZKValueRef widget, ZKNameRef name);
    // A plain call whose failure stays pending for the caller, as property accessors need.
    static bool callHandlerRaising(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                                   ZKRef<ZKValueRef>& result);
    // Exported properties of the widget's module; a failure stays pending.
    static bool getProperty(ZKValueRef widget, ZKNameRef name, ZKRef<ZKValueRef>& value);
    static bool setProperty(ZKValueRef widget, ZKNameRef name, ZKValueRef value);
    static bool load(ZKValueRef widget, ZKValueRef state);
    // OnSave's out parameter; null when it sets none.
    static bool save(ZKValueRef widget, ZKRef<ZKValueRef>& state);
    static bool open(ZKValueRef widget);
    static bool close(ZKValueRef widget);
    // The tree.
    // Whether the widget is the other one or one of its ancestors.
    static bool encloses(ZKValueRef widget, ZKValueRef other);
    static bool placeChild(ZKValueRef parent, ZKValueRef child, ZKValueRef relative, bool before);
    static bool unplaceChild(ZKValueRef parent, ZKValueRef child);
    // The deepest widget containing the point, given in the widget's parent's coordinates; borrowed, or null.
    static ZKValueRef hitTest(ZKValueRef widget, ZKGPoint point);
    static ZKGPoint mapToHost(ZKValueRef widget, ZKGPoint point);
    static ZKGPoint mapFromHost(ZKValueRef widget, ZKGPoint point);
    static bool paint(ZKValueRef widget, ZKGContextRef context);
    static void redraw(ZKValueRef widget);
    static bool setFrame(ZKValueRef widget, const ZKGRectangle& frame);
    // Timers: the message "internal" for the host, with the widget as its parameter.
    static void scheduleTimer(ZKValueRef widget, double seconds);
    static void cancelTimer(ZKValueRef widget);
    static bool fireTimer(ZKValueRef widget);
    static bool toolChanged(ZKValueRef widget, ZKTool tool);
};

ZK_EXPORT ZKTypeInfoRef ZKWidgetTypeInfo();
bool ZKWidgetTypesCreate();
void ZKWidgetTypesRelease();

// The widget whose handler is running, or null; borrowed.
ZKValueRef ZKWidgetCurrent();

// Dispatches the handler with the list's elements as its arguments.
ZK_EXPORT bool ZKWidgetCallHandlerWithList(ZKValueRef widget, ZKNameRef name, ZKProperListRef arguments);
