// Arithmetic on 32-bit ARGB pixels. Two channels share one multiplication, in the lanes at bits 0 and 16 of a word.
#pragma once

#include <cstdint>

constexpr uint32_t kZKGChannelMax = 0xFF;
constexpr uint32_t kZKGAlphaMask = 0xFF000000;
constexpr uint32_t kZKGColorMask = 0x00FFFFFF;
constexpr uint32_t kZKGLaneMask = 0x00FF00FF;

constexpr uint32_t ZKGPixelAlpha(uint32_t pixel)
{
    return pixel >> 24;
}

constexpr uint32_t ZKGPixelRed(uint32_t pixel)
{
    return (pixel >> 16) & kZKGChannelMax;
}

constexpr uint32_t ZKGPixelGreen(uint32_t pixel)
{
    return (pixel >> 8) & kZKGChannelMax;
}

constexpr uint32_t ZKGPixelBlue(uint32_t pixel)
{
    return pixel & kZKGChannelMax;
}

constexpr uint32_t ZKGPixelPack(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// The nearest integer to value / 255; exact up to 255 * 255.
constexpr uint32_t ZKGDivideBy255(uint32_t value)
{
    value += 0x80;
    return (value + (value >> 8)) >> 8;
}

constexpr uint32_t ZKGDivideLanesBy255(uint32_t lanes)
{
    lanes += 0x00800080;
    return ((lanes + ((lanes >> 8) & kZKGLaneMask)) >> 8) & kZKGLaneMask;
}

// Multiplies all four channels by factor / 255.
constexpr uint32_t ZKGPixelScale(uint32_t pixel, uint32_t factor)
{
    return ZKGDivideLanesBy255((pixel & kZKGLaneMask) * factor) |
           ZKGDivideLanesBy255(((pixel >> 8) & kZKGLaneMask) * factor) << 8;
}

// (first * firstFactor + second * secondFactor) / 255 in all four channels, rounded once.
constexpr uint32_t ZKGPixelMix(uint32_t first, uint32_t firstFactor, uint32_t second, uint32_t secondFactor)
{
    uint32_t low = (first & kZKGLaneMask) * firstFactor + (second & kZKGLaneMask) * secondFactor;
    uint32_t high = ((first >> 8) & kZKGLaneMask) * firstFactor + ((second >> 8) & kZKGLaneMask) * secondFactor;
    return ZKGDivideLanesBy255(low) | ZKGDivideLanesBy255(high) << 8;
}

// `from` at a weight of 0, and `to` at 255.
constexpr uint32_t ZKGPixelInterpolate(uint32_t from, uint32_t to, uint32_t weight)
{
    return ZKGPixelMix(from, kZKGChannelMax - weight, to, weight);
}

constexpr uint32_t ZKGPixelSourceOver(uint32_t destination, uint32_t source)
{
    return source + ZKGPixelScale(destination, kZKGChannelMax - ZKGPixelAlpha(source));
}

constexpr uint32_t ZKGPixelPremultiply(uint32_t pixel)
{
    return ZKGPixelScale(pixel | kZKGAlphaMask, ZKGPixelAlpha(pixel));
}

// Rounds down, and keeps each channel to 8 bits. Opaque and transparent pixels stay as they are.
constexpr uint32_t ZKGPixelUnpremultiply(uint32_t pixel)
{
    uint32_t alpha = ZKGPixelAlpha(pixel);
    if (alpha == 0 || alpha == kZKGChannelMax)
        return pixel;
    auto divide = [alpha](uint32_t channel) { return (channel * kZKGChannelMax / alpha) & kZKGChannelMax; };
    return ZKGPixelPack(alpha, divide(ZKGPixelRed(pixel)), divide(ZKGPixelGreen(pixel)), divide(ZKGPixelBlue(pixel)));
}
