// The interface through which every object draws, in card coordinates and engine colours. ZKRasterContext turns it
// into pixels; a printing context records it.
#pragma once

#include "foundation/base.h"
#include "graphics/blend/ink.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"
#include "support/color.h"
#include "support/geometry.h"

#include <optional>
#include <span>

class ZKFont;
class ZKPath;
class ZKPattern;
struct ZKBitmapEffects;
struct ZKGradientFill;
struct ZKThemeDrawRecord;
enum class ZKThemeDrawKind : uint32_t;

enum class ZKContextType : uint8_t { Raster = 0, Meta = 2 };
enum class ZKDrawingQuality : uint8_t { Plain, Smooth };
enum class ZKFillStyle : uint16_t { Solid, Tiled, Stippled, OpaqueStippled };

// DoubleDashed, and any cap or join that is not named here, leaves the pen as it is in that respect.
enum class ZKLineStyle : uint16_t { Solid, Dashed, DoubleDashed };
enum class ZKCapStyle : uint16_t { Unchanged, Butt, Round, Square };
enum class ZKJoinStyle : uint16_t { Round, Miter, Bevel };

// Where a shape's outline runs: on the rectangle's edge, or moved inwards by half the line width, as always happens
// for a hairline stroke.
enum class ZKShapeInset : bool { None, HalfLine };
// Whether a line through points goes back from the last to the first.
enum class ZKPolyline : bool { Open, Closed };

// How text is drawn: on the background colour or over what is there; in the pieces in which it is measured, or at
// once; and in which direction it runs.
struct ZKTextDrawOptions {
    bool opaque = false;
    bool inRuns = true;
    bool rightToLeft = false;
};

constexpr uint8_t kZKOpacityOpaque = 255;

struct ZKLineAttributes {
    uint16_t width = 0; // 0 is a hairline, one device pixel wide.
    ZKLineStyle style = ZKLineStyle::Solid;
    ZKCapStyle cap = ZKCapStyle::Butt;
    ZKJoinStyle join = ZKJoinStyle::Bevel;
};

struct ZKFillAttributes {
    ZKFillStyle style = ZKFillStyle::Solid;
    ZKPattern* pattern = nullptr; // Borrowed.
    ZKPoint origin;
};

struct ZKLineSegment {
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
};

enum class ZKImageDataKind : uint32_t { None, PNG, GIF, JPEG };

// Describes an image for one call of drawImage. It owns nothing.
struct ZKImageDescriptor {
    std::optional<ZKGAffineTransform> transform;
    // The part that stretches, in image points, of an image drawn in nine parts.
    std::optional<ZKGRectangle> center;
    ZKGImageFilter filter = ZKGImageFilter::None;
    // Pixels per point; 0 means 1.
    float scaleX = 1;
    float scaleY = 1;
    ZKGImageRef image = nullptr;
    // The bytes that the image was decoded from, for printers that embed them.
    ZKImageDataKind dataKind = ZKImageDataKind::None;
    std::span<const uint8_t> data;
};

class ZKGraphicsContext {
public:
    virtual ~ZKGraphicsContext() = default;

    // What is drawn up to endLayer is composited as a whole, with the ink and opacity that are current now.
    virtual void beginLayer(ZKGLayerMaking making = ZKGLayerMaking::WhenNeeded) = 0;
    // False means that no layer was begun, so nothing is to be drawn and endLayer is not to be called.
    virtual bool beginLayerWithEffects(const ZKBitmapEffects& effects, const ZKRectangle& shape) = 0;
    virtual void endLayer() = 0;

    virtual ZKContextType getType() const = 0;
    // Answers the previous value, which the caller restores.
    virtual bool changeOpaque(bool opaque) = 0;

    // These keep the transform, the clip and the paints, but not what the getters below answer.
    virtual void save() = 0;
    virtual void restore() = 0;

    virtual void clipToRect(const ZKRectangle& rect) = 0;
    // Replaces the clip with the rectangle, widened to whole device pixels.
    virtual void setClip(const ZKRectangle& rect) = 0;
    virtual ZKRectangle getClip() const = 0;
    virtual void clearClip() = 0;
    virtual void translate(int32_t x, int32_t y) = 0;
    virtual void resetTransform() = 0;

