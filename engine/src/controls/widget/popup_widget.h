// Popup widgets: a widget of some kind shown in a transient window of its own at a point, which runs modally until
// the widget closes it with a result or the user presses outside it. The window belongs to an engine-made stack named
// "Popup Widget". Popups nest: each run keeps the one that was running and restores it.
#pragma once

#include "foundation/ref.h"
#include "stack/stack.h"

#include <functional>

class ZKWidget;

// The modal loop of popups: turns of the engine's wait, with its deferred work, while the condition holds and the
// engine is not quitting.
void ZKPopupWait(const std::function<bool()>& condition);

class ZKPopupWidgetStack final : public ZKStack {
public:
    ZKPopupWidgetStack();
    ~ZKPopupWidgetStack() override;

    // Shows a widget of the kind at the point of the current card, set up with the array's properties, and waits
    // until it closes. False when it could not open; `result` is then untouched.
    static bool run(ZKNameRef kind, ZKPoint where, ZKArrayRef properties, ZKRef<ZKValueRef>& result);
    // The popup that runs, or null.
    static ZKPopupWidgetStack* running();

    ZKWidget* widget() const { return m_widget; }
    // Ends the popup with the value as its result.
    void closeWithResult(ZKValueRef result);

    void close() override;
    bool handleMouseDown(uint16_t button) override;
    bool isWindowOpaque() const override { return false; }
    void render(ZKGraphicsContext& context, const ZKRectangle& dirty) override;

private:
    bool openAt(ZKNameRef kind, ZKPoint where, ZKArrayRef properties);
    bool bindWidget(ZKNameRef kind, ZKArrayRef properties);
    bool getPreferredSize(uint16_t& width, uint16_t& height);

    // Owned by the card, as its control.
    ZKWidget* m_widget = nullptr;
    ZKRef<ZKValueRef> m_result;
};
