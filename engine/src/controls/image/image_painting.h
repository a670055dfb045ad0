// The working bitmap of an image being painted, and the paint tools that draw into it.
#pragma once

#include "controls/image/image_rep.h"
#include "support/geometry.h"

#include <optional>
#include <vector>

class ZKGraphicsContext;
struct ZKPaintToolImage;
enum class ZKTool : uint8_t;

// Its pixels are premultiplied; the frame that it hands out is a straight copy, made again after each change.
class ZKResidentImageRep final : public ZKImageRep {
public:
    explicit ZKResidentImageRep(ZKImageBitmapPtr working);
    ZKImageRepType getType() const override { return ZKImageRepType::Resident; }
    uint32_t getFrameCount() override { return 1; }
    bool getFrameDuration(uint32_t, uint32_t&) override { return false; }
    const ZKImageBitmap* getBitmapFrame(uint32_t index) override;
    bool getGeometry(uint32_t& width, uint32_t& height) override;

    // Each answers whether the event was taken, and leaves the changed area, in card coordinates, in `changed`.
    // Mouse button 3 paints with transparency, whatever the colours.
    bool handleMouseDown(ZKTool tool, uint16_t button, ZKPoint point, const ZKRectangle& imageRect,
                         ZKRectangle& changed);
    bool handleMouseMove(ZKPoint point, const ZKRectangle& imageRect, ZKRectangle& changed);
    bool handleMouseUp();
    // A double click ends a polygon.
    bool handleDoubleUp(uint16_t button);
    // Ends whatever operation is in progress, a polygon included.
    void endOperation();
    bool isPainting() const { return m_tool.has_value(); }
    // Premultiplied.
    const ZKImageBitmap& working() const { return *m_working; }
    // Swaps the working bitmap with the one from before the last operation; false when there is none.
    bool undo();

    // The select tool: a rectangle of the bitmap, lifted into a floating bitmap while it is moved. The lasso lifts the
    // pixels inside the outline drawn around them at once, into a floating bitmap of the outline's bounds.
    bool hasSelection() const { return m_selection.has_value(); }
    // In card coordinates.
    ZKRectangle selectionRect(const ZKRectangle& imageRect) const;
    // The floating bitmap, or else the selected area, or else the whole picture; straight pixels.
    bool copySelectionBitmap(ZKImageBitmapPtr& bitmap) const;
    // Lays a floating bitmap down and ends the selection.
    void commitSelection();
    // Makes the selected pixels transparent; undo gives them back.
    void clearSelection();
    void flipSelection(bool horizontal);
    // Without a selection the whole picture turns and nothing is selected; unless `keepSize`, the bitmap then takes
    // the size of what it shows, and the caller's rectangle should follow.
    void rotateSelection(int32_t angle, bool bilinear, bool keepSize);
    // The bitmap floats, centred in the selection or the picture; it is straight and stays the caller's.
    void pasteBitmap(const ZKImageBitmap& bitmap);
    // Chooses the select tool, remembering the one it takes the place of, and selects the whole picture.
    void selectAll();
    // The outline's dashes move on by one.
    void stepAnts() { m_antsPhase = uint8_t((m_antsPhase + 1) % kAntsPeriod); }
    // The floating bitmap and the outline of the selection.
    void drawOverlay(ZKGraphicsContext& context, const ZKRectangle& imageRect);

private:
    ZKRectangle step(ZKPoint point);
    ZKRectangle beginShape(ZKPoint point);
    ZKRectangle brushStep(ZKPoint point);
    void stampTip(const ZKPaintToolImage& tip, ZKPoint at);
    ZKRectangle pencilStep(ZKPoint point);
    ZKRectangle curveStep(ZKPoint point);
    ZKRectangle shapeStep(ZKPoint point);
    ZKRectangle regularPolygonStep(ZKPoint point);
    ZKRectangle constrainShape(ZKPoint& point, bool lineMode);
    ZKRectangle restoreFromBackup(ZKRectangle area);
    ZKRectangle fill(ZKPoint at);
    bool pressForPolygon(ZKPoint point, uint16_t button, ZKRectangle& changed);
    void endPolygon();
    void strokeVertices();
    ZKRectangle pressToSelect(ZKPoint point, const ZKRectangle& imageRect);
    // A press outside a pasted selection drops it and goes back to the tool chosen before the paste.
    bool dropsMadeSelection(ZKPoint point, ZKRectangle& changed);
    ZKRectangle pressToLasso(ZKPoint point);
    ZKRectangle lassoStep(ZKPoint point);
    void closeLasso();
    ZKRectangle dragSelection(ZKPoint point, const ZKRectangle& imageRect);
    void lift(bool keepArea);
    void rotateWhole(int32_t angle, bool bilinear);
    void rotateInPlace(int32_t angle, bool bilinear);
    ZKRectangle bounds() const;
    ZKRectangle toCard(const ZKRectangle& area) const;
    ZKPoint toBitmap(ZKPoint point) const;
    void changedPixels() { m_straight.reset(); }

    ZKImageBitmapPtr m_working;
    ZKImageBitmapPtr m_straight;
    ZKImageBitmapPtr m_undo;
    ZKImageBitmapPtr m_backup;         // Under the shape being dragged.
    std::vector<uint8_t> m_strokeMask; // The bitmap's size; only while the brush, eraser or spray can paints.
    std::optional<ZKTool> m_tool;
    std::vector<ZKPoint> m_points;          // The vertices of a polygon or curve, in card coordinates.
    ZKRectangle m_imageRect{};              // Where the image was when the operation began.
    ZKRectangle m_shape{};                  // The shape being dragged, in bitmap coordinates.
    std::optional<ZKRectangle> m_selection; // In bitmap coordinates.
    ZKImageBitmapPtr m_floating;            // Premultiplied, the selection's size.
    bool m_moving = false;
    bool m_alternate = false;
    static constexpr uint8_t kAntsPeriod = 8;
    uint8_t m_antsPhase = 0;
    ZKPoint m_anchor{};
    ZKPoint m_last{};
};

inline ZKResidentImageRep* ZKImageRepAsResident(ZKImageRep* rep)
{
    return rep && rep->getType() == ZKImageRepType::Resident ? static_cast<ZKResidentImageRep*>(rep) : nullptr;
}

// The tools that paint into an image.
bool ZKToolPaints(ZKTool tool);

// Where the point moves, with shift down, so that the shape spanned from the anchor is a square.
ZKPoint ZKPaintSquareOff(ZKPoint anchor, ZKPoint point);
