// The field control, which shows and edits styled text.
#pragma once

#include "object/control.h"

class ZKField : public ZKControl {
public:
    ZKField();
    ZKField(const ZKField& other);
    ~ZKField() override;

    ZKObjectType getType() const override { return ZKObjectType::Field; }
    const char* getTypeName() const override { return "field"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;
};
