// The arithmetic of every blend mode and ink, for one premultiplied pixel. The transfer modes and the surface
// combiners are both loops around these.
#pragma once

#include "graphics/blend/ink.h"
#include "graphics/blend/pixel.h"

#include <algorithm>
#include <cmath>

using ZKGBlendProc = uint32_t (*)(uint32_t destination, uint32_t source);

// Applies combine(sourceChannel, destinationChannel) to red, green and blue. The result has no alpha.
template <typename Combine>
constexpr uint32_t ZKGCombineColors(uint32_t source, uint32_t destination, Combine combine)
{
    auto channel = [&](uint32_t shift) {
        const auto result = combine(static_cast<int32_t>((source >> shift) & kZKGChannelMax),
                                    static_cast<int32_t>((destination >> shift) & kZKGChannelMax));
        return (static_cast<uint32_t>(result) & kZKGChannelMax) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// The colour that a bitwise or arithmetic ink makes of two unpremultiplied pixels; its alpha is not meaningful.
template <ZKGBlendMode Mode>
constexpr uint32_t ZKGLegacyOperation(uint32_t s, uint32_t d)
{
    using enum ZKGBlendMode;
    constexpr int32_t kMax = kZKGChannelMax;
    switch (Mode) {
    case LegacyClear:
        return 0;
    case LegacySrcAnd:
        return s & d;
    case LegacySrcAndReverse:
        return s & ~d;
    case LegacyNotSrcAnd:
        return ~s & d;
    case LegacySrcXor:
        return s ^ d;
    case LegacySrcOr:
        return s | d;
    case LegacyNotSrcAndReverse:
        return ~(s | d);
    case LegacyNotSrcXor:
        return ~(s ^ d);
    case LegacyReverse:
        return ~d;
    case LegacySrcOrReverse:
        return s | ~d;
    case LegacyNotSrcCopy:
        return ~s;
    case LegacyNotSrcOr:
        return ~s | d;
    case LegacyNotSrcOrReverse:
        return ~(s & d);
    case LegacySet:
        return kZKGColorMask;
    case LegacyBlend:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return (a + b) / 2; });
    case LegacyAddPin:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return std::min(a + b, +kMax); });
    case LegacyAddOver:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return a + b; });
    case LegacySubPin:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return std::max(a - b, 0); });
    case LegacyTransparent:
        return ZKGPixelAlpha(s) == kZKGChannelMax || (s & kZKGColorMask) != 0 ? s : d;
    case LegacyAddMax:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return std::max(a, b); });
    case LegacySubOver:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return a - b; });
    case LegacyAdMin:
        return ZKGCombineColors(s, d, [](int32_t a, int32_t b) { return std::min(a, b); });
    default:
        return d;
    }
}

// The ink's operation fills the part where both pixels are present, and each shows alone where the other is absent.
template <ZKGBlendMode Mode>
constexpr uint32_t ZKGBlendLegacy(uint32_t d, uint32_t s)
{
    const uint32_t sa = ZKGPixelAlpha(s);
    const uint32_t da = ZKGPixelAlpha(d);
    if (sa == 0)
        return d;
    if (da == 0)
        return s;
    const uint32_t both = ZKGLegacyOperation<Mode>(ZKGPixelUnpremultiply(s), ZKGPixelUnpremultiply(d));
    return ZKGPixelScale(both | kZKGAlphaMask, ZKGDivideBy255(sa * da)) +
           ZKGPixelMix(s, kZKGChannelMax - da, d, kZKGChannelMax - sa);
}

// The soft light of the W3C compositing formulas, times both alphas.
inline int32_t ZKGSoftLightTerm(int32_t s, int32_t d, int32_t sa, int32_t da)
{
    if (da == 0)
        return 0;
    const float backdrop = static_cast<float>(d) / static_cast<float>(da);
    float change = backdrop * (1 - backdrop);
    if (2 * s > sa)
        change = (4 * d <= da ? ((16 * backdrop - 12) * backdrop + 4) * backdrop : std::sqrt(backdrop)) - backdrop;
    return std::max(0, d * sa + static_cast<int32_t>(std::lrint(change * static_cast<float>((2 * s - sa) * da))));
}

// The blend modes' dodge leaves a black backdrop black and their burn leaves a white one white, under the brightest or
// darkest source too; the inks of those names, which the surface combiners draw, give that source's extreme instead.
enum class ZKGBackdropExtremes { Blended, Kept };

// One channel of a separable blend where both pixels are present, on a scale of 255 * 255.
template <ZKGBlendMode Mode, ZKGBackdropExtremes Extremes = ZKGBackdropExtremes::Blended>
int32_t ZKGSeparableTerm(int32_t s, int32_t d, int32_t sa, int32_t da)
{
    using enum ZKGBlendMode;
    const int32_t excess = d * sa + s * da - sa * da;
    if (Extremes == ZKGBackdropExtremes::Kept && Mode == ColorDodge && d == 0)
        return 0;
    if (Extremes == ZKGBackdropExtremes::Kept && Mode == ColorBurn && d == da)
        return sa * da;
    switch (Mode) {
    case Overlay:
        return 2 * d <= da ? 2 * s * d : sa * da - 2 * (sa - s) * (da - d);
    case HardLight:
        return 2 * s < sa ? 2 * s * d : sa * da - 2 * (sa - s) * (da - d);
    case Darken:
        return std::min(d * sa, s * da);
    case Lighten:
        return std::max(d * sa, s * da);
    case ColorDodge:
        return excess < 0 ? sa * d * sa / (sa - s) : sa * da;
    case ColorBurn:
        return excess > 0 && s > 0 ? sa * excess / s : 0;
    case SoftLight:
        return ZKGSoftLightTerm(s, d, sa, da);
    default:
        return s * da + d * sa - 2 * s * d;
    }
}

