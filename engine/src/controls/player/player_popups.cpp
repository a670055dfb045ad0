// The volume and rate popups of a player's controller: their parts, what a press and a drag in them set, and their
// drawing.
#include "controls/player/player_popups.h"

#include "controls/player/player.h"
#include "object/dispatch.h"
#include "render/graphics_context.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/window_mode.h"
#include "support/geometry.h"
#include "support/global.h"
#include "support/names.h"

#include <algorithm>

namespace {

// Corner radius handed to ZKPlayerFillBand for the track and for the filled part of the volume
// track.
constexpr uint16_t kPopupRadius = 30;
constexpr int32_t kTrackWidth = 5;
constexpr int32_t kLoudest = 100;
constexpr double kFastestRate = 3;
// The volume popup stands above the bar, the rate popup over the two step buttons.
constexpr int32_t kVolumeWidth = 26;
constexpr int32_t kVolumeHeight = 80;
// Measured from the bottom of the player's content up to the popup's top. With a height of 80, the
// popup's lower edge ends 27 above the content's bottom.
constexpr int32_t kVolumeRise = 107;
constexpr int32_t kRateWidth = 52;
constexpr int32_t kRateHeight = 26;

// Widens an 8-bit level to a 16-bit colour channel by repeating the byte: 34 is 0x22 and becomes
// 0x2222, and 255 would become 0xFFFF.
constexpr uint16_t grey(uint32_t level)
{
    return static_cast<uint16_t>(level * 0x101);
}
constexpr ZKColor kPopupColor = {grey(34), grey(34), grey(34)};
constexpr ZKColor kInsetColor = {grey(56), grey(56), grey(56)};

// Shared by both popups. The two handles are filled only by popupIn, each with its own popup
// class, which is what makes the static casts from them valid.
struct PopupGlobals {
    ZKObjectHandle volume;
    ZKObjectHandle rate;
    // The last point that either popup was given, in its own coordinates.
    ZKPoint mouse{};
};
ZK_GLOBAL PopupGlobals gPopups;

// An empty rectangle holds no point. partRect answers one for a part that the popup does not have,
// so such a part can never be hit.
bool contains(const ZKRectangle& rect, int32_t x, int32_t y)
{
    return rect.width != 0 && rect.height != 0 && ZKRectangleContainsPoint(rect, x, y);
}

// Made once for the whole engine; the dispatch owns it among its internal stacks.
template <typename Popup>
Popup& popupIn(ZKObjectHandle& handle, Popup* (*make)())
{
    // The maker comes in as a function because the popups' constructors are private; the lambdas
    // passed here are written inside the classes' own members, which may call them. The handle
    // must belong to the same Popup type on each call, as the cast below is unchecked.
    if (!handle) {
        Popup* made = make();
        made->setOwner(gZKDispatch);
        gZKDispatch->addInternalStack(made);
        handle = ZKObjectHandle(made);
    }
    return static_cast<Popup&>(*handle.get());
}

// Centres a knob of the given diameter in its hit box. Both popups have a 13 by 13 box and a
// diameter of 26 * 7 / 20 = 9, so the knob is drawn 2 in from the box's left and top and can be
// caught slightly outside its edge.
void drawKnob(ZKGraphicsContext& context, const ZKRectangle& box, int32_t diameter)
{
    int32_t x = box.x + box.width / 2 - diameter / 2;
    int32_t y = box.y + box.height / 2 - diameter / 2;
    ZKPlayerFillKnob(context, ZKRectangleMake(x, y, diameter, diameter), y, diameter);
}

void drawTrack(ZKGraphicsContext& context, const ZKRectangle& track)
{
    context.setForeground(kZKColorBlack);
    ZKPlayerFillBand(context, track, kPopupRadius);
    // A line one pixel high on the last row but one, a pixel short at either end. The width is
    // held at 0 for a track narrower than 2.
    context.setForeground(kInsetColor);
    context.fillRect(ZKRectangleMake(track.x + 1, track.y + track.height - 2, std::max(0, track.width - 2), 1));
}

} // namespace

