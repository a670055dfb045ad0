// The graphics context that draws pixels, through the graphics library.
#pragma once

#include "graphics/graphics_ref.h"
#include "render/graphics_context.h"
#include "render/pattern.h"

#include <vector>

// When its library context cannot be made, it draws nothing.
class ZKRasterContext final : public ZKGraphicsContext {
public:
    // Explicit, so a bare library reference passed where a drawing context is expected does not
    // quietly turn into a new ZKRasterContext.
    explicit ZKRasterContext(ZKGContextRef context);
    // Over new pixels, which are not cleared.
    ZKRasterContext(uint32_t width, uint32_t height, ZKGContextAlpha alpha);
    // Over the caller's pixels, which must outlive the context.
    ZKRasterContext(uint32_t width, uint32_t height, uint32_t stride, void* pixels, ZKGContextAlpha alpha);

    // A default argument of a virtual function is taken from the static type at the call, not from
    // the override that runs. Defaults here and on the other overrides therefore have to agree
    // with the base class, or the same call means two things.
    void beginLayer(ZKGLayerMaking making = ZKGLayerMaking::WhenNeeded) override;
    bool beginLayerWithEffects(const ZKBitmapEffects& effects, const ZKRectangle& shape) override;
    void endLayer() override;
    ZKContextType getType() const override { return ZKContextType::Raster; }
    // Reports success for either value and changes nothing, so a true result is no sign that the
    // pixels' opacity was altered.
    bool changeOpaque(bool) override { return true; }
    void save() override;
    void restore() override;
    void clipToRect(const ZKRectangle& rect) override;
    void setClip(const ZKRectangle& rect) override;
    ZKRectangle getClip() const override;
    // Does nothing in this context: a clip made with clipToRect or setClip is still in force after
    // the call.
    void clearClip() override {}
    void translate(int32_t x, int32_t y) override;
    void resetTransform() override;
    void setQuality(ZKDrawingQuality quality) override;
    void setInk(ZKInk ink) override;
    // Answers from the mirrored member without asking the library context, so each change of ink
    // has to go through setInk to be seen here.
    ZKInk getInk() const override { return m_ink; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return m_opacity; }
    void setForeground(const ZKColor& color) override;
    void setBackground(const ZKColor& color) override;
    // The span only views the caller's bytes, while the context keeps its lengths in m_dashes, a
    // vector of its own.
    void setDashes(int32_t phase, std::span<const uint8_t> lengths) override;
    void setFillStyle(ZKFillStyle style, ZKPattern* pattern = nullptr, int16_t x = 0, int16_t y = 0) override;
    ZKFillAttributes getFillStyle() const override;
    void setLineAttributes(const ZKLineAttributes& attributes) override;
    ZKLineAttributes getLineAttributes() const override { return m_line; }
    void setMiterLimit(float limit) override;
    float getMiterLimit() const override { return m_miterLimit; }
    void setGradient(const ZKGradientFill* gradient) override;
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void drawLines(std::span<const ZKPoint> points, ZKPolyline shape = ZKPolyline::Open) override;
    void drawSegments(std::span<const ZKLineSegment> segments) override;
    void drawText(float x, int16_t y, ZKStringRef text, ZKFont* font, ZKTextDrawOptions options = {}) override;
    void drawTextRange(float x, int16_t y, ZKStringRef text, ZKRange range, ZKFont* font,
                       ZKTextDrawOptions options = {}) override;
    void drawRect(const ZKRectangle& rect, ZKShapeInset inset = ZKShapeInset::None) override;
    void fillRect(const ZKRectangle& rect, ZKShapeInset inset = ZKShapeInset::None) override;
    void fillRects(std::span<const ZKRectangle> rects) override;
    void fillPolygon(std::span<const ZKPoint> points) override;
    // One radius serves both axes here, whereas ZKOutlineRoundedRectangle takes a separate one for
    // each.
    void drawRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset = ZKShapeInset::None) override;
    void fillRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset = ZKShapeInset::None) override;
    // The angles are unsigned, so a sweep can't be negative, but values past a full turn can
    // arrive. ZKOutlineArc reads angles as degrees, wraps a start of 450 to 90 and holds a sweep
    // of 400 to 360.
    void drawArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                 ZKShapeInset inset = ZKShapeInset::None) override;
    void drawSector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                    ZKShapeInset inset = ZKShapeInset::None) override;
    void fillArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                 ZKShapeInset inset = ZKShapeInset::None) override;
    void drawPath(const ZKPath& path) override;
    void fillPath(const ZKPath& path, ZKGFillRule rule) override;
    // Draws nothing and leaves the data unread; the caller gets no result that would tell it so.
    void drawPicture(std::span<const uint8_t>, const ZKRectangle&, const ZKRectangle&) override {}
    void addLink(const ZKRectangle&, ZKStringRef) override {}
    void drawImage(const ZKImageDescriptor& image, int32_t sourceX, int32_t sourceY, uint32_t width, uint32_t height,
                   int32_t destinationX, int32_t destinationY) override;
    bool drawTheme(ZKThemeDrawKind kind, const ZKThemeDrawRecord& record) override;
    // The reference comes out through the parameter and the bool is a separate result; unlock
    // takes a reference back.
    bool lock(ZKGContextRef& context) override;
    void unlock(ZKGContextRef context) override;
    // Lends the reference and keeps ownership in m_context, so it must not be used after this
    // object is gone.
    ZKGContextRef getGContext() const override { return m_context.get(); }

