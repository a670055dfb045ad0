// The engine's own native look: flat, light controls with rounded corners, one accent colour for what is on, chosen
// or default, and a ring of it for the focus. It draws through the graphics context like everything else, so a
// window, a snapshot and a run without a display show the same pixels.
#include "render/native_theme.h"

#include "render/graphics_context.h"
#include "render/native_theme_bars.h"
#include "render/theme.h"
#include "render/theme_style.h"
#include "support/color.h"

#include <array>

namespace {

constexpr ZKColor kAccent = kZKThemeAccentColor;
constexpr ZKColor kAccentPressed = kZKThemeAccentPressedColor;
constexpr ZKColor kFill = ZKColorFromBytes(255, 255, 255);
constexpr ZKColor kFillHover = ZKColorFromBytes(246, 246, 248);
constexpr ZKColor kFillPressed = ZKColorFromBytes(226, 226, 231);
constexpr ZKColor kFillDisabled = ZKColorFromBytes(244, 244, 246);
constexpr ZKColor kBorder = ZKColorFromBytes(190, 190, 198);
constexpr ZKColor kBorderHover = ZKColorFromBytes(150, 150, 160);
// Serves as a fill as well: accentShades paints a disabled control that is on entirely in this
// grey, and a disabled chosen tab gets its coloured bar in it.
constexpr ZKColor kBorderDisabled = ZKColorFromBytes(222, 222, 228);
// Used for the check, the dash and the radio dot. They are drawn just when the box is on, so they
// lie on the accent, or on kBorderDisabled in a disabled box, and not on the white fill.
constexpr ZKColor kMark = ZKColorFromBytes(255, 255, 255);
constexpr ZKColor kGlyph = ZKColorFromBytes(88, 88, 96);
constexpr ZKColor kGlyphDisabled = ZKColorFromBytes(178, 178, 186);
constexpr ZKColor kPane = ZKColorFromBytes(247, 247, 249);
// Stands in for the white of plainShades on a tab at rest, so that the chosen tab is the white
// one.
constexpr ZKColor kTabIdle = ZKColorFromBytes(236, 236, 240);
constexpr ZKColor kTooltipPane = ZKColorFromBytes(250, 250, 251);
constexpr int32_t kTooltipBottomMargin = 3;

// Corner radii, given as the context wants them: twice the radius.
constexpr uint16_t kButtonCorners = 12;
// A value of 6 is a radius of 3. Pulldowns, tabs and the focus ring use it too, so a change here
// reshapes them along with the bevel button.
constexpr uint16_t kBevelCorners = 6;
constexpr uint16_t kBoxCorners = 6;
constexpr uint16_t kFieldCorners = 8;
// A focus border is asked for around the control, its width outside it; the ring is drawn this far inside that.
constexpr int32_t kFocusBorderInset = 3;
// The part of an option menu, pulldown or combo box that holds its arrow.
constexpr int16_t kArrowPart = 20;
constexpr int32_t kScrollbarThickness = 16;
// Enough for a square corner to keep its point.
constexpr float kSquareCornerLimit = 2;

// Outlines take the foreground as well as fills, so one call prepares both. Setting the style back
// to solid keeps a pattern left in the context from showing up in the next shape.
void useColor(ZKGraphicsContext& context, const ZKColor& color)
{
    context.setForeground(color);
    context.setFillStyle(ZKFillStyle::Solid);
}

// The pair is picked from the widget's state before anything is drawn. drawPanel may still replace
// the border with the accent when the control has the focus.
struct Shades {
    ZKColor fill;
    ZKColor border;
};

// A control that is not on: white, darker while pressed, grey when disabled, a firmer edge under the mouse.
Shades plainShades(const ZKWidgetInfo& widget)
{
    // The order of the tests is the precedence: disabled beats pressed, and pressed beats hover. A
    // button held down has the mouse over it too, and must come out as kFillPressed, not
    // kFillHover.
    if (ZKWidgetHasState(widget, kZKWidgetStateDisabled))
        return {kFillDisabled, kBorderDisabled};
    if (ZKWidgetHasState(widget, kZKWidgetStatePressed))
        return {kFillPressed, kBorderHover};
    if (ZKWidgetHasState(widget, kZKWidgetStateHover))
        return {kFillHover, kBorderHover};
    return {kFill, kBorder};
}

// A control that is on, or the default button.
Shades accentShades(const ZKWidgetInfo& widget)
{
    // Fill and border are the same in each of these pairs, so the outline melts into the shape.
    // There is no case for hover: the mouse over a control that is on changes nothing.
    if (ZKWidgetHasState(widget, kZKWidgetStateDisabled))
        return {kBorderDisabled, kBorderDisabled};
    if (ZKWidgetHasState(widget, kZKWidgetStatePressed))
        return {kAccentPressed, kAccentPressed};
    return {kAccent, kAccent};
}

// A focused panel is ringed in the accent colour.
void drawPanel(ZKGraphicsContext& context, const ZKRectangle& rect, uint16_t corners, const Shades& shades,
               bool focused = false)
{
    // The fill goes down first and the outline over it; the other way round the fill would cover
    // the inner part of the line.
    useColor(context, shades.fill);
    context.fillRoundRect(rect, corners, ZKShapeInset::HalfLine);
    useColor(context, focused ? kAccent : shades.border);
    // The width must be set before the outline is drawn, because the inset goes by the pen in
    // force. The cast is needed since the conditional gives a wider integer that is not a
    // constant, which braces refuse to narrow.
    context.setLineAttributes({.width = static_cast<uint16_t>(focused ? kZKThemeFocusRing : 1)});
    context.drawRoundRect(rect, corners, ZKShapeInset::HalfLine);
    // Callers go on drawing after this and count on the thin line. The divider in drawComboBox,
    // for one, sets no width of its own and would come out as thick as the focus ring.
    context.setLineAttributes(kZKThemeThinLine);
}

enum class Pointing : bool { Up, Down };

// Draws an open line through three points, so the side opposite the tip stays open. It leaves the
// colour changed and the thin line set.
void drawChevron(ZKGraphicsContext& context, int32_t centerX, int32_t centerY, Pointing pointing, const ZKColor& color)
{
    constexpr int32_t kHalfWidth = 4;
    constexpr int32_t kHeight = 2;
    const bool down = pointing == Pointing::Down;
    // The y axis runs downwards, so a tip pointing down has the larger y. Around the centre (100,
    // 10), pointing down gives (96, 8), (100, 12), (104, 8); pointing up swaps the 8 and the 12.
    int32_t tip = down ? centerY + kHeight : centerY - kHeight;
    int32_t base = down ? centerY - kHeight : centerY + kHeight;
    const std::array points{ZKPointMake(centerX - kHalfWidth, base), ZKPointMake(centerX, tip),
                            ZKPointMake(centerX + kHalfWidth, base)};
    useColor(context, color);
    context.setLineAttributes({.width = 2, .cap = ZKCapStyle::Round, .join = ZKJoinStyle::Round});
    context.drawLines(points);
    context.setLineAttributes(kZKThemeThinLine);
}

ZKColor glyphColor(const ZKWidgetInfo& widget)
{
    return ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? kGlyphDisabled : kGlyph;
}

void drawButton(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect, uint16_t corners)
{
    // In an inactive window the default button loses its accent and is shaded like a plain one.
    bool isDefault =
        ZKWidgetHasState(widget, kZKWidgetStateDefault) && !ZKWidgetHasState(widget, kZKWidgetStateInactive);
    // The on state counts for bevel buttons alone; a push button that carries it keeps its plain
    // shades.
    bool isOn = ZKWidgetHasState(widget, kZKWidgetStateOn) && widget.type == ZKWidgetType::BevelButton;
    Shades shades = isDefault || isOn ? accentShades(widget) : plainShades(widget);
    // The default button is already filled with the accent, so a ring in that colour would not
    // stand out. Once inactive it is no longer treated as the default and can be ringed again.
    bool focused = ZKWidgetHasState(widget, kZKWidgetStateFocused) && !isDefault;
    drawPanel(context, rect, corners, shades, focused);
}

ZKRectangle markBox(const ZKRectangle& rect)
{
    constexpr uint16_t kMarkSize = 14;
    // The smallest of the three keeps the box square and inside the rectangle, and so the height
    // difference below cannot go negative. The box sits at the left edge, centred vertically: in a
    // rectangle 21 high at y 10 it is 14 high and starts at 10 + 7 / 2 = 13.
    uint16_t size = std::min<uint16_t>({kMarkSize, rect.width, rect.height});
    return ZKRectangleMake(rect.x, rect.y + (rect.height - size) / 2, size, size);
}

void drawCheck(ZKGraphicsContext& context, const ZKRectangle& box, bool mixed)
{
    useColor(context, kMark);
    context.setLineAttributes({.width = 2, .cap = ZKCapStyle::Round, .join = ZKJoinStyle::Round});
    if (mixed) {
        // The dash for a mixed state. In a box of 14 at the origin it runs from x 4 to x 9 at y 7.
        int32_t y = box.y + box.height / 2;
        context.drawLine(box.x + 4, y, box.right() - 5, y);
    } else {
        // In a box of 14 at the origin the points are (3, 7), (5, 10) and (10, 3): a short stroke
        // down, then a long one up. The middle x is 14 * 2 / 5, rounded down to 5.
        const std::array points{ZKPointMake(box.x + 3, box.y + box.height / 2),
                                ZKPointMake(box.x + box.width * 2 / 5, box.bottom() - 4),
                                ZKPointMake(box.right() - 4, box.y + 3)};
        context.drawLines(points);
    }
    context.setLineAttributes(kZKThemeThinLine);
}

void drawCheckbox(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    ZKRectangle box = markBox(rect);
    // Mixed is a bit of the attributes, not a state, so it is tested separately. It counts as on
    // even when the on state is not set, which gives the box its accent fill, and it chooses the
    // dash over the check.
    bool mixed = (widget.attributes & kZKWidgetAttributeMixed) != 0;
    bool isOn = ZKWidgetHasState(widget, kZKWidgetStateOn) || mixed;
    drawPanel(context, box, kBoxCorners, isOn ? accentShades(widget) : plainShades(widget),
              ZKWidgetHasState(widget, kZKWidgetStateFocused));
    if (isOn)
        drawCheck(context, box, mixed);
}

void drawRadioButton(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    ZKRectangle box = markBox(rect);
    bool isOn = ZKWidgetHasState(widget, kZKWidgetStateOn);
    Shades shades = isOn ? accentShades(widget) : plainShades(widget);
    // These are the steps of drawPanel repeated for a circle: fill, then outline in the accent or
    // the border colour, then the thin line again.
    useColor(context, shades.fill);
    context.fillArc(box, 0, 360, ZKShapeInset::HalfLine);
    bool focused = ZKWidgetHasState(widget, kZKWidgetStateFocused);
    useColor(context, focused ? kAccent : shades.border);
    context.setLineAttributes({.width = static_cast<uint16_t>(focused ? kZKThemeFocusRing : 1)});
    context.drawArc(box, 0, 360, ZKShapeInset::HalfLine);
    context.setLineAttributes(kZKThemeThinLine);
    if (isOn) {
        // Four pixels off each side of a 14 pixel box leave a dot 6 across. The dot has no
        // outline, so it needs no inset for a line.
        constexpr int16_t kDotInset = 4;
        useColor(context, kMark);
        context.fillArc(ZKRectangleInset(box, kDotInset), 0, 360);
    }
}

// Cuts the arrow's part off the right end at full height: a control 100 wide at x 10 gives x 90
// and width 20. One narrower than kArrowPart is all arrow. getWidgetRect answers from here too, so
// the part reported for a combo box is the part that was painted.
ZKRectangle arrowPart(const ZKRectangle& rect)
{
    int16_t width = std::min<int16_t>(kArrowPart, rect.width);
    return ZKRectangleMake(rect.right() - width, rect.y, width, rect.height);
}

void drawOptionButton(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    drawPanel(context, rect, kButtonCorners, plainShades(widget), ZKWidgetHasState(widget, kZKWidgetStateFocused));
    ZKRectangle arrows = arrowPart(rect);
    int32_t centerX = arrows.x + arrows.width / 2 - 1;
    int32_t centerY = arrows.y + arrows.height / 2;
    // Each chevron's centre is moved this far from the middle. With the middle at y 10, the upper
    // one spans 4 to 8 and the lower one 12 to 16, which leaves 4 pixels between them.
    constexpr int32_t kGap = 4;
    drawChevron(context, centerX, centerY - kGap, Pointing::Up, glyphColor(widget));
    drawChevron(context, centerX, centerY + kGap, Pointing::Down, glyphColor(widget));
}

void drawPulldown(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    // A pulldown that is on takes the pressed look, not the accent that a bevel button gets.
    Shades shades =
        ZKWidgetHasState(widget, kZKWidgetStateOn) ? Shades{kFillPressed, kBorderHover} : plainShades(widget);
    drawPanel(context, rect, kBevelCorners, shades, ZKWidgetHasState(widget, kZKWidgetStateFocused));
    ZKRectangle arrow = arrowPart(rect);
    drawChevron(context, arrow.x + arrow.width / 2 - 1, arrow.y + arrow.height / 2, Pointing::Down, glyphColor(widget));
}

// A text field or list box: a square hairline just inside the frame.
void drawTextFrame(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    // Nothing is filled, so whatever is already inside the frame stays. The line width is the thin
    // one that drawWidget sets beforehand. Focus, hover and press make no difference here.
    ZKRectangle frame = ZKRectangleInset(rect, 1);
    useColor(context, ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? kBorderDisabled : kBorder);
    context.drawRect(frame, ZKShapeInset::HalfLine);
}

void drawComboBox(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    // The field does not go through plainShades, so hover and press leave it white. A press shows
    // in the arrow's part alone.
    Shades shades = ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? Shades{kFillDisabled, kBorderDisabled}
                                                                     : Shades{kFill, kBorder};
    drawPanel(context, rect, kFieldCorners, shades, ZKWidgetHasState(widget, kZKWidgetStateFocused));
    ZKRectangle arrow = arrowPart(rect);
    if (ZKWidgetHasState(widget, kZKWidgetStatePressed)) {
        useColor(context, kFillPressed);
        // This has to come after the panel, which would cover it, and before the divider and the
        // chevron, which lie on it. With the arrow's part at x 80 and 20 wide, the fill starts at
        // 81 and is 17 wide, so the panel's outline on the right stays visible.
        context.fillRect(ZKRectangleInset(ZKRectangleMake(arrow.x, arrow.y, arrow.width - 1, arrow.height), 1));
    }
    useColor(context, shades.border);
    // Four pixels stay clear at either end: in a box 20 high the line runs from 4 to 15. It keeps
    // the plain border colour even when the panel is ringed.
    context.drawLine(arrow.x, arrow.y + 4, arrow.x, arrow.bottom() - 5);
    drawChevron(context, arrow.x + arrow.width / 2, arrow.y + arrow.height / 2, Pointing::Down, glyphColor(widget));
}

void drawTabPane(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    // Only the disabled state changes the pane; it shows no focus of its own.
    Shades shades = ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? Shades{kFillDisabled, kBorderDisabled}
                                                                     : Shades{kPane, kBorder};
    drawPanel(context, rect, kButtonCorners, shades);
}

// The row of tabs lies across the top edge of the pane, so each tab is a whole small panel; the chosen one is white.
void drawTab(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    bool chosen = ZKWidgetHasState(widget, kZKWidgetStateOn);
    Shades shades = chosen ? Shades{kFill, kBorder} : plainShades(widget);
    // A tab at rest would get the same white as the chosen one from plainShades, so its fill is
    // replaced while its border is kept. Pressed and hovered tabs keep the fill they were given.
    if (!chosen && !ZKWidgetHasState(widget, kZKWidgetStatePressed) && !ZKWidgetHasState(widget, kZKWidgetStateHover))
        shades.fill = ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? kFillDisabled : kTabIdle;
    drawPanel(context, rect, kBevelCorners, shades);
    if (chosen) {
        constexpr int16_t kUnderline = 2;
        useColor(context, ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? kBorderDisabled : kAccent);
        // Despite the constant's name the bar lies at the top, one pixel down so that the border
        // shows above it. Three pixels are left at each side, which is the corner radius: on a tab
        // 80 wide at x 0 it covers 3 to 77.
        context.fillRect(ZKRectangleMake(rect.x + 3, rect.y + 1, rect.width - 6, kUnderline));
    }
    // A focused tab is ringed inside its edge, clear of the pane.
    if (chosen && ZKWidgetHasState(widget, kZKWidgetStateFocused)) {
        constexpr int16_t kRingInset = 3;
        useColor(context, kAccent);
        // The width is not put back here. This is the last thing drawn for a tab, and drawWidget
        // restores the caller's line afterwards.
        context.setLineAttributes({.width = kZKThemeFocusRing});
        context.drawRoundRect(ZKRectangleMake(rect.x + kRingInset, rect.y + kRingInset, rect.width - 2 * kRingInset,
                                              rect.height - 2 * kRingInset),
                              kBevelCorners, ZKShapeInset::HalfLine);
    }
}

// Answers false only when nothing was drawn. The types handled here and those in isWidgetSupported
// have to be kept in step: one listed there but missing here would be promised and then refused.
bool drawPart(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    switch (widget.type) {
    case ZKWidgetType::PushButton:
        drawButton(context, widget, rect, kButtonCorners);
        return true;
    case ZKWidgetType::BevelButton:
        drawButton(context, widget, rect, kBevelCorners);
        return true;
    case ZKWidgetType::Checkbox:
        drawCheckbox(context, widget, rect);
        return true;
    case ZKWidgetType::RadioButton:
        drawRadioButton(context, widget, rect);
        return true;
    case ZKWidgetType::OptionButton:
        drawOptionButton(context, widget, rect);
        return true;
    case ZKWidgetType::ComboBox:
        drawComboBox(context, widget, rect);
        return true;
    case ZKWidgetType::Pulldown:
        drawPulldown(context, widget, rect);
        return true;
    case ZKWidgetType::TabPane:
        drawTabPane(context, widget, rect);
        return true;
    case ZKWidgetType::Tab:
        drawTab(context, widget, rect);
        return true;
    case ZKWidgetType::TextFieldFrame:
    case ZKWidgetType::ListBoxFrame:
        drawTextFrame(context, widget, rect);
        return true;
    // An outline without a fill, so what the ring surrounds is left as it was.
    case ZKWidgetType::FocusRing:
        useColor(context, kAccent);
        context.setLineAttributes({.width = kZKThemeFocusRing});
        context.drawRoundRect(rect, kBevelCorners, ZKShapeInset::HalfLine);
        return true;
    default:
        // Bars are asked about last, before anything is drawn for them, so an unknown type leaves
        // the context's pixels alone.
        if (!ZKNativeThemeDrawsBar(widget.type))
            return false;
        ZKNativeThemeDrawBar(context, widget, rect);
        return true;
    }
}

// Holds no data: what is drawn depends on the widget, the rectangle and the constants above, so
// one object can serve any number of widgets in turn.
class ZKNativeTheme final : public ZKTheme {
public:
    // There is nothing to fetch, as colours and sizes are built in, so loading cannot fail.
    bool load() override { return true; }
    ZKThemeId getThemeId() const override { return ZKThemeId::Native; }
    ZKLookAndFeel getThemeFamilyId() const override { return ZKLookAndFeel::Macintosh; }

