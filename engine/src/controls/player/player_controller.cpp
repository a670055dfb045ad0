// The controller bar along the bottom of a player: its parts, what a point hits, and its drawing.
#include "controls/player/player.h"

#include "object/named_color.h"
#include "render/gradient_fill.h"
#include "render/graphics_context.h"
#include "support/geometry.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kButton = kZKPlayerControllerHeight;
constexpr int32_t kHandle = 13; // The thumb and the selection handles.
constexpr int32_t kNarrowestWell = 3 * kButton;
constexpr int32_t kNarrowestStepping = 6 * kButton;
// The volume and play buttons stand left of the well, and the two step buttons right of it on a bar wide enough.
constexpr int32_t kButtonsBeforeWell = 2;
constexpr int32_t kStepButtons = 2;
constexpr int32_t kVolumeAreaHeight = 3 * kButton;
constexpr int32_t kLoudest = 100;
// The volume popup's track, above the volume button, and its knob, which rises along it from silence to the loudest.
constexpr int32_t kVolumeTrackLeft = 10;
constexpr int32_t kVolumeTrackAbove = 68;
constexpr int32_t kVolumeTrackWidth = 6;
constexpr int32_t kVolumeTrackHeight = 58;
constexpr int32_t kVolumeKnobLeft = 6;
constexpr int32_t kVolumeKnobAboveAtSilence = 23;
constexpr int32_t kVolumeKnobTravel = 45;
// The thumb stands this far further into the well than a selection handle at the same time.
constexpr int32_t kThumbInset = 2;
// The thumb's grip, which wins over a selection handle beneath it.
constexpr int32_t kGripTop = 7;
constexpr int32_t kGripWidth = 8;
constexpr int32_t kGripHeight = 11;

constexpr uint16_t grey(uint32_t level)
{
    return static_cast<uint16_t>(level * 0x101);
}

constexpr ZKColor kBarColor = {grey(34), grey(34), grey(34)};
constexpr ZKColor kGrooveColor = {grey(56), grey(56), grey(56)};
constexpr ZKColor kLoadedColor = {grey(62), grey(62), grey(62)};
// The thumb is an oval about its left grip, across the groove.
constexpr int32_t kThumbWidth = 10;
constexpr int32_t kThumbHeight = 9;
constexpr uint16_t kFullCircle = 360;
constexpr uint16_t kBandRadius = 30;

constexpr ZKPlayerPart kHitOrder[] = {
    ZKPlayerPart::PlayPause,  ZKPlayerPart::VolumeButton,   ZKPlayerPart::StepBackward, ZKPlayerPart::StepForward,
    ZKPlayerPart::Thumb,      ZKPlayerPart::SelectionStart, ZKPlayerPart::SelectionEnd, ZKPlayerPart::Well,
    ZKPlayerPart::VolumeKnob, ZKPlayerPart::VolumeTrack,    ZKPlayerPart::VolumeArea,
};

bool contains(const ZKRectangle& rect, int32_t x, int32_t y)
{
    return rect.width != 0 && rect.height != 0 && ZKRectangleContainsPoint(rect, x, y);
}

ZKPoint at(const ZKRectangle& rect, int32_t dx, int32_t dy)
{
    return {static_cast<int16_t>(rect.x + dx), static_cast<int16_t>(rect.y + dy)};
}

} // namespace

void ZKPlayerFillKnob(ZKGraphicsContext& context, const ZKRectangle& oval, int32_t top, int32_t depth)
{
    constexpr ZKGColor kKnobEdge = 0xFFB7B7B7; // Grey 183 of 255, opaque.
    constexpr uint16_t kMiddle = 0x7FFF;
    constexpr uint16_t kEnd = 0xFFFF;
    ZKGradientFill gradient;
    gradient.from = {int16_t(oval.x), int16_t(top)};
    gradient.to = {int16_t(oval.x), int16_t(top + std::max(depth, 1))};
    gradient.via = {int16_t(oval.x + std::max(depth, 1)), int16_t(top)};
    gradient.ramp = {{0, kKnobEdge}, {kMiddle, kZKGColorWhite}, {kEnd, kKnobEdge}};
    context.setGradient(&gradient);
    context.fillArc(oval, 0, kFullCircle);
    context.setGradient(nullptr);
}

void ZKPlayerFillBand(ZKGraphicsContext& context, const ZKRectangle& rect, uint16_t radius)
{
    // The context counts the radius in half pixels: the shorter side is the radius of round ends.
    context.fillRoundRect(rect, std::min({radius, rect.width, rect.height}));
}

ZKRectangle ZKPlayer::contentRect() const
{
    return hasFlag(ZKObjectFlag::ShowBorder) ? ZKRectangleInset(m_rect, borderWidth()) : m_rect;
}

