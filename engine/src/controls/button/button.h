// The button control: push buttons, check boxes, radio buttons, tabs and menus.
#pragma once

#include "object/control.h"

class ZKButton : public ZKControl {
public:
    ZKButton();
    ZKButton(const ZKButton& other);
    ~ZKButton() override;

    ZKObjectType getType() const override { return ZKObjectType::Button; }
    const char* getTypeName() const override { return "button"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;

    // A click without the mouse: by the space or return key, an accelerator or a mnemonic.
    void activate(uint32_t key);
    // Whether the button is an item that opens a submenu.
    bool isCascade() const;
    // The stack that it shows as its menu, or null.
    ZKStack* menuStack() const;
    // Makes the menu ready, and answers whether the button has one.
    bool prepareMenu(bool force = false);
};