// The hit order is searched from its front and the first match wins, so a part must come before
// the parts it lies on: knob, then track, then the whole popup.
ZKPlayerPopup::ZKPlayerPopup(const char* name, std::initializer_list<ZKPlayerPopupPart> hitOrder) : m_hitOrder(hitOrder)
{
    storeNameFromString(name);
    setState(ZKObjectState::NoMessages, true);
    auto* card = new ZKCard;
    card->storeId(allocateId());
    appendCard(card);
}

ZKPlayer* ZKPlayerPopup::player() const
{
    // m_player is set only in openFor, from a ZKPlayer, so the cast holds. The result can be null,
    // and setValueAt, released and draw use it unchecked; their callers test it first.
    return static_cast<ZKPlayer*>(m_player.get());
}

ZKRectangle ZKPlayerPopup::area() const
{
    return ZKRectangleMake(0, 0, rect().width, rect().height);
}

ZKPlayerPopupPart ZKPlayerPopup::hitTest(int16_t x, int16_t y) const
{
    for (ZKPlayerPopupPart part : m_hitOrder) {
        if (contains(partRect(part), x, y))
            return part;
    }
    return ZKPlayerPopupPart::None;
}

void ZKPlayerPopup::openFor(ZKPlayer& player, const ZKRectangle& rect)
{
    // Closing has to come before m_player changes, because close() tells the player it finds there
    // that its popup is gone. Afterwards the previous player could no longer be reached from here.
    if (isOpen())
        close();
    m_player = ZKObjectHandle(&player);
    ZKStack* stack = player.getStack();
    // Only the corner is converted to global coordinates; the size stays as given. A player
    // without a stack has its corner used unchanged.
    ZKPoint corner = stack ? stack->cardToGlobalPoint({rect.x, rect.y}) : ZKPoint{rect.x, rect.y};
    gZKDispatch->setMenuObject(this);
    player.yieldPress();
    openInMode(ZKRectangleMake(corner.x, corner.y, rect.width, rect.height), ZKWindowMode::Popup, nullptr,
               ZKWindowPosition::AsRect);
    setRect(ZKRectangleMake(corner.x, corner.y, rect.width, rect.height));
}

void ZKPlayerPopup::closeFor(const ZKPlayer& player)
{
    // Both popups are looked at, but one that was never made, is shut or serves another player is
    // left alone.
    for (ZKObjectHandle* handle : {&gPopups.volume, &gPopups.rate}) {
        auto* popup = static_cast<ZKPlayerPopup*>(handle->get());
        if (popup && popup->isOpen() && popup->player() == &player)
            popup->close();
    }
}

void ZKPlayerPopup::close()
{
    ZKStack::close();
    gZKDispatch->clearMenuObject();
    // A popup can be closed in the middle of a drag. As the object is kept and reused, a part left
    // here would let the next opening drag without a press.
    m_dragPart = ZKPlayerPopupPart::None;
    // m_player is not cleared, so player() can still answer the last player served after the popup
    // has closed.
    if (ZKPlayer* served = player())
        served->setVolumeOpen(false);
}

// A press outside the popup closes it.
bool ZKPlayerPopup::handleMouseDown(uint16_t)
{
    gPopups.mouse = gZKInput.mouse;
    ZKPlayerPopupPart part = hitTest(gPopups.mouse.x, gPopups.mouse.y);
    if (part == ZKPlayerPopupPart::None || !player()) {
        close();
        return true;
    }
    // A press on the knob starts a drag but leaves the value as it is until the mouse moves. At
    // loudness 100 the volume knob's centre is at y 16, which loudnessAt reads as 90, so setting
    // the value here would shift it at once. A press elsewhere in the popup sets the value and
    // starts no drag.
    if (part == knob())
        m_dragPart = part;
    else
        setValueAt(gPopups.mouse.x, gPopups.mouse.y);
    return true;
}

bool ZKPlayerPopup::handleMouseMove(int16_t x, int16_t y)
{
    gPopups.mouse = {x, y};
    // The point is not hit tested again, so a drag goes on when the mouse leaves the knob;
    // loudnessAt and rateAt clamp whatever lies beyond the track.
    if (m_dragPart == knob() && player())
        setValueAt(x, y);
    return true;
}

bool ZKPlayerPopup::handleMouseUp(uint16_t, ZKButtonRelease)
{
    // std::exchange reads the flag and clears it in one step, so the first release skips
    // released() and later ones reach it while there is a player. The drag ends in either case.
    if (!std::exchange(m_firstRelease, false) && player())
        released();
    m_dragPart = ZKPlayerPopupPart::None;
    return true;
}

