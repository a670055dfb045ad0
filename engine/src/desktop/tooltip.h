// The small window that shows the tooltip of the control under the mouse. gZKStacks.tooltip is the one instance.
#pragma once

#include "stack/stack.h"
#include "support/color.h"

class ZKTooltip final : public ZKStack {
public:
    ZKTooltip();
    ~ZKTooltip() override;

    // The empty text hides the tooltip.
    void setTip(ZKStringRef text);
    // The point is in the card coordinates of the target's stack.
    void mouseMove(int16_t x, int16_t y, ZKObject* target);
    void forgetTarget(const ZKObject* object);
    // Hides the tooltip and forgets its text.
    void cancel();
    // Hides the tooltip and forgets its font.
    void reset();
    void openTip();

    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    ZKThemeControlType getThemeControlType() const override;
    void render(ZKGraphicsContext& context, const ZKRectangle& dirty) override;

private:
    bool canShow() const;
    bool isShowing() const;
    void hide();
    void scheduleOpening();
    void chooseAppearance();
    void releaseTipFont();
    int32_t lineHeight() const;
    int32_t textHeight() const;
    ZKRectangle measureTip() const;

    ZKRef<ZKStringRef> m_tip;
    ZKObjectHandle m_target;
    ZKPoint m_mouse;
    ZKFont* m_tipFont = nullptr;
    ZKColor m_background = kZKColorWhite;
    ZKColor m_textColor{};
    // The present text has had its time on the screen.
    bool m_wasShown = false;
};
