// The scrollbar control, which also serves as a slider and as a progress bar.
#pragma once

#include "object/control.h"
#include "render/theme.h"

class ZKScrollbarProperties;

// Stack files store these bits of the flag word.
enum class ZKScrollbarFlag : uint32_t {
    Horizontal = 1u << 0,
    ValuesSet = 1u << 14, // The thumb, the increments or the style were set: the values are saved.
    Scale = 1u << 15,
    ExplicitRange = 1u << 16, // The range or the number format were set: their texts are saved.
    ShowValue = 1u << 17,
    Progress = 1u << 18,
};

enum class ZKScrollbarState : uint32_t {
    Pressed = uint32_t(ZKObjectState::MouseDown),
    DraggingThumb = 1u << 13,
};

enum class ZKScrollbarStyle : uint8_t { Scrollbar, Scale, Progress };
enum class ZKScrollbarOrientation : uint8_t { Vertical, Horizontal };

// What a press on the bar does while the button is held.
enum class ZKScrollbarTracking : uint8_t {
    None,
    Beginning,
    End,
    LineDecrease,
    LineIncrease,
    PageDecrease,
    PageIncrease
};

constexpr double kZKScrollbarDefaultEnd = 65535;

// What the scrollbar that holds the mouse is doing.
ZKScrollbarTracking ZKScrollbarTrackingMode();

// The border of a scrollbar in every look but Windows 95, whose bars have none.
constexpr uint16_t kZKScrollbarBorderWidth = 2;

class ZKScrollbar : public ZKControl {
public:
    ZKScrollbar();
    ZKScrollbar(const ZKScrollbar& other);
    ~ZKScrollbar() override;

    ZKObjectType getType() const override { return ZKObjectType::Scrollbar; }
    const char* getTypeName() const override { return "scrollbar"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    void open() override;
    ZKThemeControlType getThemeControlType() const override;
    void setRect(const ZKRectangle& rect) override;

    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    void loseMouseFocus() override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;

    ZKScrollbarStyle style() const;
    bool isHorizontal() const { return hasFlag(ZKScrollbarFlag::Horizontal); }
    // Disabled, or a scrollbar whose thumb stands for the whole range: it shows no thumb and takes no clicks.
    bool isFull() const;

    // For owners: no clamping and no messages.
    double getThumbPosition() const { return m_thumbPosition; }
    void setThumbPosition(double value);
    double getThumbSize() const { return m_thumbSize; }
    void configure(double position, double thumbSize, double lineIncrement, double endValue);
    // For owners: a new border width that keeps the inside of the bar as it was.
    using ZKControl::setBorderWidth;
    void setBorderWidth(uint16_t width);
    void setEmbedded() { m_embedded = true; }
    void resetToDefaultRange();

    // Moves the thumb within the range, redraws and reports the move with the message.
    void clampThumb(ZKNameRef message, double value);
    ZKRectangle getThumbRect(double value) const;
    // The kind of widget a theme draws for this bar, by its style and its proportions.
    ZKWidgetType getThemeWidget() const;
    uint32_t getThemePart() const override { return uint32_t(getThemeWidget()); }
    // What a theme needs to draw, measure and hit-test the bar.
    ZKWidgetInfo getWidgetInfo() const;
    ZKRectangle getBarRect() const;
    void computeThumbSpace();
    void redraw();

private:
    friend class ZKScrollbarProperties;

    double range() const { return m_endValue - m_startValue; }
    ZKRectangle getTrackRect() const;
    ZKRef<ZKStringRef> formatPosition() const;
    ZKScrollbarTracking partAt(ZKPoint point) const;
    ZKWidgetPart themePartAt(ZKPoint point) const;
    // The theme in use when it draws this bar, else null.
    ZKTheme* drawingTheme() const;
    bool drawThemed(ZKGraphicsContext& context);
    void updateHoverPart(ZKPoint point);
    void stepTimer(bool first);
    void pressInBrowseTool();
    void jumpToMouse();
    void dragThumb();

    void drawTrack(ZKGraphicsContext& context, const ZKRectangle& inner);
    void drawMacTrackEnds(ZKGraphicsContext& context, const ZKRectangle& inner);
    void drawArrows(ZKGraphicsContext& context, const ZKRectangle& inner);
    void drawThumb(ZKGraphicsContext& context, const ZKRectangle& inner);
    void drawThumbEdge(ZKGraphicsContext& context, const ZKRectangle& thumb);
    void drawMacThumb(ZKGraphicsContext& context, const ZKRectangle& thumb);
    void drawScale(ZKGraphicsContext& context, const ZKRectangle& inner, const ZKRectangle& thumb);
    void drawMacScale(ZKGraphicsContext& context, const ZKRectangle& inner, const ZKRectangle& thumb);
    void drawProgress(ZKGraphicsContext& context, const ZKRectangle& inner);
    void drawMacProgress(ZKGraphicsContext& context, const ZKRectangle& fill, int32_t end);
    void drawProgressFill(ZKGraphicsContext& context, const ZKRectangle& fill, int32_t end);
    void drawFrame(ZKGraphicsContext& context, const ZKRectangle& bar);
    void drawMacProgressFrame(ZKGraphicsContext& context, const ZKRectangle& bar);
    void drawValue(ZKGraphicsContext& context, const ZKRectangle& thumb);
    void drawTicks(ZKGraphicsContext& context, const ZKRectangle& thumb);

    double m_thumbPosition = 0;
    double m_thumbSize = 8192;
    double m_lineIncrement = 512;
    double m_pageIncrement = 8192;
    uint16_t m_barThickness = 0;
    uint16_t m_formatWidth = 0;
    uint16_t m_formatTrailing = 0;
    uint16_t m_formatForce = 0;
    ZKRef<ZKStringRef> m_startText;
    ZKRef<ZKStringRef> m_endText;
    double m_startValue = 0;
    double m_endValue = kZKScrollbarDefaultEnd;
    bool m_embedded = false;
    ZKWidgetPart m_hoverPart = ZKWidgetPart::None;
    bool m_animating = false; // A step of a theme's progress animation is queued.
};