    virtual void setQuality(ZKDrawingQuality quality) = 0;
    virtual void setInk(ZKInk ink) = 0;
    virtual ZKInk getInk() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setForeground(const ZKColor& color) = 0;
    // Shows only behind opaque text.
    virtual void setBackground(const ZKColor& color) = 0;
    virtual void setDashes(int32_t phase, std::span<const uint8_t> lengths) = 0;
    virtual void setFillStyle(ZKFillStyle style, ZKPattern* pattern = nullptr, int16_t x = 0, int16_t y = 0) = 0;
    virtual ZKFillAttributes getFillStyle() const = 0;
    virtual void setLineAttributes(const ZKLineAttributes& attributes) = 0;
    virtual ZKLineAttributes getLineAttributes() const = 0;
    virtual void setMiterLimit(float limit) = 0;
    virtual float getMiterLimit() const = 0;
    // Null changes nothing; setting a colour or a fill style ends the gradient.
    virtual void setGradient(const ZKGradientFill* gradient) = 0;

    // Lines run between pixel centres, segments between pixel corners. A single point draws a dot.
    virtual void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void drawLines(std::span<const ZKPoint> points, ZKPolyline shape = ZKPolyline::Open) = 0;
    virtual void drawSegments(std::span<const ZKLineSegment> segments) = 0;

    // (x, y) is the left end of the baseline.
    virtual void drawText(float x, int16_t y, ZKStringRef text, ZKFont* font, ZKTextDrawOptions options = {}) = 0;
    virtual void drawTextRange(float x, int16_t y, ZKStringRef text, ZKRange range, ZKFont* font,
                               ZKTextDrawOptions options = {}) = 0;

    // Angles are in degrees, counter-clockwise from the right-hand point. A `radius` is twice the radius of the
    // corners.
    virtual void drawRect(const ZKRectangle& rect, ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void fillRect(const ZKRectangle& rect, ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void fillRects(std::span<const ZKRectangle> rects) = 0;
    virtual void fillPolygon(std::span<const ZKPoint> points) = 0;
    virtual void drawRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void fillRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void drawArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                         ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void drawSector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                            ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void fillArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                         ZKShapeInset inset = ZKShapeInset::None) = 0;
    virtual void drawPath(const ZKPath& path) = 0;
    virtual void fillPath(const ZKPath& path, ZKGFillRule rule) = 0;

    // Metafiles and links are for printers; on the screen they do nothing.
    virtual void drawPicture(std::span<const uint8_t> bytes, const ZKRectangle& source,
                             const ZKRectangle& destination) = 0;
    virtual void addLink(const ZKRectangle& area, ZKStringRef target) = 0;

    virtual void drawImage(const ZKImageDescriptor& image, int32_t sourceX, int32_t sourceY, uint32_t width,
                           uint32_t height, int32_t destinationX, int32_t destinationY) = 0;
    virtual bool drawTheme(ZKThemeDrawKind kind, const ZKThemeDrawRecord& record) = 0;

    // Lends a graphics-library context for direct drawing. Unlocking restores its state.
    virtual bool lock(ZKGContextRef& context) = 0;
    virtual void unlock(ZKGContextRef context) = 0;

    virtual uint16_t getDepth() const { return 32; }
    virtual const ZKColor& getBlack() const { return kZKColorBlack; }
    virtual const ZKColor& getWhite() const { return kZKColorWhite; }
    virtual const ZKColor& getGray() const { return kZKColorGray; }
    virtual const ZKColor& getBackgroundColor() const { return kZKColorLightGray; }

    // Borrowed; null for a context that records.
    virtual ZKGContextRef getGContext() const { return nullptr; }
};

// Saves a context's state for the length of a scope.
class ZKScopedGraphicsState {
public:
    explicit ZKScopedGraphicsState(ZKGraphicsContext& context) : m_context(context) { context.save(); }
    ~ZKScopedGraphicsState() { m_context.restore(); }
    ZKScopedGraphicsState(const ZKScopedGraphicsState&) = delete;
    ZKScopedGraphicsState& operator=(const ZKScopedGraphicsState&) = delete;

private:
    ZKGraphicsContext& m_context;
};
