// The blur of the blur external: a separable blur of four-byte pixels whose first byte is unused, and the alpha mask
// whose edges fade out for a soft-edged picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

constexpr int32_t kBlurMinRadius = 1;
constexpr int32_t kBlurMaxRadius = 248;
constexpr size_t kBlurPixelBytes = 4;

using BlurBytes = std::vector<uint8_t>;

// The edges of the mask that fade.
struct BlurEdges {
    bool left = true;
    bool top = true;
    bool right = true;
    bool bottom = true;
};

// The count of bytes that width × height pixels take, or nothing when a side is not positive or the count overflows.
std::optional<size_t> BlurDataSize(int32_t width, int32_t height);

// Blurs the pixels with the radius, clamped to 1 .. 248; the pixels are width × height × 4 bytes. The first byte of
// each pixel comes out 0. Nothing when the pixels are not width × height × 4 bytes or the working buffers cannot be
// allocated.
std::optional<BlurBytes> BlurPixels(std::span<const uint8_t> pixels, int32_t width, int32_t height, int32_t radius);

// One opacity byte for each pixel, fading over `fade` pixels (already limited to half of each side) at the edges
// chosen. Nothing when a side is not positive.
std::optional<BlurBytes> BlurMask(int32_t width, int32_t height, int32_t fade, BlurEdges edges);
