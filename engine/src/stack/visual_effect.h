// Visual effects: the transitions that the next change of card, or the unlocking of the screen, plays.
#pragma once

#include "foundation/ref.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"
#include "support/global.h"

#include <vector>

// The values of these four enumerations are the codes of the visual effect words.
enum class ZKEffectType : uint32_t {
    Named = 0, // Left to the platform.
    Barn = 14,
    Door = 15,
    Checkerboard = 16,
    Dissolve = 17,
    Iris = 18,
    Plain = 19,
    Push = 20,
    Reveal = 21,
    Scroll = 22,
    Shrink = 23,
    Stretch = 24,
    Venetian = 25,
    Blinds = 26,
    Wipe = 27,
    Zoom = 28,
    Platform = 46, // A named effect that the platform has started.
    Curl = 47,
    Flip = 48,
};

enum class ZKEffectDirection : uint32_t {
    None = 0,
    Close = 3,
    Open = 4,
    In = 5,
    Out = 6,
    Down = 7,
    Left = 8,
    Right = 9,
    Up = 10,
    Bottom = 11,
    Center = 12,
    Top = 13,
};

enum class ZKEffectSpeed : uint32_t { VerySlow = 30, Slow = 31, Normal = 32, Fast = 33, VeryFast = 34 };
enum class ZKEffectPicture : uint32_t { Black = 37, Card = 38, Gray = 39, Inverse = 40, White = 41 };

struct ZKEffectArgument {
    ZKRef<ZKStringRef> key;
    ZKRef<ZKStringRef> value;
};

struct ZKQueuedEffect {
    ZKRef<ZKStringRef> name;
    ZKRef<ZKStringRef> sound; // An audio clip or a sound file; may be null.
    std::vector<ZKEffectArgument> arguments;
    ZKEffectType type = ZKEffectType::Named;
    ZKEffectDirection direction = ZKEffectDirection::None;
    ZKEffectSpeed speed = ZKEffectSpeed::Normal;
    ZKEffectPicture picture = ZKEffectPicture::Card;

    // In milliseconds, given how long the slowest effect lasts.
    uint32_t duration(uint32_t effectRate) const;
};

ZK_GLOBAL std::vector<ZKQueuedEffect> gZKQueuedEffects;

// One moment of an effect. Both pictures cover `area`, at any resolution.
struct ZKEffectFrame {
    ZKEffectType type;
    ZKEffectDirection direction;
    ZKGImageRef start;
    ZKGImageRef finish;
    ZKGIntegerRectangle area;
    uint32_t elapsed;
    uint32_t duration;
};

// Draws a frame of a built-in effect. Effects that have no animation show the starting picture.
void ZKEffectDrawFrame(ZKGContextRef, const ZKEffectFrame&);
