// The graphic control: rectangles, ovals, lines, polygons and curves.
#pragma once

#include "controls/graphic/graphic_edit_tool.h"
#include "object/control.h"
#include "render/gradient_fill.h"

#include <vector>

class ZKGraphicProperties;
enum class ZKCapStyle : uint16_t;
class ZKGraphicRecord;

// How the flag word stores the shape. Stack files store these bits.
enum class ZKGraphicFlag : uint32_t {
    Style = 7u << 0,
    RoundCaps = 1u << 14,
    Join = 3u << 15,
    MarkersDrawn = 1u << 17,
    MarkersFilled = 1u << 18,
    DontResize = 1u << 19,
    HasDashes = 1u << 20,
    StartArrow = 1u << 21,
    EndArrow = 1u << 22,
    ShowLabel = 1u << 23,
    Antialiased = 1u << 24,
    HasLabel = 1u << 25,
    SquareCaps = 1u << 26,
    FillRule = 3u << 28,
};

constexpr uint32_t kZKGraphicJoinShift = 15;
constexpr uint32_t kZKGraphicFillRuleShift = 28;

enum class ZKGraphicState : uint32_t {
    Pressed = uint32_t(ZKObjectState::MouseDown),
    AddingPoints = 1u << 12, // While a new point shape is being drawn.
};

enum class ZKGraphicStyle : uint8_t { Rectangle, RoundRect, Polygon, Curve, Oval, Regular, Line };

// Whether moving a point settles the shape at once, or leaves that to the move of another point that goes with it.
enum class ZKPointMove : bool { Pending, Settled };

// The words of the style property, which has two more than the flag word holds.
enum class ZKGraphicStyleWord : uint8_t { Rectangle, RoundRect, Polygon, Curve, Oval, Regular, Line, Text, Arc };

// As the flag word stores them.
enum class ZKGraphicStoredJoin : uint8_t { Miter = 2, Bevel = 3 };
enum class ZKGraphicStoredFillRule : uint8_t { Unset, None, NonZero, EvenOdd };

enum class ZKGraphicFillRule : uint8_t { None, NonZero, EvenOdd };
enum class ZKGraphicCapStyle : uint8_t { Butt = 1, Round, Square };
enum class ZKGraphicJoinStyle : uint8_t { Round, Miter, Bevel };
enum class ZKGraphicEditMode : uint8_t { None, FillGradient, StrokeGradient, Polygon };

constexpr uint16_t kZKGraphicMinimumSides = 3;
// A record counts points and dashes in 16 bits; a longer list would be saved wrong.
constexpr size_t kZKGraphicMaximumPoints = UINT16_MAX;
constexpr float kZKGraphicDefaultMiterLimit = 10.0f;

class ZKGraphic : public ZKControl {
public:
    ZKGraphic();
    ZKGraphic(const ZKGraphic& other);
    ~ZKGraphic() override;