ZKRectangle ZKPlayer::controllerRect() const
{
    ZKRectangle content = contentRect();
    return ZKRectangleMake(content.x, content.y + content.height - kButton, content.width, kButton);
}

int32_t ZKPlayer::wellOffset(uint32_t time) const
{
    ZKRectangle well = partRect(ZKPlayerPart::Well);
    uint32_t whole = duration();
    if (whole == 0 || well.width < kHandle)
        return 0;
    return static_cast<int32_t>(int64_t(well.width - kHandle) * std::min(time, whole) / whole);
}

ZKRectangle ZKPlayer::partRect(ZKPlayerPart part) const
{
    ZKRectangle c = controllerRect();
    int32_t x = c.x, y = c.y, w = c.width;
    bool stepping = w >= kNarrowestStepping;
    switch (part) {
    case ZKPlayerPart::VolumeButton:
        return ZKRectangleMake(x, y, kButton, kButton);
    case ZKPlayerPart::VolumeArea:
        return ZKRectangleMake(x, y - kVolumeAreaHeight, kButton, kVolumeAreaHeight);
    case ZKPlayerPart::VolumeTrack:
        return ZKRectangleMake(x + kVolumeTrackLeft, y - kVolumeTrackAbove, kVolumeTrackWidth, kVolumeTrackHeight);
    case ZKPlayerPart::VolumeKnob:
        return ZKRectangleMake(x + kVolumeKnobLeft,
                               y - kVolumeKnobAboveAtSilence - m_playLoudness * kVolumeKnobTravel / kLoudest, kHandle,
                               kHandle);
    case ZKPlayerPart::PlayPause:
        return ZKRectangleMake(x + kButton, y, kButton, kButton);
    case ZKPlayerPart::StepBackward:
        return stepping ? ZKRectangleMake(x + w - 2 * kButton, y, kButton, kButton) : ZKRectangle{};
    case ZKPlayerPart::StepForward:
        return stepping ? ZKRectangleMake(x + w - kButton, y, kButton, kButton) : ZKRectangle{};
    case ZKPlayerPart::Well:
        if (w < kNarrowestWell)
            return {};
        return ZKRectangleMake(x + kButtonsBeforeWell * kButton, y,
                               w - (kButtonsBeforeWell + (stepping ? kStepButtons : 0)) * kButton, kButton);
    case ZKPlayerPart::Thumb: {
        // Only a loaded movie has a current time to show.
        ZKRectangle well = partRect(ZKPlayerPart::Well);
        if (well.width == 0 || !hasMovie())
            return {};
        return ZKRectangleMake(well.x + kThumbInset + wellOffset(currentTime()), y, kHandle, kButton);
    }
    case ZKPlayerPart::SelectionStart:
    case ZKPlayerPart::SelectionEnd: {
        ZKRectangle well = partRect(ZKPlayerPart::Well);
        uint32_t time = part == ZKPlayerPart::SelectionStart ? m_startTime : m_endTime;
        if (well.width == 0 || time == kZKNoPlayerTime)
            return {};
        return ZKRectangleMake(well.x + wellOffset(time), y, kHandle, kButton);
    }
    case ZKPlayerPart::None:
        break;
    }
    return {};
}

ZKPlayerPart ZKPlayer::hitTestController(int16_t x, int16_t y) const
{
    ZKRectangle thumb = partRect(ZKPlayerPart::Thumb);
    if (contains(thumb, x, y)) {
        bool onGrip = contains(ZKRectangleMake(thumb.x, thumb.y + kGripTop, kGripWidth, kGripHeight), x, y);
        for (ZKPlayerPart handle : {ZKPlayerPart::SelectionStart, ZKPlayerPart::SelectionEnd}) {
            if (contains(partRect(handle), x, y))
                return onGrip ? ZKPlayerPart::Thumb : handle;
        }
    }
    for (ZKPlayerPart part : kHitOrder) {
        if (contains(partRect(part), x, y))
            return part;
    }
    return ZKPlayerPart::None;
}

// Drawing

