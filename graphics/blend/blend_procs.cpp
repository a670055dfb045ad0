// The blend modes that treat a colour as a whole, by the W3C compositing formulas.
#include "graphics/blend/blend_procs.h"

#include <array>

namespace {

// Unpremultiplied, from 0 to 1.
using Color = std::array<float, 3>;

// Undoes the premultiplication, so the alpha must not be 0; ZKGBlendNonSeparable returns early for
// such pixels. A red of 64 under an alpha of 128 gives 0.5, and the cap at 1 holds a channel that
// exceeds its alpha.
Color colorOf(uint32_t pixel)
{
    const auto alpha = static_cast<float>(ZKGPixelAlpha(pixel));
    auto channel = [alpha](uint32_t value) { return std::min(1.0f, static_cast<float>(value) / alpha); };
    return {channel(ZKGPixelRed(pixel)), channel(ZKGPixelGreen(pixel)), channel(ZKGPixelBlue(pixel))};
}

float lowest(const Color& color)
{
    return std::min({color[0], color[1], color[2]});
}

float highest(const Color& color)
{
    return std::max({color[0], color[1], color[2]});
}

float luminosity(const Color& color)
{
    return 0.3f * color[0] + 0.59f * color[1] + 0.11f * color[2];
}

// The luminosity weights add up to 1, so adding one shift to all three channels moves the
// luminosity by just that shift. Pure red (0.3) taken to 0.5 becomes (1.2, 0.2, 0.2), and a keep
// of 0.5 / 0.7 then draws it in to about (1, 0.29, 0.29), still at 0.5.
Color withLuminosityOf(Color color, const Color& model)
{
    const float target = luminosity(model);
    const float shift = target - luminosity(color);
    const float low = lowest(color) + shift;
    const float high = highest(color) + shift;

    // A colour pushed out of range is drawn towards the grey of the same luminosity.
    float keep = 1;
    if (low < 0)
        keep = target / (target - low);
    else if (high > 1 && high > target)
        keep = (1 - target) / (high - target);
    for (float& channel : color)
        channel = target + (channel + shift - target) * keep;
    return color;
}

// Stretches the channels so that the lowest becomes 0 and the highest the model's range: (0.2,
// 0.4, 0.6) with a range of 0.8 gives (0, 0.4, 0.8). A grey has no range to divide by and becomes
// black. The luminosity is lost here, so blend() sets it again afterwards.
Color withSaturationOf(Color color, const Color& model)
{
    const float low = lowest(color);
    const float range = highest(color) - low;
    for (float& channel : color)
        channel = range > 0 ? (channel - low) * (highest(model) - lowest(model)) / range : 0;
    return color;
}

Color blend(ZKGBlendMode mode, const Color& destination, const Color& source)
{
    switch (mode) {
    case ZKGBlendMode::Hue:
        return withLuminosityOf(withSaturationOf(source, destination), destination);
    case ZKGBlendMode::Saturation:
        return withLuminosityOf(withSaturationOf(destination, source), destination);
    case ZKGBlendMode::Color:
        return withLuminosityOf(source, destination);
    default:
        return withLuminosityOf(destination, source);
    }
}

} // namespace

uint32_t ZKGBlendNonSeparable(ZKGBlendMode mode, uint32_t destination, uint32_t source)
{
    const uint32_t sa = ZKGPixelAlpha(source);
    const uint32_t da = ZKGPixelAlpha(destination);
    if (sa == 0)
        return destination;
    if (da == 0)
        return source;

    // The blended colour counts only where both pixels are present, so it is premultiplied by the
    // product of the alphas. The mix below adds what each pixel shows where the other is absent.
    const Color color = blend(mode, colorOf(destination), colorOf(source));
    const uint32_t overlap = ZKGDivideBy255(sa * da);
    auto channel = [&](size_t index) {
        return static_cast<uint32_t>(std::lrint(std::clamp(color[index], 0.0f, 1.0f) * static_cast<float>(overlap)));
    };
    return ZKGPixelPack(overlap, channel(0), channel(1), channel(2)) +
           ZKGPixelMix(source, kZKGChannelMax - da, destination, kZKGChannelMax - sa);
}
