// The widget: a control whose looks and behaviour are written in the builder language. It carries the name of the
// widget module that implements it, its kind. When that module can be had the control is bound and owns the root of
// a widget tree, to which it passes its events through the widget bridge; otherwise it stays unbound, keeps the
// state that was read for it so that it is saved back unchanged, draws a placeholder and lets the mouse through.
#pragma once

#include "foundation/ref.h"
#include "object/control.h"

class ZKWidgetBridge;
enum class ZKWidgetEvent : uint8_t;

class ZKWidget : public ZKControl {
public:
    ZKWidget() = default;
    // The copy has no kind, state or implementation until clone() binds it.
    ZKWidget(const ZKWidget& other) : ZKControl(other) {}
    ~ZKWidget() override;

    ZKObjectType getType() const override { return ZKObjectType::Widget; }
    const char* getTypeName() const override { return "widget"; }
    const ZKPropertyTable* getPropertyTable() const override;
    bool visitSelf(ZKObjectVisitor& visitor) override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    bool performDelete() override;

    // Binds the control to the module named `kind`, loading `state` when it is given. The kind is kept whatever the
    // outcome; a failure keeps the state instead, and is final for the control's life.
    void bind(ZKNameRef kind, ZKValueRef state);
    bool isBound() const { return m_implementation; }
    ZKValueRef getImplementation() const { return m_implementation.get(); }
    ZKNameRef kind() const { return m_kind.get(); }
    // The state that a save writes: OnSave's answer when bound, the kept state otherwise; null for none.
    ZKRef<ZKValueRef> copyStoredState() const;
    // OnSave's answer as a script value, for the export of widgets; a failure is reported into the context.
    bool copyState(ZKExecutionContext& context, ZKRef<ZKValueRef>& state) const;
    // The browse or the help tool is current for the widget's stack: only then does the widget tree see the mouse.
    bool isRunMode() const;

    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    ZKControl* findControlAt(int16_t x, int16_t y) override;

    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void loseMouseFocus() override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;

    void inheritedPropertyChanged() override;
    void toolChanged(ZKTool tool) override;
    void layerChanged() override;
    void visibilityChanged(bool visible) override;
    void geometryChanged(const ZKRectangle& rect) override;
    void attachNativeLayer() override;
    void detachNativeLayer() override;
    void setDisabled(ZKExecutionContext& context, uint32_t part, bool on) override;

    bool getProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                     ZKPropertyForm form, ZKExecValue& value) override;
    bool setProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                     ZKPropertyForm form, ZKExecValue& value) override;
    bool getCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key, ZKProperListRef selector,
                           ZKExecValue& value) override;
    bool setCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key, ZKProperListRef selector,
                           ZKExecValue& value) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;

private:
    // The bridge, only while the control is bound.
    ZKWidgetBridge* boundBridge() const;
    void notify(ZKWidgetEvent event);
    void drawPlaceholder(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void drawBound(ZKGraphicsContext& context, const ZKRectangle& dirty);
    bool routesMouse() const;
    // Whether the mouse lies in the widget tree; only while bound.
    bool containsMouse();

    ZKRef<ZKNameRef> m_kind;
    ZKRef<ZKValueRef> m_keptState;
    ZKRef<ZKValueRef> m_implementation;
};