    ZKObjectType getType() const override { return ZKObjectType::Graphic; }
    const char* getTypeName() const override { return "graphic"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    void setRect(const ZKRectangle& rect) override;
    bool intersectsRect(const ZKRectangle& rect) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleUp(uint16_t button) override;
    ZKRectangle getDirtyRect() const override;
    void flipHorizontalDuringResize() override;
    void flipVerticalDuringResize() override;

    void setColorProperty(ZKExecutionContext& context, ZKColorSlot slot, const ZKNamedColor& color) override;
    void setPixelProperty(ZKExecutionContext& context, ZKColorSlot slot, std::optional<uint32_t> pixel) override;
    void setPatternProperty(ZKExecutionContext& context, ZKColorSlot slot, std::optional<uint32_t> pattern) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    ZKGraphicStyle style() const { return ZKGraphicStyle(flags() & ZKBits(ZKGraphicFlag::Style).mask); }
    bool isPointStyle() const;
    bool isFilled() const { return hasFlag(ZKObjectFlag::Opaque); }
    uint16_t lineSize() const { return m_lineSize; }

    const std::vector<ZKPoint>& points() const { return m_points; }
    uint32_t getPointCount() const { return uint32_t(m_points.size()); }
    const ZKPoint* getPoints() const { return m_points.data(); }
    // Stores the list, closes it when filled and fits the rectangle to it.
    void setPoints(std::vector<ZKPoint> points);
    // The label, or the name when the label is empty.
    ZKStringRef getLabelText() const;
    // Moves one point; once settled the polygons are closed, the rectangle is fitted and the change is drawn.
    void setPoint(uint32_t index, ZKPoint point, ZKPointMove move);

    // The gradient that an edit mode works on, or null; owned by the graphic.
    ZKGradientFill* getGradient(ZKGraphicEditMode mode) const;
    ZKGraphicEditMode getEditMode() const;
    void setEditMode(ZKGraphicEditMode mode);

    // Geometry

    // The area the points occupy inside a control rectangle, less the room of the stroke and its decorations.
    ZKRectangle getPointsRect(const ZKRectangle& rect) const;
    ZKRectangle rectFromPointsBounds(const ZKRectangle& bounds) const;
    // Fits the rectangle to the points of a point shape, and answers it.
    ZKRectangle getPointsBounds();
    // Each part that does not end where it begins is closed, for the polygon style.
    void closePolygons();
    // Closes each part of a list; answers whether anything changed.
    static bool closeParts(std::vector<ZKPoint>& points);
    // The shape as a list of points: its own for point shapes, its outline for the others.
    std::vector<ZKPoint> getOutlinePoints() const;
    std::vector<ZKPoint> getRegularPolygonPoints(const ZKRectangle& rect) const;
    void freeCachedPoints() { m_outlineCache.clear(); }
    // How far an arrowhead's point lies past the end of its line.
    int16_t getArrowExtent() const;

private:
    friend class ZKGraphicProperties;
    friend class ZKGraphicRecord;

    static uint32_t maximumPoints();
    void beginAddingPoints();
    void addPoint(ZKPoint point);
    void endAddingPoints();

    int32_t strokeInset() const;
    void takeResizeCache();
    void scalePoints(const ZKRectangle& target);
    void takeGradientCache(ZKGradientFill& gradient);
    void mapGradientToRect(ZKGradientFill& gradient, const ZKRectangle& rect);
    bool hitsShape(int32_t x, int32_t y) const;
    bool hitsOval(int32_t x, int32_t y) const;

    void fillShape(ZKGraphicsContext& context, const ZKRectangle& rect);
    void strokeShape(ZKGraphicsContext& context, const ZKRectangle& rect);
    void drawMarkers(ZKGraphicsContext& context);
    void drawLabel(ZKGraphicsContext& context, const ZKRectangle& rect);
    void drawLabelLine(ZKGraphicsContext& context, int16_t x, int16_t y, ZKStringRef text, ZKRange range,
                       int32_t width);
    void strokePolylines(ZKGraphicsContext& context, std::span<const ZKPoint> points, bool antialiased, ZKCapStyle cap);
    void fillPolygons(ZKGraphicsContext& context, std::span<const ZKPoint> points);
    void drawArrowhead(ZKGraphicsContext& context, ZKPoint from, ZKPoint tip);

    uint16_t m_lineSize = 1;
    int16_t m_angle = 0;
    int16_t m_startAngle = 0;
    int16_t m_arcAngle = 360;
    uint16_t m_roundRadius = 15;
    uint16_t m_arrowSize = 3;
    uint16_t m_polySides = 4;
    uint16_t m_markerLineSize = 1;
    std::vector<uint8_t> m_dashes;
    std::vector<ZKPoint> m_outlineCache;
    std::vector<ZKPoint> m_points;
    std::vector<ZKPoint> m_markerPoints;
    std::vector<ZKPoint> m_resizeCache;
    ZKRectangle m_referenceRect{};
    ZKRef<ZKStringRef> m_label;
    ZKGradientFillPtr m_fillGradient;
    ZKGradientFillPtr m_strokeGradient;
    std::unique_ptr<ZKGraphicEditTool> m_editTool;
    float m_miterLimit = kZKGraphicDefaultMiterLimit;
    ZKPoint m_creationStart{};
};
