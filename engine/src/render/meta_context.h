// The graphics context that records drawing as marks instead of drawing it, so that a printer can replay a page onto
// its device. What the device cannot draw itself is rendered into rasters of its area and handed over as images.
#pragma once

#include "foundation/ref.h"
#include "graphics/graphics_ref.h"
#include "render/font.h"
#include "render/graphics_context.h"
#include "render/path.h"
#include "render/pattern.h"

#include <memory>
#include <span>
#include <vector>

enum class ZKMarkKind : uint32_t {
    Line = 1,
    Polygon = 2,
    Text = 3,
    Rectangle = 4,
    RoundRectangle = 5,
    Arc = 6,
    Image = 7,
    Picture = 8,
    Theme = 10,
    Group = 11,
    Path = 13
};

// Memory for the records of one page: blocks that are freed together, with the destructors of what needs one.
class ZKMetaArena {
public:
    static constexpr uint32_t kBlockSize = 4096;
    static constexpr uint32_t kAlignment = 8;

    ZKMetaArena() = default;
    ~ZKMetaArena();
    ZKMetaArena(const ZKMetaArena&) = delete;
    ZKMetaArena& operator=(const ZKMetaArena&) = delete;

    // Null when no block can be had.
    void* allocate(size_t size);

    template <typename T, typename... Arguments>
    T* make(Arguments&&... arguments);

    template <typename T>
    std::span<const T> copy(std::span<const T> items);

    size_t blockCount() const { return m_blocks.size(); }

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    struct Cleanup {
        void (*destroy)(void*);
        void* item;
    };

    std::vector<Block> m_blocks;
    std::vector<Cleanup> m_cleanups;
};

struct ZKMetaStroke {
    ZKLineAttributes line;
    std::span<const uint8_t> dashes;
    int32_t dashPhase = 0;
    float miterLimit = 10;
};

struct ZKMetaFill {
    ZKFillStyle style = ZKFillStyle::Solid;
    ZKColor color;
    // The gaps of an opaque stipple: the background colour in force when it was drawn.
    ZKColor gaps;
    ZKOwnedPattern pattern;
    ZKPoint origin;
    // Borrowed: the object that drew it keeps it until the page has been replayed.
    const ZKGradientFill* gradient = nullptr;
};

struct ZKMetaGroupMark;

struct ZKMetaMark {
    ZKMarkKind kind;
    ZKMetaMark* next = nullptr;
    ZKRectangle clip;
    const ZKMetaStroke* stroke = nullptr;
    const ZKMetaFill* fill = nullptr;
};

struct ZKMetaLineMark : ZKMetaMark {
    ZKLineSegment line;
};

struct ZKMetaPolygonMark : ZKMetaMark {
    std::span<const ZKPoint> points;
    bool closed = false;
};

struct ZKMetaTextMark : ZKMetaMark {
    const ZKMetaFill* background = nullptr;
    ZKOwnedFont font;
    float x = 0;
    int16_t y = 0;
    std::span<const char16_t> characters;
    bool rightToLeft = false;
};

// Rectangles, rounded rectangles and arcs.
struct ZKMetaShapeMark : ZKMetaMark {
    ZKRectangle rect;
    uint16_t radius = 0;
    uint16_t startAngle = 0;
    uint16_t arcAngle = 0;
    bool closed = false;
    // The pen's width when the shape was inset, else 0.
    uint16_t insetWidth = 0;
};

struct ZKMetaImageMark : ZKMetaMark {
    ZKImageDescriptor descriptor;
    ZKGOwnedImage image;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t destinationX = 0;
    int32_t destinationY = 0;
};

struct ZKMetaPictureMark : ZKMetaMark {
    std::span<const uint8_t> bytes;
    ZKRectangle source;
    ZKRectangle destination;
};

struct ZKMetaPathMark : ZKMetaMark {
    std::span<const ZKPathCommand> commands;
    std::span<const ZKPathPoint> points;
    bool evenOdd = false;
};

struct ZKMetaGroupMark : ZKMetaMark {
    ZKMetaMark* first = nullptr;
    ZKMetaMark* last = nullptr;
    uint8_t opacity = kZKOpacityOpaque;
    ZKInk ink = ZKInk::SrcCopy;
    // Borrowed, like a gradient.
    const ZKBitmapEffects* effects = nullptr;
    ZKRectangle effectShape;
};

// The marks' own bounds within their clip: what replaying them can touch.
ZKRectangle ZKMetaMarkGetBounds(const ZKMetaMark& mark);

class ZKMetaContext : public ZKGraphicsContext {
public:
    explicit ZKMetaContext(const ZKRectangle& page);
    ~ZKMetaContext() override;

