// The controller bar along the bottom of a player: its parts, what a point hits, and its drawing.
#include "controls/player/player.h"

#include "object/named_color.h"
#include "render/graphics_context.h"
#include "support/geometry.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kButton = kZKPlayerControllerHeight;
constexpr int32_t kHandle = 13; // The thumb and the selection handles.
constexpr int32_t kNarrowestWell = 3 * kButton;
constexpr int32_t kNarrowestStepping = 6 * kButton;
constexpr int32_t kVolumeAreaHeight = 3 * kButton;
constexpr int32_t kLoudest = 100;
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
constexpr ZKColor kThumbColor = {grey(183), grey(183), grey(183)};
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
        return ZKRectangleMake(x + 10, y - 68, 6, 58);
    case ZKPlayerPart::VolumeKnob:
        return ZKRectangleMake(x + 6, y - 23 - m_playLoudness * 45 / kLoudest, kHandle, kHandle);
    case ZKPlayerPart::PlayPause:
        return ZKRectangleMake(x + kButton, y, kButton, kButton);
    case ZKPlayerPart::StepBackward:
        return stepping ? ZKRectangleMake(x + w - 2 * kButton, y, kButton, kButton) : ZKRectangle{};
    case ZKPlayerPart::StepForward:
        return stepping ? ZKRectangleMake(x + w - kButton, y, kButton, kButton) : ZKRectangle{};
    case ZKPlayerPart::Well:
        if (w < kNarrowestWell)
            return {};
        return ZKRectangleMake(x + 2 * kButton, y, w - (stepping ? 4 : 2) * kButton, kButton);
    case ZKPlayerPart::Thumb: {
        // Only a loaded movie has a current time to show.
        ZKRectangle well = partRect(ZKPlayerPart::Well);
        if (well.width == 0 || !hasMovie())
            return {};
        return ZKRectangleMake(well.x + 2 + wellOffset(currentTime()), y, kHandle, kButton);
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

void fillGlyph(ZKGraphicsContext& context, const ZKRectangle& box, std::span<const std::array<double, 2>> fractions)
{
    std::vector<ZKPoint> points;
    for (const std::array<double, 2>& each : fractions)
        points.push_back(at(box, int32_t(each[0] * box.width), int32_t(each[1] * box.height)));
    context.fillPolygon(points);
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
    int32_t left = well.x + 6 + wellOffset(from);
    int32_t width = wellOffset(now) - wellOffset(from);
    if (width <= 0)
        return;
    context.setForeground(color);
    ZKPlayerFillBand(context, ZKRectangleMake(left - 1, controllerRect().y + 11, width, 3), kBandRadius);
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
    ZKRectangle c = controllerRect();
    ZKColor back = barColor(ZKColorSlot::Background);
    ZKColor fore = barColor(ZKColorSlot::Foreground);
    ZKColor hilite = barColor(ZKColorSlot::Hilite);
    context.save();
    context.clipToRect(ZKRectangleMake(c.x - 1, c.y - 1, c.width + 1, kButton + 1));
    context.setForeground(kBarColor);
    context.fillRect(c);

    // The speaker, with a wave for each third of the loudness.
    ZKRectangle volume = partRect(ZKPlayerPart::VolumeButton);
    if (m_volumeOpen) {
        context.setForeground(hilite);
        context.fillRect(volume);
    }
    context.setForeground(back);
    constexpr std::array<double, 2> kSpeaker[] = {{0.28, 0.4}, {0.28, 0.6}, {0.4, 0.6},
                                                  {0.5, 0.7},  {0.5, 0.3},  {0.4, 0.4}};
    fillGlyph(context, volume, kSpeaker);
    constexpr struct {
        int32_t loudness, x, top, bottom;
    } kWaves[] = {{30, 16, 10, 16}, {60, 18, 9, 17}, {95, 21, 8, 18}};
    for (const auto& wave : kWaves) {
        if (m_playLoudness > wave.loudness)
            context.drawLine(volume.x + wave.x, volume.y + wave.top, volume.x + wave.x, volume.y + wave.bottom);
    }

    // Play, or pause while playing.
    ZKRectangle play = partRect(ZKPlayerPart::PlayPause);
    if (isPaused()) {
        constexpr std::array<double, 2> kTriangle[] = {{0.35, 0.3}, {0.35, 0.7}, {0.68, 0.5}};
        fillGlyph(context, play, kTriangle);
    } else {
        context.fillRect(ZKRectangleMake(play.x + 8, play.y + 8, 4, 10));
        context.fillRect(ZKRectangleMake(play.x + 14, play.y + 8, 4, 10));
    }

    ZKRectangle well = partRect(ZKPlayerPart::Well);
    if (well.width != 0) {
        context.setForeground(kZKColorBlack);
        ZKPlayerFillBand(context, ZKRectangleMake(well.x + 4, c.y + 10, well.width - 10, 5), 10);
        context.setForeground(kGrooveColor);
        ZKPlayerFillBand(context, ZKRectangleMake(well.x + 5, c.y + 13, well.width - 12, 2), 10);
        // What has arrived of a movie that comes over a network.
        if (hasMovie() && loadedTime() != 0) {
            context.setForeground(kLoadedColor);
            ZKPlayerFillBand(context, ZKRectangleMake(well.x + 5, c.y + 11, wellOffset(loadedTime()), 3), kBandRadius);
        }
        if (hasFlag(ZKPlayerFlag::ShowSelection) && m_startTime != m_endTime && m_startTime != kZKNoPlayerTime) {
            int32_t left = well.x + 6 + wellOffset(m_startTime);
            context.setForeground(fore);
            context.fillRect(ZKRectangleMake(left, c.y + 11, well.x + 6 + wellOffset(m_endTime) - left, 3));
        }
    }

    if (c.width >= kNarrowestStepping) {
        // A held step button stands out while it steps and scans.
        if (m_pressedPart == ZKPlayerPart::StepBackward || m_pressedPart == ZKPlayerPart::StepForward) {
            context.setForeground(hilite);
            context.fillRect(partRect(m_pressedPart));
        }
        context.setForeground(back);
        ZKRectangle backward = partRect(ZKPlayerPart::StepBackward);
        constexpr std::array<double, 2> kLeft[] = {{0.2, 0.5}, {0.4, 0.3}, {0.4, 0.7}};
        fillGlyph(context, backward, kLeft);
        context.fillRect(ZKRectangleMake(backward.x + 13, backward.y + 8, 4, 10));
        ZKRectangle forward = partRect(ZKPlayerPart::StepForward);
        context.fillRect(ZKRectangleMake(forward.x + 8, forward.y + 8, 4, 10));
        constexpr std::array<double, 2> kRight[] = {{0.55, 0.3}, {0.55, 0.7}, {0.75, 0.5}};
        fillGlyph(context, forward, kRight);
    }
    drawPlayedBand(context, well, hilite);
    if (hasFlag(ZKPlayerFlag::ShowSelection) && m_startTime != m_endTime) {
        context.setForeground(back);
        constexpr std::array<double, 2> kFlag[] = {{0.5, 0.05}, {0.7, 0.1},  {0.5, 0.25}, {0.5, 0.93},
                                                   {0.3, 0.88}, {0.3, 0.73}, {0.5, 0.73}};
        for (ZKPlayerPart handle : {ZKPlayerPart::SelectionStart, ZKPlayerPart::SelectionEnd}) {
            if (ZKRectangle box = partRect(handle); box.width != 0)
                fillGlyph(context, box, kFlag);
        }
    }
    if (ZKRectangle thumb = partRect(ZKPlayerPart::Thumb); thumb.width != 0) {
        context.setForeground(kThumbColor);
        context.fillArc(ZKRectangleMake(thumb.x + 4 - kThumbWidth / 2, thumb.y + 8, kThumbWidth, kThumbHeight), 0,
                        kFullCircle);
    }
    context.restore();
}