private:
    enum class ArcClosing { WhenFull, ToCenter };

    void initialize();
    // Like applyPattern, this takes no arguments, so the members have to hold the new values
    // before it is called.
    void applyDashes();
    void applyPattern();
    // Fill or stroke the pending path with the current paint, under an opaque stipple over its background colour.
    void fillPending();
    void strokePending();
    // A plain function pointer cannot carry captures: the paint step receives the library context
    // and nothing else, so whatever it needs must already be set there.
    void paintBackgroundUnder(void (*paint)(ZKGContextRef));
    // In half pixels.
    int32_t strokeInset(ZKShapeInset inset) const;
    // An inset of 3 stands for 1.5 pixels; whole half-pixel units keep such values exact in an
    // integer.
    int32_t fillInset(ZKShapeInset inset) const;
    void addRoundRect(const ZKRectangle& rect, uint16_t radius, int32_t inset);
    bool addArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, int32_t inset, ArcClosing closing);
    ZKGSize scaleAbout(const ZKImageDescriptor& image, ZKGPoint origin);
    void drawImageInNineParts(const ZKImageDescriptor& image, ZKGPoint origin);

    // What the library context's own save keeps and this context mirrors, so that both come back together.
    struct SavedState {
        // A newly mirrored member needs a field here too, or a restore has nothing to bring it
        // back from. m_background and m_alwaysSmooth have no field in this record.
        ZKInk ink;
        uint8_t opacity;
        ZKFillStyle fillStyle;
        ZKOwnedPattern pattern;
        ZKPoint patternOrigin;
        ZKLineAttributes line;
        float miterLimit;
        float dashPhase;
        std::vector<float> dashes;
    };

    // Declared first and so destroyed last, after the saved states and the current pattern.
    ZKGOwnedContext m_context;
    std::vector<SavedState> m_savedStates;
    ZKColor m_background = kZKColorBlack;
    ZKInk m_ink = ZKInk::SrcCopy;
    uint8_t m_opacity = kZKOpacityOpaque;
    ZKFillStyle m_fillStyle = ZKFillStyle::Solid;
    ZKOwnedPattern m_pattern;
    ZKPoint m_patternOrigin;
    ZKLineAttributes m_line;
    float m_miterLimit = 0;
    float m_dashPhase = 0;
    // Floats, though setDashes takes bytes; each length from 0 to 255 converts exactly.
    std::vector<float> m_dashes;
    // Under a transform that does not map pixels to whole pixels, plain drawing would look ragged.
    bool m_alwaysSmooth = false;
};
