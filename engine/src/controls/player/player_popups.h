// The popups of a player's controller: the volume popup, which stands above the volume button, and the rate popup,
// which a shift-click opens over the step buttons. Each is one stack for the whole engine, made when first needed and
// kept; it serves one player at a time.
#pragma once

#include "object/object_handle.h"
#include "stack/stack.h"

class ZKPlayer;

// The parts of a popup, as its hit test answers them.
enum class ZKPlayerPopupPart : int32_t {
    None = 0,
    WholeVolume = 2,
    VolumeTrack = 3,
    VolumeKnob = 4,
    RateTrack = 5,
    WholeRate = 6,
    RateKnob = 7,
};

class ZKPlayerPopup : public ZKStack {
public:
    // Closes the popup that serves the player, if one does.
    static void closeFor(const ZKPlayer& player);

    void close() override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    void render(ZKGraphicsContext& context, const ZKRectangle& dirty) override;

    ZKPlayer* player() const;
    // The popup's own rectangle, with its origin at 0, 0.
    ZKRectangle area() const;
    virtual ZKRectangle partRect(ZKPlayerPopupPart part) const = 0;
    ZKPlayerPopupPart hitTest(int16_t x, int16_t y) const;

protected:
    ZKPlayerPopup(const char* name, std::initializer_list<ZKPlayerPopupPart> hitOrder);
    // Opens for the player at a rectangle in the card coordinates of its stack.
    void openFor(ZKPlayer& player, const ZKRectangle& rect);

    // The player takes the value under the point, and both are redrawn.
    virtual void setValueAt(int16_t x, int16_t y) = 0;
    virtual void released() {}
    virtual void draw(ZKGraphicsContext& context) = 0;
    virtual ZKPlayerPopupPart knob() const = 0;

    ZKPlayerPopupPart m_dragPart = ZKPlayerPopupPart::None;
    // The rate popup's first release, that of the shift-click that opened it, changes nothing.
    bool m_firstRelease = true;

private:
    ZKObjectHandle m_player;
    std::vector<ZKPlayerPopupPart> m_hitOrder;
};

class ZKPlayerVolumePopup final : public ZKPlayerPopup {
public:
    static void openFor(ZKPlayer& player);
    // Null until a player first opens it.
    static ZKPlayerVolumePopup* made();
    ZKRectangle partRect(ZKPlayerPopupPart part) const override;
    // The loudness under a point, from 0 at the bottom of the track to 100 at its top.
    uint16_t loudnessAt(int16_t y) const;

private:
    ZKPlayerVolumePopup();
    void setValueAt(int16_t x, int16_t y) override;
    void draw(ZKGraphicsContext& context) override;
    ZKPlayerPopupPart knob() const override { return ZKPlayerPopupPart::VolumeKnob; }
};

class ZKPlayerRatePopup final : public ZKPlayerPopup {
public:
    static void openFor(ZKPlayer& player);
    static ZKPlayerRatePopup* made();
    ZKRectangle partRect(ZKPlayerPopupPart part) const override;
    // The rate under a point, from -3 at the left of the track to 3 at its right.
    double rateAt(int16_t x) const;

private:
    ZKPlayerRatePopup();
    void setValueAt(int16_t x, int16_t y) override;
    void released() override;
    void draw(ZKGraphicsContext& context) override;
    ZKPlayerPopupPart knob() const override { return ZKPlayerPopupPart::RateKnob; }
    // Half the track's length, about its centre line.
    int32_t halfTrack() const;
};
