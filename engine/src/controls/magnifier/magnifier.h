// The magnifier, which shows the pixels of the image being painted enlarged and passes the mouse on to that image.
#pragma once

#include "object/control.h"

class ZKImage;

class ZKMagnify : public ZKControl {
public:
    ZKMagnify() = default;
    ZKMagnify(const ZKMagnify& other) : ZKControl(other) {}
    ~ZKMagnify() override;

    ZKObjectType getType() const override { return ZKObjectType::Magnifier; }
    const char* getTypeName() const override { return "magnifier"; }
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    void open() override;
    void close() override;
    bool takeFocusForward(bool) override { return false; }
    bool takeFocusBackward(bool) override { return false; }
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void loseMouseFocus() override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

private:
    // The cursor of the magnified image's tool has been shown for this visit of the pointer.
    bool m_cursorSet = false;
};

// One image at a time is magnified, into the magnifier of the stack "Magnify".
struct ZKMagnifyGlobals {
    ZKImage* image = nullptr;
    ZKMagnify* control = nullptr;
    ZKRectangle rect{};    // The magnified area, relative to the image.
    uint8_t dashPhase = 0; // 0 to 7: the outlines around the magnified area move on with it.
    ZKPoint dragFrom{};    // Card coordinates: where the pointer was as the frame was last moved.
};
inline ZKMagnifyGlobals gZKMagnify;
