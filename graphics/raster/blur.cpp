// The blur of shadows and glows: three box passes along each axis, whatever the radius.
#include "graphics/raster/blur.h"

#include <vector>

namespace {

constexpr int32_t kLargestSpread = 254;
constexpr uint32_t kFullWeight = 255;
constexpr uint8_t kCovered = 255;
constexpr float kLargestRadius = 1 << 14;
constexpr int64_t kLargestArea = int64_t{1} << 27;

// How a radius is divided along one axis.
struct AxisBlur {
    int32_t spread;
    int32_t radius;
    uint32_t outerWeight; // Of the outermost pixels of the box; less than full when the radius has a fraction.

    AxisBlur(float size, float spreadShare)
        : spread(std::clamp(ZKGFloorToCoordinate(spreadShare * size), 0, std::min(kLargestSpread, int32_t(size))))
    {
        const float rest = size - static_cast<float>(spread);
        radius = static_cast<int32_t>(std::ceil(rest));
        outerWeight = kFullWeight - static_cast<uint32_t>(kFullWeight * (static_cast<float>(radius) - rest) + 0.5f);
    }

    int32_t reach() const { return spread + radius; }

    std::array<int32_t, 3> passRadii() const
    {
        const int32_t first = (radius + 2) / 3;
        const int32_t second = (radius - first + 1) / 2;
        return {first, second, radius - first - second};
    }
};

// The box's sum, and that of the box without its two outermost pixels, are weighed in 24-bit fixed point.
struct BoxWeights {
    uint32_t outer;
    uint32_t inner = 0;

    BoxWeights(int32_t radius, uint32_t outerWeight)
    {
        auto widen = [](uint32_t weight) { return (weight + (weight >> 7)) << 16; };
        outer = widen(outerWeight) / (2 * radius + 1);
        inner = widen(kFullWeight - outerWeight) / (2 * radius - 1);
    }
};

// Passes alternate between two buffers, which are kept from one blur to the next.
class Blurrer {
public:
    ZKGBitmap blur(ZKGBitmap image, const AxisBlur& x, const AxisBlur& y)
    {
        if (x.spread != 0 || y.spread != 0)
            image = dilate(image, x.spread, y.spread);
        // Each pass works down the columns, a whole row at a time, which the compiler turns into vector code.
        if (x.radius != 0)
            image = transpose(blurColumns(transpose(image), x));
        image = blurColumns(image, y);
        return isInBuffer(image) ? image : transpose(transpose(image));
    }

private:
    bool isInBuffer(const ZKGBitmap& image) const { return image.pixels == m_buffers[m_current].data(); }

    ZKGBitmap nextImage(int32_t width, int32_t height)
    {
        m_current ^= 1;
        std::vector<uint8_t>& buffer = m_buffers[m_current];
        buffer.resize(std::max(buffer.size(), size_t(width) * height));
        return {ZKGRasterFormat::Alpha, width, height, size_t(width), buffer.data()};
    }

    ZKGBitmap transpose(const ZKGBitmap& source)
    {
        // Working in strips keeps the rows being read in the cache.
        constexpr int32_t kStrip = 16;
        const ZKGBitmap result = nextImage(source.height, source.width);
        for (int32_t top = 0; top < source.height; top += kStrip) {
            const int32_t bottom = std::min(top + kStrip, source.height);
            for (int32_t x = 0; x < source.width; ++x) {
                uint8_t* row = result.bytes(x);
                const uint8_t* column = source.pixels + x;
                for (size_t y = top, stride = source.stride; y < size_t(bottom); ++y)
                    row[y] = column[y * stride];
            }
        }
        return result;
    }

    ZKGBitmap blurColumns(ZKGBitmap image, const AxisBlur& axis)
    {
        for (int32_t radius : axis.passRadii()) {
            if (radius != 0)
                image = boxPass(image, radius, BoxWeights(radius, axis.outerWeight));
        }
        return image;
    }

