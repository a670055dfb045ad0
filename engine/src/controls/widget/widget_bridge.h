// What the widget control asks of the builder-language side that implements it. The widget modules install one
// bridge when the program starts; without one (as in tests of the engine alone) every widget stays unbound, keeping
// its kind and saved state and drawing its placeholder.
//
// The implementation of a bound widget is an opaque value that the bridge makes and the control owns. Every call
// below runs builder-language handlers, which may run scripts that delete the control: callers pin it first.
#pragma once

#include "foundation/base.h"
#include "graphics/types.h"
#include "stack/tool.h"

#include <cstdint>

class ZKWidget;

// The object events that the control passes on to its widget tree.
enum class ZKWidgetEvent : uint8_t {
    Opened,
    Closed,
    LostMouseFocus,
    LayerChanged,
    Shown,
    Hidden,
    GeometryChanged,
    ParentPropertyChanged,
};

// Whether a property of a widget is asked of for reading or for writing.
enum class ZKWidgetPropertyUse : bool { Read, Write };

class ZKWidgetBridge {
public:
    virtual ~ZKWidgetBridge() = default;

    // Makes the root widget of the control from the module named `kind`, runs OnCreate and, given a state, OnLoad.
    // False leaves `implementation` null; the error has been reported to the control or is pending.
    virtual bool bind(ZKWidget& host, ZKNameRef kind, ZKValueRef state, ZKValueRef& implementation) = 0;
    // What OnSave hands back, or null when it answers nothing; false when it failed, which has been reported to the
    // control. `state` is a new reference, null on failure.
    virtual bool save(ZKValueRef implementation, ZKValueRef& state) = 0;

    virtual void notify(ZKWidget& host, ZKWidgetEvent event) = 0;
    virtual void toolChanged(ZKWidget& host, ZKTool tool) = 0;

    // Mouse routing, in card coordinates; each answers whether the widget tree handled the event.
    virtual bool mouseMove(ZKWidget& host, int16_t x, int16_t y) = 0;
    virtual bool mouseDown(ZKWidget& host, uint16_t button) = 0;
    virtual bool mouseUp(ZKWidget& host, uint16_t button, bool releasedOutside) = 0;
    virtual void keyDown(ZKWidget& host, uint32_t key) = 0;
    // Whether a point lies in the root widget's frame or one of its children.
    virtual bool contains(ZKWidget& host, int16_t x, int16_t y) = 0;
    // The widget timer message fell due with its one parameter, the widget it is for.
    virtual void timer(ZKWidget& host, ZKValueRef widget) = 0;
    // Paints the widget tree into a graphics-library context whose origin is the card's.
    virtual void paint(ZKWidget& host, ZKGContextRef context) = 0;

    // Module properties of the root widget. The accessors of a keyed read are "Get<name>OfElement" and
    // "Set<name>OfElement". `type` is the declared type of the value that a write takes, borrowed, or null.
    virtual bool hasProperty(ZKWidget& host, ZKNameRef name, bool keyed, ZKWidgetPropertyUse use,
                             ZKTypeInfoRef& type) = 0;
    virtual bool getProperty(ZKWidget& host, ZKNameRef name, ZKValueRef key, ZKValueRef& value) = 0;
    virtual bool setProperty(ZKWidget& host, ZKNameRef name, ZKValueRef key, ZKValueRef value) = 0;

    // Dispatches a handler of the root widget with the list's elements as its arguments.
    virtual bool callHandlerWithList(ZKWidget& host, ZKNameRef name, ZKProperListRef arguments) = 0;
};

// Null until the modules install theirs. The bridge is not owned here.
ZKWidgetBridge* ZKWidgetGetBridge();
void ZKWidgetSetBridge(ZKWidgetBridge* bridge);
