// The image control.
#pragma once

#include "object/control.h"

class ZKImage : public ZKControl {
public:
    ZKImage();
    ZKImage(const ZKImage& other);
    ~ZKImage() override;

    ZKObjectType getType() const override { return ZKObjectType::Image; }
    const char* getTypeName() const override { return "image"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;

    bool copyEncodedData(ZKDataRef& data);
    // The source's pixels become the floating selection.
    void pasteBitmap(ZKImage& source);
    // While painting: lays the floating selection into the bitmap, and ends the stroke in progress.
    void flushEdits();
    void endPaintGesture();
};
