// The magnifier, which shows the pixels of the image being painted enlarged.
#pragma once

#include "object/control.h"

class ZKMagnifier : public ZKControl {
public:
    ZKMagnifier();
    ZKMagnifier(const ZKMagnifier& other);
    ~ZKMagnifier() override;

    ZKObjectType getType() const override { return ZKObjectType::Magnifier; }
    const char* getTypeName() const override { return "magnifier"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;
};