    int32_t getMetric(ZKThemeMetric metric) const override
    {
        switch (metric) {
        case ZKThemeMetric::TabOverlap:
            return -1;
        case ZKThemeMetric::TabRightMargin:
            return 11;
        case ZKThemeMetric::TabLeftMargin:
            return 12;
        case ZKThemeMetric::ComboButtonSize:
            // Comes to 22, two more than the part arrowPart cuts off, and follows kArrowPart when
            // that changes.
            return kArrowPart + 2;
        case ZKThemeMetric::OptionButtonArrowSize:
        case ZKThemeMetric::TabHeight:
            return 21;
        case ZKThemeMetric::ScrollbarThickness:
            return kScrollbarThickness;
        default:
            return 0;
        }
    }

    bool isWidgetSupported(ZKWidgetType type) const override
    {
        using enum ZKWidgetType;
        switch (type) {
        case Checkbox:
        case PushButton:
        case BevelButton:
        case RadioButton:
        case OptionButton:
        case FocusRing:
        case TextFieldFrame:
        case ListBoxFrame:
        case ComboBox:
        case Pulldown:
        case TabPane:
        case Tab:
            return true;
        default:
            return ZKNativeThemeDrawsBar(type);
        }
    }

    void getWidgetRect(const ZKWidgetInfo& widget, ZKThemeMetric metric, const ZKRectangle& rect,
                       ZKRectangle& result) const override
    {
        // Bars work out their own parts. In the cases below that have no answer the result is left
        // untouched, so the caller must have put a usable rectangle in it.
        if (ZKNativeThemeDrawsBar(widget.type) && metric == ZKThemeMetric::PartRect)
            return ZKNativeThemeBarPartRect(widget, rect, result);
        if (widget.type != ZKWidgetType::ComboBox || metric != ZKThemeMetric::PartRect)
            return;
        // For a combo box 100 by 20 at the origin the button is 20 wide at x 80, and the text is
        // 76 by 16 at (2, 2), two pixels clear on every side. In a box no wider than its arrow the
        // text's width would be negative, and is held at 0.
        ZKRectangle arrow = arrowPart(rect);
        if (widget.part == ZKWidgetPart::ComboButton)
            result = arrow;
        else if (widget.part == ZKWidgetPart::ComboText)
            result = ZKRectangleMake(rect.x + 2, rect.y + 2, std::max(0, rect.width - arrow.width - 4),
                                     std::max(0, rect.height - 4));
    }