void ZKPlayerPopup::render(ZKGraphicsContext& context, const ZKRectangle&)
{
    // draw takes its colours from the player, so nothing is painted without one.
    if (player())
        draw(context);
}

// Volume

ZKPlayerVolumePopup::ZKPlayerVolumePopup()
    : ZKPlayerPopup("Player Volume",
                    {ZKPlayerPopupPart::VolumeKnob, ZKPlayerPopupPart::VolumeTrack, ZKPlayerPopupPart::WholeVolume})
{
    m_firstRelease = false;
}

void ZKPlayerVolumePopup::openFor(ZKPlayer& player)
{
    ZKRectangle content = player.contentRect();
    ZKPlayerVolumePopup& popup = popupIn<ZKPlayerVolumePopup>(gPopups.volume, [] { return new ZKPlayerVolumePopup; });
    // The base must be named here, since this class's own static openFor hides the inherited one.
    popup.ZKPlayerPopup::openFor(
        player, ZKRectangleMake(content.x, content.y + content.height - kVolumeRise, kVolumeWidth, kVolumeHeight));
}

ZKPlayerVolumePopup* ZKPlayerVolumePopup::made()
{
    return static_cast<ZKPlayerVolumePopup*>(gPopups.volume.get());
}

ZKRectangle ZKPlayerVolumePopup::partRect(ZKPlayerPopupPart part) const
{
    ZKRectangle p = area();
    // At 26 by 80 the side margin a is 10, also used above and below, and the track length e is
    // 60, from y 10 to 70. The 13 high knob travels e - 13 = 47: its top is at 57 for loudness 0,
    // 34 for 50 and 10 for 100, so it stays within the track's ends. Without a player it sits at
    // the loudest end.
    int32_t a = (p.width - kTrackWidth) / 2;
    int32_t e = p.height - 2 * a;
    uint16_t loudness = player() ? player()->playLoudness() : kLoudest;
    switch (part) {
    case ZKPlayerPopupPart::VolumeKnob:
        return ZKRectangleMake(p.width / 4, p.height - a - p.width / 2 - loudness * (e - p.width / 2) / kLoudest,
                               p.width / 2, p.width / 2);
    case ZKPlayerPopupPart::VolumeTrack:
        return ZKRectangleMake(a, a, kTrackWidth, e);
    case ZKPlayerPopupPart::WholeVolume:
        return p;
    default:
        return {};
    }
}

uint16_t ZKPlayerVolumePopup::loudnessAt(int16_t y) const
{
    ZKRectangle p = area();
    int32_t a = (p.width - kTrackWidth) / 2;
    int32_t e = p.height - 2 * a;
    // A popup too low to hold a track would otherwise divide by zero or by a negative length.
    if (e <= 0)
        return 0;
    // y grows downwards, so the distance is taken from the track's bottom, e + a = 70. y 40 gives
    // 30 * 100 / 60 = 50; y 0 gives 116, which is clamped to 100.
    return uint16_t(std::clamp((e + a - y) * kLoudest / e, 0, kLoudest));
}

void ZKPlayerVolumePopup::setValueAt(int16_t, int16_t y)
{
    player()->setPlayLoudness(loudnessAt(y));
    player()->redrawIfVisible();
    dirtyAll();
}

void ZKPlayerVolumePopup::draw(ZKGraphicsContext& context)
{
    ZKRectangle p = area();
    context.setForeground(kPopupColor);
    context.fillRect(p);
    ZKRectangle track = partRect(ZKPlayerPopupPart::VolumeTrack);
    drawTrack(context, track);
    ZKRectangle knob = partRect(ZKPlayerPopupPart::VolumeKnob);
    // The coloured band runs from the knob's centre to the track's bottom: at loudness 50 it
    // starts at 34 + 6 = 40 and is 30 high. It is painted over the track and under the knob.
    int32_t top = knob.y + knob.height / 2;
    context.setForeground(player()->barColor(ZKColorSlot::Hilite));
    ZKPlayerFillBand(context, ZKRectangleMake(track.x, top, track.width, std::max(0, track.y + track.height - top)),
                     kPopupRadius);
    drawKnob(context, knob, p.width * 7 / 20);
}

