// The scrollbar control, which also serves as a slider and as a progress bar.
#pragma once

#include "object/control.h"

class ZKScrollbar : public ZKControl {
public:
    ZKScrollbar();
    ZKScrollbar(const ZKScrollbar& other);
    ~ZKScrollbar() override;

    ZKObjectType getType() const override { return ZKObjectType::Scrollbar; }
    const char* getTypeName() const override { return "scrollbar"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;
};