    // Round corners, marks and rings are drawn smooth; the caller's quality and lines are put back.
    bool drawWidget(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect) override
    {
        ZKScopedGraphicsState state(context);
        // Read before the first change, because these two are set back by hand at the end.
        ZKLineAttributes line = context.getLineAttributes();
        float miterLimit = context.getMiterLimit();
        context.setQuality(ZKDrawingQuality::Smooth);
        // The painters start from this line: drawTextFrame never sets one, and drawPanel fills
        // before it sets its own.
        context.setLineAttributes(kZKThemeThinLine);
        // The limit is the ratio of a joint's length to the line's width. A right angle needs
        // about 1.41, so 2 keeps it pointed, while corners sharper than 60 degrees are cut off.
        context.setMiterLimit(kSquareCornerLimit);
        // The answer is kept rather than returned at once, so that the line and the miter limit
        // are put back for an unknown widget too.
        bool drawn = drawPart(context, widget, rect);
        context.setLineAttributes(line);
        context.setMiterLimit(miterLimit);
        return drawn;
    }

    ZKWidgetPart hitTest(const ZKWidgetInfo& widget, int16_t x, int16_t y, const ZKRectangle& rect) override
    {
        if (ZKNativeThemeDrawsBar(widget.type))
            return ZKNativeThemeBarHitTest(widget, x, y, rect);
        // Outside the bars a widget is one part. A combo box answers the same over its arrow as
        // over its text.
        return ZKRectangleContainsPoint(rect, x, y) ? ZKWidgetPart::All : ZKWidgetPart::None;
    }