namespace {

// The bar's clip reaches one pixel beyond its left and top edges.
constexpr int32_t kClipOutset = 1;
// The speaker, with a wave beside it for each third of the loudness.
constexpr std::array<double, 2> kSpeaker[] = {{0.28, 0.4}, {0.28, 0.6}, {0.4, 0.6}, {0.5, 0.7}, {0.5, 0.3}, {0.4, 0.4}};
constexpr struct {
    int32_t loudness, x, top, bottom;
} kWaves[] = {{30, 16, 10, 16}, {60, 18, 9, 17}, {95, 21, 8, 18}};
constexpr std::array<double, 2> kPlayTriangle[] = {{0.35, 0.3}, {0.35, 0.7}, {0.68, 0.5}};
constexpr std::array<double, 2> kStepBackwardTriangle[] = {{0.2, 0.5}, {0.4, 0.3}, {0.4, 0.7}};
constexpr std::array<double, 2> kStepForwardTriangle[] = {{0.55, 0.3}, {0.55, 0.7}, {0.75, 0.5}};
constexpr std::array<double, 2> kSelectionFlag[] = {{0.5, 0.05}, {0.7, 0.1},  {0.5, 0.25}, {0.5, 0.93},
                                                    {0.3, 0.88}, {0.3, 0.73}, {0.5, 0.73}};
// The upright bars of the pause glyph and beside the step triangles, from the left of their buttons.
constexpr int32_t kGlyphBarTop = 8;
constexpr int32_t kGlyphBarWidth = 4;
constexpr int32_t kGlyphBarHeight = 10;
constexpr int32_t kPauseLeftBar = 8;
constexpr int32_t kPauseRightBar = 14;
constexpr int32_t kStepBackwardBar = 13;
constexpr int32_t kStepForwardBar = 8;
// The groove along the well: a dark band with a lighter line in it, both short of the well's ends.
struct Band {
    int32_t left, top, shorter, height;
};
constexpr Band kGrooveBand = {4, 10, 10, 5};
constexpr Band kGrooveLine = {5, 13, 12, 2};
constexpr uint16_t kGrooveRadius = 10;
// The bands over the groove of what has arrived, what has played and what is selected, from a time's offset.
constexpr int32_t kTimeBandLeft = 5;
constexpr int32_t kSelectionBandLeft = 6;
constexpr int32_t kTimeBandTop = 11;
constexpr int32_t kTimeBandHeight = 3;
// The thumb's oval is centred this far into its part.
constexpr int32_t kThumbCentre = 4;
constexpr int32_t kThumbTop = 8;
// The thumb's shading runs from grey through white to grey over these rows of the part.
constexpr int32_t kShadeTop = 7;
constexpr int32_t kShadeDepth = 11;

void fillGlyph(ZKGraphicsContext& context, const ZKRectangle& box, std::span<const std::array<double, 2>> fractions)
{
    std::vector<ZKPoint> points;
    for (const std::array<double, 2>& each : fractions)
        points.push_back(at(box, int32_t(each[0] * box.width), int32_t(each[1] * box.height)));
    context.fillPolygon(points);
}

void fillGlyphBar(ZKGraphicsContext& context, const ZKRectangle& button, int32_t left)
{
    context.fillRect(ZKRectangleMake(button.x + left, button.y + kGlyphBarTop, kGlyphBarWidth, kGlyphBarHeight));
}

ZKRectangle groove(const ZKRectangle& well, const Band& band)
{
    return ZKRectangleMake(well.x + band.left, well.y + band.top, well.width - band.shorter, band.height);
}

// A band over the groove that starts `left` pixels into the well.
ZKRectangle timeBand(const ZKRectangle& well, int32_t left, int32_t width)
{
    return ZKRectangleMake(well.x + left, well.y + kTimeBandTop, width, kTimeBandHeight);
}

} // namespace

// What has played of the selection shown, else of the whole movie, up to the current time.
void ZKPlayer::drawPlayedBand(ZKGraphicsContext& context, const ZKRectangle& well, const ZKColor& color)
{
    if (well.width == 0 || !hasMovie())
        return;
    bool selected = hasFlag(ZKPlayerFlag::ShowSelection) && m_startTime != kZKNoPlayerTime &&
                    m_endTime != kZKNoPlayerTime && m_startTime != m_endTime;
    uint32_t from = selected ? m_startTime : 0;
    uint32_t to = selected ? m_endTime : duration();
    uint32_t now = std::clamp(currentTime() == 0 ? from : currentTime(), std::min(from, to), std::max(from, to));
    int32_t width = wellOffset(now) - wellOffset(from);
    if (width <= 0)
        return;
    context.setForeground(color);
    ZKPlayerFillBand(context, timeBand(well, kTimeBandLeft + wellOffset(from), width), kBandRadius);
}

ZKColor ZKPlayer::barColor(ZKColorSlot slot) const
{
    constexpr ZKColor kDefaultHilite = {0, 0, 0x8080};
    ZKNamedColor color = getEffectiveColor(slot);
    if (!ZKNamedColorIsEmpty(color))
        return color.color;
    if (slot == ZKColorSlot::Hilite)
        return kDefaultHilite;
    return slot == ZKColorSlot::Background ? kZKColorWhite : kZKColorBlack;
}