    ZKGBitmap boxPass(const ZKGBitmap& source, int32_t radius, BoxWeights weights)
    {
        const int32_t width = source.width;
        const ZKGBitmap result = nextImage(width, source.height + 2 * radius);
        m_sums.assign(width, 0);
        m_row.assign(width, 0);
        auto rowAt = [&](int32_t y) { return y >= 0 && y < source.height ? source.bytes(y) : m_row.data(); };

        uint32_t* sums = m_sums.data();
        for (int32_t y = 0; y < result.height; ++y) {
            const uint8_t* entering = rowAt(y);
            const uint8_t* leaving = rowAt(y - 2 * radius);
            uint8_t* __restrict out = result.bytes(y);
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t inner = sums[x] - leaving[x];
                out[x] = static_cast<uint8_t>(((sums[x] + entering[x]) * weights.outer + inner * weights.inner) >> 24);
                sums[x] = inner + entering[x];
            }
        }
        return result;
    }

    // Covers the pixels strictly inside an ellipse around any pixel that is not 0. Each pixel's distance to the nearest
    // such pixel of its row tells how far up and down the ellipse reaches there.
    ZKGBitmap dilate(const ZKGBitmap& source, int32_t radiusX, int32_t radiusY)
    {
        const ZKGBitmap result = nextImage(source.width + 2 * radiusX, source.height + 2 * radiusY);
        const std::array<uint8_t, 256> reach = ellipseReach(std::max(radiusX, 1), std::max(radiusY, 1));
        std::fill_n(result.pixels, result.stride * result.height, 0);
        for (int32_t y = 0; y < source.height; ++y) {
            uint8_t* row = result.bytes(y + radiusY);
            std::copy_n(source.bytes(y), source.width, row + radiusX);
            measureDistances(row, result.width);
            std::transform(row, row + result.width, row, [&](uint8_t distance) { return reach[distance]; });
        }

        auto carry = [&](int32_t from, int32_t to) {
            std::transform(result.bytes(from), result.bytes(from) + result.width, result.bytes(to), result.bytes(to),
                           [](uint8_t left, uint8_t own) { return std::max<int>(left - 1, own); });
        };
        for (int32_t y = 1; y < result.height; ++y)
            carry(y - 1, y);
        for (int32_t y = result.height - 1; y > 0; --y)
            carry(y, y - 1);
        std::transform(result.pixels, result.bytes(result.height), result.pixels,
                       [](uint8_t left) { return left > 0 ? kCovered : 0; });
        return result;
    }

    // For each horizontal distance, the number of vertical distances that are inside the ellipse.
    static std::array<uint8_t, 256> ellipseReach(int64_t radiusX, int64_t radiusY)
    {
        std::array<uint8_t, 256> reach = {};
        auto square = [](int64_t value) { return value * value; };
        int64_t rows = radiusY;
        for (int64_t dx = 0; dx < radiusX; ++dx) {
            while (square(dx * radiusY) + square((rows - 1) * radiusX) >= square(radiusX * radiusY))
                --rows;
            reach[dx] = static_cast<uint8_t>(rows);
        }
        return reach;
    }

    static void measureDistances(uint8_t* row, int32_t width)
    {
        constexpr int32_t kFar = 255;
        int32_t distance = kFar;
        for (int32_t x = 0; x < width; ++x) {
            distance = row[x] != 0 ? 0 : std::min(distance + 1, kFar);
            row[x] = static_cast<uint8_t>(distance);
        }
        distance = kFar;
        for (int32_t x = width; x-- > 0;) {
            distance = std::min<int32_t>(distance + 1, row[x]);
            row[x] = static_cast<uint8_t>(distance);
        }
    }

    std::array<std::vector<uint8_t>, 2> m_buffers;
    size_t m_current = 0;
    std::vector<uint32_t> m_sums;
    std::vector<uint8_t> m_row;
};

} // namespace

std::optional<ZKGMask> ZKGBlurMask(const ZKGMask& source, float radiusX, float radiusY, float spread)
{
    static Blurrer blurrer;
    if (!(radiusX >= 0 && radiusX <= kLargestRadius && radiusY >= 0 && radiusY <= kLargestRadius))
        return std::nullopt;

    const AxisBlur x(radiusX, spread);
    const AxisBlur y(radiusY, spread);
    const ZKGBox bounds = source.bounds().grown(x.reach(), y.reach());
    if (source.bounds().isEmpty() || int64_t{bounds.width()} * bounds.height() > kLargestArea)
        return std::nullopt;
    return ZKGMask{blurrer.blur(source.bitmap, x, y), bounds.left, bounds.top};
}