constexpr uint32_t ZKGAlphaOfUnion(uint32_t d, uint32_t s)
{
    return (ZKGPixelAlpha(s) + ZKGPixelAlpha(d) - ZKGDivideBy255(ZKGPixelAlpha(s) * ZKGPixelAlpha(d))) << 24;
}

template <ZKGBlendMode Mode, ZKGBackdropExtremes Extremes = ZKGBackdropExtremes::Blended>
uint32_t ZKGBlendSeparable(uint32_t destination, uint32_t source)
{
    constexpr int32_t kMax = kZKGChannelMax;
    const auto sa = static_cast<int32_t>(ZKGPixelAlpha(source));
    const auto da = static_cast<int32_t>(ZKGPixelAlpha(destination));
    auto channel = [=](int32_t s, int32_t d) -> uint32_t {
        if (Mode == ZKGBlendMode::Difference)
            return s + d - 2 * ZKGDivideBy255(std::min(s * da, d * sa));
        return ZKGDivideBy255(s * (kMax - da) + d * (kMax - sa) + ZKGSeparableTerm<Mode, Extremes>(s, d, sa, da));
    };
    return ZKGAlphaOfUnion(destination, source) | ZKGCombineColors(source, destination, channel);
}

// Hue, saturation, colour and luminosity.
uint32_t ZKGBlendNonSeparable(ZKGBlendMode mode, uint32_t destination, uint32_t source);

// The product of two pixels in all four channels.
constexpr uint32_t ZKGPixelMultiply(uint32_t a, uint32_t b)
{
    return ZKGDivideBy255(ZKGPixelAlpha(a) * ZKGPixelAlpha(b)) << 24 |
           ZKGCombineColors(a, b, [](int32_t x, int32_t y) { return ZKGDivideBy255(x * y); });
}

// Lighter adds the light of the two pixels, and darker the light that each lacks.
template <bool Darker>
constexpr uint32_t ZKGBlendPlus(uint32_t d, uint32_t s)
{
    constexpr int32_t kMax = kZKGChannelMax;
    const auto alphas = static_cast<int32_t>(ZKGPixelAlpha(s) + ZKGPixelAlpha(d));
    const int32_t alpha = std::min(alphas, kMax);
    const int32_t loss = Darker ? alphas - alpha : 0;
    return static_cast<uint32_t>(alpha) << 24 |
           ZKGCombineColors(s, d, [=](int32_t a, int32_t b) { return std::clamp(a + b - loss, 0, +kMax); });
}

template <ZKGBlendMode Mode>
uint32_t ZKGBlend(uint32_t d, uint32_t s)
{
    using enum ZKGBlendMode;
    const uint32_t sa = ZKGPixelAlpha(s);
    const uint32_t da = ZKGPixelAlpha(d);
    const uint32_t notSa = kZKGChannelMax - sa;
    const uint32_t notDa = kZKGChannelMax - da;

    if constexpr (Mode == Clear)
        return 0;
    else if constexpr (Mode == Copy || Mode == LegacyBlendSrc)
        return s;
    else if constexpr (Mode == LegacyBlendDst)
        return d;
    else if constexpr (Mode == SourceOver || Mode == LegacySrcCopy)
        return ZKGPixelSourceOver(d, s);
    else if constexpr (Mode == SourceIn)
        return ZKGPixelScale(s, da);
    else if constexpr (Mode == SourceOut)
        return ZKGPixelScale(s, notDa);
    else if constexpr (Mode == SourceAtop)
        return ZKGPixelMix(s, da, d, notSa);
    else if constexpr (Mode == DestinationOver)
        return ZKGPixelSourceOver(s, d);
    else if constexpr (Mode == DestinationIn)
        return ZKGPixelScale(d, sa);
    else if constexpr (Mode == DestinationOut)
        return ZKGPixelScale(d, notSa);
    else if constexpr (Mode == DestinationAtop)
        return ZKGPixelMix(d, sa, s, notDa);
    else if constexpr (Mode == Xor)
        return ZKGPixelMix(s, notDa, d, notSa);
    else if constexpr (Mode == PlusDarker || Mode == PlusLighter)
        return ZKGBlendPlus<Mode == PlusDarker>(d, s);
    else if constexpr (Mode == Multiply)
        return ZKGPixelMultiply(s, d) + ZKGPixelMix(s, notDa, d, notSa);
    else if constexpr (Mode == Screen)
        return d + ZKGPixelMultiply(~d, s);
    else if constexpr (Mode <= Exclusion)
        return ZKGBlendSeparable<Mode>(d, s);
    else if constexpr (Mode <= Luminosity)
        return ZKGBlendNonSeparable(Mode, d, s);
    else
        return ZKGBlendLegacy<Mode>(d, s);
}

// What a drawing context's blend mode gives, which differs from the ink of the same name only for dodge and burn.
template <ZKGBlendMode Mode>
uint32_t ZKGBlendAsMode(uint32_t d, uint32_t s)
{
    if constexpr (Mode == ZKGBlendMode::ColorDodge || Mode == ZKGBlendMode::ColorBurn)
        return ZKGBlendSeparable<Mode, ZKGBackdropExtremes::Kept>(d, s);
    else
        return ZKGBlend<Mode>(d, s);
}
