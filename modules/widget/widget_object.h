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

struct ZKWidgetObject {
    ZKScriptInstance* instance = nullptr;    ///< Owned.
    std::vector<ZKRef<ZKValueRef>> children; ///< In painting order: the first lies lowest.
    ZKRef<ZKArrayRef> annotations;
    uint8_t flags = 0;
    /// The control, for a root; not counted, as the control owns its root.
    ZKWidget* host = nullptr;
    /// The value of the parent of a placed child; not counted.
    ZKValueRef parent = nullptr;
    /// Of a child, relative to its parent's origin.
    ZKGRectangle frame;
    bool disabled = false;

    bool isRoot() const { return host != nullptr; }
};

ZKTypeInfoRef ZKWidgetTypeInfo();
bool ZKWidgetTypesCreate();
void ZKWidgetTypesRelease();

/// The object of a widget value, or null for a value of another type.
ZKWidgetObject* ZKWidgetObjectOf(ZKValueRef widget);
/// A root for a control, or a child, made from the module named `kind` with OnCreate run. False releases it.
bool ZKWidgetCreate(ZKWidget* host, ZKNameRef kind, ZKRef<ZKValueRef>& result);

// The control of the widget or of its nearest ancestor that has one; null for an unplaced child.
ZKWidget* ZKWidgetGetHost(ZKValueRef widget);
ZKValueRef ZKWidgetGetParent(ZKValueRef widget);
// In the parent's coordinates; a root's is its control's rectangle on the card.
ZKGRectangle ZKWidgetGetFrame(ZKValueRef widget);
bool ZKWidgetIsDisabled(ZKValueRef widget);

/// The widget whose handler is running, or null; borrowed.
ZKValueRef ZKWidgetCurrent();

// Handler calls. Arguments are borrowed; `result` receives a new reference. A missing handler answers success.
// Plain calls keep scripts away from the engine and report a failure to the host's errorDialog; dispatches make the
// host the target, and leave a failure pending when there is no host.
bool ZKWidgetCallHandler(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                         ZKRef<ZKValueRef>* result = nullptr);
bool ZKWidgetDispatch(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments = nullptr, uint32_t count = 0,
                      ZKRef<ZKValueRef>* result = nullptr);
/// The widget, then its descendants in pre-order; true only when every call succeeded.
bool ZKWidgetDispatchToTree(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments = nullptr, uint32_t count = 0);
/// A plain call whose failure stays pending for the caller, as property accessors need.
bool ZKWidgetCallHandlerRaising(ZKValueRef widget, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                                ZKRef<ZKValueRef>& result);
// Exported properties of the widget's module; a failure stays pending.
bool ZKWidgetGetProperty(ZKValueRef widget, ZKNameRef name, ZKRef<ZKValueRef>& value);
bool ZKWidgetSetProperty(ZKValueRef widget, ZKNameRef name, ZKValueRef value);
ZK_EXPORT bool ZKWidgetCallHandlerWithList(ZKValueRef widget, ZKNameRef name, ZKProperListRef arguments);

bool ZKWidgetLoad(ZKValueRef widget, ZKValueRef state);
/// OnSave's out parameter; null when it sets none.
bool ZKWidgetSave(ZKValueRef widget, ZKRef<ZKValueRef>& state);
bool ZKWidgetOpen(ZKValueRef widget);
bool ZKWidgetClose(ZKValueRef widget);

// The tree.
bool ZKWidgetPlaceChild(ZKValueRef parent, ZKValueRef child, ZKValueRef relative, bool before);
bool ZKWidgetUnplaceChild(ZKValueRef parent, ZKValueRef child);
/// The deepest widget containing the point, given in the widget's parent's coordinates; borrowed, or null.
ZKValueRef ZKWidgetHitTest(ZKValueRef widget, ZKGPoint point);
ZKGPoint ZKWidgetMapToHost(ZKValueRef widget, ZKGPoint point);
ZKGPoint ZKWidgetMapFromHost(ZKValueRef widget, ZKGPoint point);
bool ZKWidgetPaint(ZKValueRef widget, ZKGContextRef context);
void ZKWidgetRedraw(ZKValueRef widget);
bool ZKWidgetSetFrame(ZKValueRef widget, const ZKGRectangle& frame);

// Timers: the message "internal" for the host, with the widget as its parameter.
void ZKWidgetScheduleTimer(ZKValueRef widget, double seconds);
void ZKWidgetCancelTimer(ZKValueRef widget);
bool ZKWidgetFireTimer(ZKValueRef widget);
bool ZKWidgetToolChanged(ZKValueRef widget, ZKTool tool);
