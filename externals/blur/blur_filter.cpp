// The separable blur and the fading mask of the blur external.
#include "externals/blur/blur_filter.h"

#include "externals/support/vx_owned.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// The colour channels of a pixel; byte 0 is not read and is written as 0.
constexpr size_t kFirstChannel = 1;
constexpr size_t kChannels = 3;
constexpr uint8_t kOpaque = 255;

// A zeroed buffer that may fail to be made: the program is built without exceptions, and a picture may be larger than
// what memory holds twice.
template <typename T>
class Buffer {
public:
    explicit Buffer(size_t count) : m_items(static_cast<T*>(calloc(count ? count : 1, sizeof(T)))), m_count(count) {}
    explicit operator bool() const { return m_items != nullptr; }
    T* data() const { return m_items.get(); }
    size_t size() const { return m_count; }
    void clear() const { std::fill_n(m_items.get(), m_count, T{}); }

private:
    VXMalloced<T[]> m_items;
    size_t m_count;
};

// The weights and their sum. The sums of a pass are 64-bit, so that a radius of 248 still averages exactly.
struct Kernel {
    std::vector<uint64_t> weights;
    uint64_t divisor = 0;
    size_t radius() const { return weights.size() / 2; }
};

// w[c] = w[2r - c] = c² + 1 below the centre, and r² at it.
Kernel kernelFor(int32_t radius)
{
    Kernel kernel;
    kernel.weights.resize(2 * static_cast<size_t>(radius) + 1);
    for (int32_t c = 0; c <= 2 * radius; ++c) {
        const uint64_t side = uint64_t(c < radius ? c : 2 * radius - c);
        const uint64_t weight = c == radius ? uint64_t(radius) * uint64_t(radius) : side * side + 1;
        kernel.weights[static_cast<size_t>(c)] = weight;
        kernel.divisor += weight;
    }
    return kernel;
}

void storeSums(const Buffer<uint64_t>& sums, uint64_t divisor, uint8_t* row, size_t width)
{
    for (size_t x = 0; x < width; ++x) {
        uint8_t* pixel = row + x * kBlurPixelBytes;
        pixel[0] = 0;
        for (size_t k = 0; k < kChannels; ++k)
            pixel[kFirstChannel + k] = static_cast<uint8_t>(sums.data()[x * kChannels + k] / divisor);
    }
}

// Across one row: its channels are copied once into a line padded with the edge pixels, over which each tap is one
// contiguous sweep.
void blurRow(const uint8_t* source, uint8_t* target, size_t width, const Kernel& kernel, const Buffer<uint8_t>& padded,
             const Buffer<uint64_t>& sums)
{
    const size_t radius = kernel.radius();
    for (size_t i = 0; i < width + 2 * radius; ++i) {
        const size_t clamped = std::min(i < radius ? 0 : i - radius, width - 1);
        std::copy_n(source + clamped * kBlurPixelBytes + kFirstChannel, kChannels, padded.data() + i * kChannels);
    }
    sums.clear();
    for (size_t c = 0; c < kernel.weights.size(); ++c) {
        const uint8_t* tap = padded.data() + c * kChannels;
        for (size_t k = 0; k < width * kChannels; ++k)
            sums.data()[k] += kernel.weights[c] * tap[k];
    }
    storeSums(sums, kernel.divisor, target, width);
}

// Down the columns: each output row accumulates whole input rows, the rows above and below the picture being its
// first and last, so no tap strides through memory.
void blurColumns(const uint8_t* source, uint8_t* target, size_t width, size_t height, const Kernel& kernel,
                 const Buffer<uint64_t>& sums)
{
    const size_t radius = kernel.radius();
    const size_t rowBytes = width * kBlurPixelBytes;
    for (size_t y = 0; y < height; ++y) {
        sums.clear();
        for (size_t c = 0; c < kernel.weights.size(); ++c) {
            const size_t from = std::min(y + c < radius ? 0 : y + c - radius, height - 1);
            const uint8_t* row = source + from * rowBytes;
            for (size_t x = 0; x < width; ++x) {
                for (size_t k = 0; k < kChannels; ++k)
                    sums.data()[x * kChannels + k] += kernel.weights[c] * row[x * kBlurPixelBytes + kFirstChannel + k];
            }
        }
        storeSums(sums, kernel.divisor, target + y * rowBytes, width);
    }
}

double cornerOpacity(double g, double dx, double dy)
{
    return std::max(0.0, (g - std::sqrt(dx * dx + dy * dy)) / g);
}

// The opacity of the pixel at row v and column u, both from 1; the first case that applies decides. The top-left
// corner's distances carry an extra 1 that the other corners' do not; pictures made so far depend on it.
double opacityAt(double u, double v, double w, double h, double g, BlurEdges e)
{
    const bool top = e.top && v <= g;
    const bool bottom = e.bottom && v > h - g;
    const bool left = e.left && u <= g;
    const bool right = e.right && u > w - g;
    if (top && left)
        return cornerOpacity(g, g - u - 1, g - v - 1);
    if (top && right)
        return cornerOpacity(g, g - (w - u), g - v);
    if (top)
        return v / g;
    if (bottom && left)
        return cornerOpacity(g, g - u, g - (h - v));
    if (bottom && right)
        return cornerOpacity(g, g - (w - u), g - (h - v));
    if (bottom)
        return (h - v) / g;
    if (left)
        return u / g;
    if (right)
        return (w - u) / g;
    return 1;
}

} // namespace

std::optional<size_t> BlurDataSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels > std::numeric_limits<size_t>::max() / kBlurPixelBytes)
        return std::nullopt;
    return static_cast<size_t>(pixels * kBlurPixelBytes);
}

std::optional<BlurBytes> BlurPixels(std::span<const uint8_t> pixels, int32_t width, int32_t height, int32_t radius)
{
    if (BlurDataSize(width, height) != pixels.size())
        return std::nullopt;
    const Kernel kernel = kernelFor(std::clamp(radius, kBlurMinRadius, kBlurMaxRadius));
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    const Buffer<uint8_t> across(pixels.size());
    const Buffer<uint8_t> padded((w + 2 * kernel.radius()) * kChannels);
    const Buffer<uint64_t> sums(w * kChannels);
    BlurBytes output;
    if (!across || !padded || !sums)
        return std::nullopt;
    output.resize(pixels.size());
    for (size_t y = 0; y < h; ++y) {
        const size_t offset = y * w * kBlurPixelBytes;
        blurRow(pixels.data() + offset, across.data() + offset, w, kernel, padded, sums);
    }
    blurColumns(across.data(), output.data(), w, h, kernel, sums);
    return output;
}

std::optional<BlurBytes> BlurMask(int32_t width, int32_t height, int32_t fade, BlurEdges edges)
{
    const std::optional<size_t> size = BlurDataSize(width, height);
    if (!size)
        return std::nullopt;
    BlurBytes mask(*size / kBlurPixelBytes);
    if (fade <= 0) {
        std::fill(mask.begin(), mask.end(), kOpaque);
        return mask;
    }
    uint8_t* byte = mask.data();
    for (int32_t v = 1; v <= height; ++v) {
        for (int32_t u = 1; u <= width; ++u)
            *byte++ = static_cast<uint8_t>(opacityAt(u, v, width, height, fade, edges) * kOpaque);
    }
    return mask;
}