    bool getThemePropBool(ZKThemeProperty property) const override
    {
        // Hover is claimed because plainShades has shades for it. The pane must be painted before
        // the tabs, since they lie across its top edge and it would cover them.
        return property == ZKThemeProperty::DrawsHover || property == ZKThemeProperty::DrawsTabPaneFirst ||
               property == ZKThemeProperty::TabsOverlapPane;
    }

    // A light pane with a hairline, and room under the last line to match the space above the first.
    int32_t getTooltipStartingHeight() const override { return kTooltipBottomMargin; }

    bool drawTooltipBackground(ZKGraphicsContext& context, const ZKRectangle& rect) override
    {
        ZKScopedGraphicsState state(context);
        // The pane is filled before the hairline is drawn, so that the fill does not cover the
        // line.
        useColor(context, kTooltipPane);
        context.fillRect(rect);
        useColor(context, kBorder);
        context.drawRect(rect);
        return true;
    }

    bool drawFocusBorder(ZKGraphicsContext& context, ZKObject&, const ZKRectangle& rect) override
    {
        // The type is all that drawing a ring needs. Going through drawWidget gives it the smooth
        // quality and the restoring of the caller's line.
        ZKWidgetInfo ring{.type = ZKWidgetType::FocusRing};
        return drawWidget(context, ring, ZKRectangleInset(rect, kFocusBorderInset));
    }
};

} // namespace

// Each call makes a new theme, which belongs to the caller.
std::unique_ptr<ZKTheme> ZKMacThemeCreate()
{
    return std::make_unique<ZKNativeTheme>();
}

// This theme draws through the context's own operations and makes no draw records, so none comes here.
bool ZKMacThemeDraw(ZKGContextRef, ZKThemeDrawKind, const ZKThemeDrawRecord&)
{
    return false;
}