void ZKPlayer::drawController(ZKGraphicsContext& context)
{
    const ZKRectangle bar = controllerRect();
    const ZKColor back = barColor(ZKColorSlot::Background);
    const ZKColor hilite = barColor(ZKColorSlot::Hilite);
    ZKScopedGraphicsState state(context);
    context.clipToRect(
        ZKRectangleMake(bar.x - kClipOutset, bar.y - kClipOutset, bar.width + kClipOutset, kButton + kClipOutset));
    context.setForeground(kBarColor);
    context.fillRect(bar);
    drawVolumeButton(context, back, hilite);
    drawPlayButton(context, back);
    const ZKRectangle well = partRect(ZKPlayerPart::Well);
    drawGroove(context, well);
    if (bar.width >= kNarrowestStepping)
        drawStepButtons(context, back, hilite);
    drawPlayedBand(context, well, hilite);
    drawSelectionHandles(context, back);
    drawThumb(context);
}

void ZKPlayer::drawVolumeButton(ZKGraphicsContext& context, const ZKColor& back, const ZKColor& hilite)
{
    const ZKRectangle volume = partRect(ZKPlayerPart::VolumeButton);
    if (m_volumeOpen) {
        context.setForeground(hilite);
        context.fillRect(volume);
    }
    context.setForeground(back);
    fillGlyph(context, volume, kSpeaker);
    for (const auto& wave : kWaves) {
        if (m_playLoudness > wave.loudness)
            context.drawLine(volume.x + wave.x, volume.y + wave.top, volume.x + wave.x, volume.y + wave.bottom);
    }
}

// Play, or pause while playing.
void ZKPlayer::drawPlayButton(ZKGraphicsContext& context, const ZKColor& back)
{
    const ZKRectangle play = partRect(ZKPlayerPart::PlayPause);
    context.setForeground(back);
    if (isPaused()) {
        fillGlyph(context, play, kPlayTriangle);
        return;
    }
    fillGlyphBar(context, play, kPauseLeftBar);
    fillGlyphBar(context, play, kPauseRightBar);
}

// The groove, with what has arrived of a movie that comes over a network and the selection shown over it.
void ZKPlayer::drawGroove(ZKGraphicsContext& context, const ZKRectangle& well)
{
    if (well.width == 0)
        return;
    context.setForeground(kZKColorBlack);
    ZKPlayerFillBand(context, groove(well, kGrooveBand), kGrooveRadius);
    context.setForeground(kGrooveColor);
    ZKPlayerFillBand(context, groove(well, kGrooveLine), kGrooveRadius);
    if (hasMovie() && loadedTime() != 0) {
        context.setForeground(kLoadedColor);
        ZKPlayerFillBand(context, timeBand(well, kTimeBandLeft, wellOffset(loadedTime())), kBandRadius);
    }
    if (hasFlag(ZKPlayerFlag::ShowSelection) && m_startTime != m_endTime && m_startTime != kZKNoPlayerTime) {
        const int32_t start = kSelectionBandLeft + wellOffset(m_startTime);
        context.setForeground(barColor(ZKColorSlot::Foreground));
        context.fillRect(timeBand(well, start, kSelectionBandLeft + wellOffset(m_endTime) - start));
    }
}

// A held step button stands out while it steps and scans.
void ZKPlayer::drawStepButtons(ZKGraphicsContext& context, const ZKColor& back, const ZKColor& hilite)
{
    if (m_pressedPart == ZKPlayerPart::StepBackward || m_pressedPart == ZKPlayerPart::StepForward) {
        context.setForeground(hilite);
        context.fillRect(partRect(m_pressedPart));
    }
    context.setForeground(back);
    const ZKRectangle backward = partRect(ZKPlayerPart::StepBackward);
    fillGlyph(context, backward, kStepBackwardTriangle);
    fillGlyphBar(context, backward, kStepBackwardBar);
    const ZKRectangle forward = partRect(ZKPlayerPart::StepForward);
    fillGlyphBar(context, forward, kStepForwardBar);
    fillGlyph(context, forward, kStepForwardTriangle);
}

void ZKPlayer::drawSelectionHandles(ZKGraphicsContext& context, const ZKColor& back)
{
    if (!hasFlag(ZKPlayerFlag::ShowSelection) || m_startTime == m_endTime)
        return;
    context.setForeground(back);
    for (ZKPlayerPart handle : {ZKPlayerPart::SelectionStart, ZKPlayerPart::SelectionEnd}) {
        if (ZKRectangle box = partRect(handle); box.width != 0)
            fillGlyph(context, box, kSelectionFlag);
    }
}

void ZKPlayer::drawThumb(ZKGraphicsContext& context)
{
    const ZKRectangle thumb = partRect(ZKPlayerPart::Thumb);
    if (thumb.width == 0)
        return;
    ZKPlayerFillKnob(
        context,
        ZKRectangleMake(thumb.x + kThumbCentre - kThumbWidth / 2, thumb.y + kThumbTop, kThumbWidth, kThumbHeight),
        thumb.y + kShadeTop, kShadeDepth);
}