// Rate

ZKPlayerRatePopup::ZKPlayerRatePopup()
    : ZKPlayerPopup("Player Rate",
                    {ZKPlayerPopupPart::RateKnob, ZKPlayerPopupPart::RateTrack, ZKPlayerPopupPart::WholeRate})
{}

void ZKPlayerRatePopup::openFor(ZKPlayer& player)
{
    ZKRectangle content = player.contentRect();
    ZKPlayerRatePopup& popup = popupIn<ZKPlayerRatePopup>(gPopups.rate, [] { return new ZKPlayerRatePopup; });
    popup.ZKPlayerPopup::openFor(player,
                                 ZKRectangleMake(content.x + content.width - kRateWidth,
                                                 content.y + content.height - kRateHeight, kRateWidth, kRateHeight));
}

ZKPlayerRatePopup* ZKPlayerRatePopup::made()
{
    return static_cast<ZKPlayerRatePopup*>(gPopups.rate.get());
}

int32_t ZKPlayerRatePopup::halfTrack() const
{
    // Clearing the lowest bit makes the length even, so both halves are equal whole numbers. A
    // width of 52 leaves 42 and a half of 21; a width of 53 gives 21 as well.
    constexpr int32_t kMargins = 2 * kTrackWidth;
    return ((area().width - kMargins) & ~1) / 2;
}

ZKRectangle ZKPlayerRatePopup::partRect(ZKPlayerPopupPart part) const
{
    ZKRectangle p = area();
    int32_t o = halfTrack();
    int32_t centre = kTrackWidth + o;
    // Clamped for the drawing only: a player running faster than 3 shows its knob at the end of
    // the track and keeps its rate.
    double rate = std::clamp(player() ? player()->playRate() : 0, -kFastestRate, kFastestRate);
    switch (part) {
    case ZKPlayerPopupPart::RateKnob:
        // With a centre of 26 and a half of 21, the knob's left edge is 20 at rate 0 and moves by
        // rate * 18 / 3: 26 at rate 1, 38 at rate 3 and 2 at rate -3. The shorter travel of 18
        // keeps the 13 wide knob inside the popup.
        return ZKRectangleMake(centre - p.height / 4 + int32_t(rate * (o - p.height / 8) / kFastestRate), p.height / 4,
                               p.height / 2, p.height / 2);
    case ZKPlayerPopupPart::RateTrack:
        return ZKRectangleMake(kTrackWidth, 2 * kTrackWidth, p.width - 2 * kTrackWidth, p.height - 4 * kTrackWidth);
    case ZKPlayerPopupPart::WholeRate:
        return p;
    default:
        return {};
    }
}

double ZKPlayerRatePopup::rateAt(int16_t x) const
{
    int32_t o = halfTrack();
    if (o <= 0)
        return 0;
    // The centre line at x 26 is rate 0. x 33 gives 7 * 3 / 21 = 1, and x 5 gives -3. The division
    // is done in doubles, so rates between whole numbers are kept.
    return std::clamp(double(x - (kTrackWidth + o)) * kFastestRate / o, -kFastestRate, kFastestRate);
}

void ZKPlayerRatePopup::setValueAt(int16_t x, int16_t)
{
    player()->setPlayRate(rateAt(x));
    player()->redrawIfVisible();
    dirtyAll();
}

void ZKPlayerRatePopup::released()
{
    // Sent on release and not from setValueAt, so one drag gives one message however many rates it
    // passes through.
    player()->handleTimerMessage(kZKNamePlayRateChanged, nullptr);
}

void ZKPlayerRatePopup::draw(ZKGraphicsContext& context)
{
    ZKRectangle p = area();
    context.setForeground(player()->barColor(ZKColorSlot::Hilite));
    context.fillRect(p);
    ZKRectangle track = partRect(ZKPlayerPopupPart::RateTrack);
    // The part that can be hit is 6 high, from y 10; the band drawn in it is 5 high, from 13 - 2 =
    // 11.
    int32_t middle = track.y + track.height / 2;
    drawTrack(context, ZKRectangleMake(track.x, middle - kTrackWidth / 2, track.width, kTrackWidth));
    drawKnob(context, partRect(ZKPlayerPopupPart::RateKnob), p.height * 7 / 20);
}
