// The colour palette, which shows the display's colour table as a grid of cells and selects the colour clicked.
#pragma once

#include "object/control.h"

struct ZKPaletteGrid {
    uint16_t columns;
    uint16_t rows;
};

// The grid that shows a display of that many bits to a pixel.
ZKPaletteGrid ZKPaletteGridForDepth(uint16_t depth);
// The cell of the grid at that cell index of the area, tiling it without gaps.
ZKRectangle ZKPaletteCellRect(const ZKRectangle& area, ZKPaletteGrid grid, uint32_t column, uint32_t row);

class ZKColorPalette : public ZKControl {
public:
    ZKColorPalette() = default;
    // A copy has no selected colour.
    ZKColorPalette(const ZKColorPalette& other) : ZKControl(other) {}

    ZKObjectType getType() const override { return ZKObjectType::ColorPalette; }
    const char* getTypeName() const override { return "colorPalette"; }
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    // 0xFF000000 plus the colour as 8-bit red, green and blue, red highest; 0 for none.
    uint32_t selectedColor() const { return m_selectedColor; }

private:
    ZKRectangle innerArea() const;
    ZKPaletteGrid grid() const;
    void selectCellAt(ZKPoint point);

    uint32_t m_selectedColor = 0;
};
