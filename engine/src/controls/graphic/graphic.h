// The graphic control: rectangles, ovals, lines, polygons and curves.
#pragma once

#include "object/control.h"

class ZKGraphic : public ZKControl {
public:
    ZKGraphic();
    ZKGraphic(const ZKGraphic& other);
    ~ZKGraphic() override;

    ZKObjectType getType() const override { return ZKObjectType::Graphic; }
    const char* getTypeName() const override { return "graphic"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;
};