    void beginLayer(ZKGLayerMaking making = ZKGLayerMaking::WhenNeeded) override;
    bool beginLayerWithEffects(const ZKBitmapEffects& effects, const ZKRectangle& shape) override;
    void endLayer() override;
    ZKContextType getType() const override { return ZKContextType::Meta; }
    bool changeOpaque(bool) override { return false; }
    void save() override;
    void restore() override;
    void clipToRect(const ZKRectangle& rect) override;
    void setClip(const ZKRectangle& rect) override { m_clip = rect; }
    ZKRectangle getClip() const override { return m_clip; }
    void clearClip() override;
    void translate(int32_t, int32_t) override {}
    void resetTransform() override {}
    void setQuality(ZKDrawingQuality) override {}
    void setInk(ZKInk ink) override { m_ink = ink; }
    ZKInk getInk() const override { return m_ink; }
    void setOpacity(uint8_t opacity) override { m_opacity = opacity; }
    uint8_t getOpacity() const override { return m_opacity; }
    void setForeground(const ZKColor& color) override;
    void setBackground(const ZKColor& color) override;
    void setDashes(int32_t phase, std::span<const uint8_t> lengths) override;
    void setFillStyle(ZKFillStyle style, ZKPattern* pattern = nullptr, int16_t x = 0, int16_t y = 0) override;
    ZKFillAttributes getFillStyle() const override;
    void setLineAttributes(const ZKLineAttributes& attributes) override;
    ZKLineAttributes getLineAttributes() const override;
    void setMiterLimit(float limit) override;
    float getMiterLimit() const override;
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
    void drawRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset = ZKShapeInset::None) override;
    void fillRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset = ZKShapeInset::None) override;
    void drawArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                 ZKShapeInset inset = ZKShapeInset::None) override;
    void drawSector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                    ZKShapeInset inset = ZKShapeInset::None) override;
    void fillArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle,
                 ZKShapeInset inset = ZKShapeInset::None) override;
    void drawPath(const ZKPath& path) override;
    void fillPath(const ZKPath& path, ZKGFillRule rule) override;
    void drawPicture(std::span<const uint8_t> bytes, const ZKRectangle& source,
                     const ZKRectangle& destination) override;
    void addLink(const ZKRectangle&, ZKStringRef) override {}
    void drawImage(const ZKImageDescriptor& image, int32_t sourceX, int32_t sourceY, uint32_t width, uint32_t height,
                   int32_t destinationX, int32_t destinationY) override;
    // No theme here makes draw records, so there is nothing to record.
    bool drawTheme(ZKThemeDrawKind, const ZKThemeDrawRecord&) override { return false; }
    bool lock(ZKGContextRef& context) override;
    void unlock(ZKGContextRef context) override;

    const ZKMetaGroupMark& root() const { return *m_root; }
    const ZKMetaArena& arena() const { return m_arena; }

    // Replays the page: each top-level mark goes to the device, or, when it cannot draw it, as a raster of its area.
    void replay()
    {
        if (m_root)
            replayChildren(*m_root);
    }

    // Draws a mark and what it holds into an ordinary context, within `limit`. Answers true once `stop` was drawn.
    static bool drawMarkInto(ZKGraphicsContext& context, const ZKMetaMark& mark, const ZKMetaMark* stop,
                             const ZKRectangle& limit);

protected:
    virtual bool canDrawMark(const ZKMetaMark& mark) = 0;
    virtual void drawMark(const ZKMetaMark& mark) = 0;
    // A transparent raster of the area, in card coordinates; false when none can be made.
    virtual bool beginComposite(const ZKRectangle& area, ZKGContextRef& raster) = 0;
    virtual void endComposite() = 0;

    // For a device that draws a group's marks one by one, as the page's own.
    void replayChildren(const ZKMetaGroupMark& group);

private:
    struct GroupEntry {
        ZKMetaGroupMark* group;
        uint32_t nesting = 0;
    };

    // What of the pen a mark takes: nothing, as a picture or an image; the fill; or the stroke, which is drawn in the
    // fill's colour and so takes both.
    enum class Paint : uint8_t { Nothing, Fill, Stroke };

    ZKMetaStroke* currentStroke();
    ZKMetaFill* currentFill();
    ZKMetaFill* currentBackground();
    void keepStippleGaps();
    template <typename T>
    T* newMark(ZKMarkKind kind, Paint paint);
    void append(ZKMetaMark& mark);
    ZKMetaShapeMark* newShape(ZKMarkKind kind, const ZKRectangle& rect, Paint paint, ZKShapeInset inset);
    ZKMetaPathMark* recordPath(const ZKPath& path, Paint paint);
    void pushGroup();
    void compositeMark(const ZKMetaMark& mark, const ZKRectangle& area);

    ZKMetaArena m_arena;
    ZKInk m_ink = ZKInk::SrcCopy;
    uint8_t m_opacity = kZKOpacityOpaque;
    ZKRectangle m_clip;
    ZKMetaStroke* m_stroke = nullptr;
    ZKMetaFill* m_fill = nullptr;
    ZKMetaFill* m_background = nullptr;
    bool m_strokeShared = false;
    bool m_fillShared = false;
    bool m_backgroundShared = false;
    ZKMetaGroupMark* m_root = nullptr;
    std::vector<GroupEntry> m_groups;
    // What a save keeps: the clip, and the pen, the brush, the ink and the opacity, as a raster context keeps them.
    struct SavedState {
        ZKRectangle clip;
        ZKMetaStroke* stroke;
        ZKMetaFill* fill;
        ZKInk ink;
        uint8_t opacity;
    };
    std::vector<SavedState> m_savedStates;
    ZKGContextRef m_locked = nullptr;
};
