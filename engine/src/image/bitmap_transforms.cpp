// Turning bitmaps through any angle, and making a bitmap fit for a cursor.
#include "image/bitmap_transforms.h"

#include "image/quantize.h"
#include "image/resample.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Turns bitmaps in two stages and fits cursor images to a display's limits. ZKImageBitmapRotate
// first takes out whole quarter turns by moving pixels exactly, then leaves the rest to
// rotateFreely, which walks the output and asks a sampler for the colour at each source position.
// The nearest and bilinear samplers differ only in how they answer. Cursor preparation works on
// the caller's own bitmap and hot spot: it shrinks, then dithers alpha, then reduces colours.
constexpr double kDegreesPerHalfTurn = 180;
constexpr int32_t kFixedOne = 256; // Source positions are in 1/256 pixels.

double radians(double degrees)
{
    return degrees * std::numbers::pi / kDegreesPerHalfTurn;
}

// Blends each of the four channels, alpha included, by itself. The two weights add up to 255, so
// no channel spills into the next: 0 and 255 at weight 64 give 255 * 64 / 255 = 64.
uint32_t blendPixels(uint32_t p, uint32_t q, uint32_t weight)
{
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
        result |= ZKDivideBy255((p >> shift & 0xFF) * (255 - weight) + (q >> shift & 0xFF) * weight) << shift;
    return result;
}

// Walks the output of a free rotation with the source position of each pixel in 8.8 fixed point.
template <typename Sample>
bool rotateFreely(const ZKImageBitmap& source, ZKImageBitmapPtr& result, double angle, Sample sample)
{
    if (angle == 0)
        return ZKImageBitmapCopy(&source, result);
    int32_t width = 0;
    int32_t height = 0;
    ZKImageRotatedBounds(source.width, source.height, int32_t(angle), width, height);
    auto outWidth = uint16_t(width);
    auto outHeight = uint16_t(height);
    ZKImageBitmapPtr made;
    if (!ZKImageBitmapCreate(outWidth, outHeight, made))
        return false;
    double theta = radians(angle);
    auto c = int32_t(kFixedOne * std::cos(theta));
    auto s = int32_t(kFixedOne * std::sin(theta));
    int32_t halfW = outWidth / 2;
    int32_t halfH = outHeight / 2;
    // In 1/256 pixels half the source is 128 * size; stepping back from there by half the output
    // lays the two centres on each other. A 10 by 10 source at 45 degrees has c = s = 181 and a 15
    // by 15 output: the walk starts at (1280, -1254), above the source, and output pixel (7, 7)
    // lands on (1280, 1280), the middle.
    int32_t rowX = 128 * int32_t(source.width) - c * halfW + s * halfH;
    int32_t rowY = 128 * int32_t(source.height) - s * halfW - c * halfH;
    for (uint32_t y = 0; y < outHeight; y++, rowX -= s, rowY += c) {
        uint32_t* row = made->row(y);
        int32_t sx = rowX;
        int32_t sy = rowY;
        for (uint32_t x = 0; x < outWidth; x++, sx += c, sy += s)
            row[x] = sample(sx, sy);
    }
    // Set without looking at the pixels, because the background and blends with it may bring in
    // any alpha.
    made->hasTransparency = true;
    made->hasAlpha = true;
    result = std::move(made);
    return true;
}

// The source turned by a whole number of quarter turns.
bool turnQuarters(const ZKImageBitmap& source, int quarters, ZKImageBitmapPtr& turned)
{
    uint32_t w = source.width;
    uint32_t h = source.height;
    // quarters must be 1, 2 or 3: a 0 would reach the default branch, which writes sideways, with
    // a bitmap of unturned size.
    bool sideways = quarters % 2 == 1;
    if (!ZKImageBitmapCreate(sideways ? h : w, sideways ? w : h, turned))
        return false;
    for (uint32_t y = 0; y < h; y++) {
        const uint32_t* row = source.row(y);
        for (uint32_t x = 0; x < w; x++) {
            switch (quarters) {
            case 1:
                // In a source 3 wide and 2 high, (0, 0) goes to row 2, column 0: the top left
                // corner becomes the bottom left.
                turned->row(w - 1 - x)[y] = row[x];
                break;
            case 2:
                turned->row(h - 1 - y)[w - 1 - x] = row[x];
                break;
            default:
                turned->row(x)[h - 1 - y] = row[x];
                break;
            }
        }
    }
    turned->hasTransparency = source.hasTransparency;
    turned->hasAlpha = source.hasAlpha;
    return true;
}

bool reduceToTwoColors(ZKImageBitmapPtr& bitmap, bool blackAndWhite)
{
    std::vector<ZKColor> palette = {kZKColorBlack, kZKColorWhite};
    if (!blackAndWhite && !ZKImagePaletteCreateOptimal(*bitmap, 2, palette))
        return false;
    ZKImageIndexedBitmapPtr indexed;
    ZKImageBitmapPtr expanded;
    if (!ZKImageBitmapQuantize(*bitmap, palette.data(), 2, ZKDithering::On, ZKTransparentEntry::Added, indexed) ||
        !ZKImageIndexedBitmapToBitmap(*indexed, expanded))
        return false;
    // The caller's bitmap is replaced only now, so a failure above leaves it as it was.
    bitmap = std::move(expanded);
    return true;
}

} // namespace

void ZKImageRotatedBounds(uint32_t width, uint32_t height, int32_t angle, int32_t& rotatedWidth, int32_t& rotatedHeight)
{
    double theta = radians(angle);
    // Absolute values make the formula hold in every quadrant. 100 by 50 at 30 degrees needs 111.6
    // by 93.3, which rounds up to 112 by 94.
    double sine = std::fabs(std::sin(theta));
    double cosine = std::fabs(std::cos(theta));
    rotatedWidth = int32_t(std::ceil(height * sine + width * cosine));
    rotatedHeight = int32_t(std::ceil(height * cosine + width * sine));
}

namespace {

bool ZKImageBitmapRotateNearest(const ZKImageBitmap& source, uint32_t background, ZKImageBitmapPtr& result,
                                double angle)
{
    return rotateFreely(source, result, angle, [&](int32_t sx, int32_t sy) {
        bool inside = sx >= 0 && sy >= 0 && (sx >> 8) < int32_t(source.width) && (sy >> 8) < int32_t(source.height);
        return inside ? source.row(uint32_t(sy >> 8))[sx >> 8] : background;
    });
}

bool ZKImageBitmapRotateBilinear(const ZKImageBitmap& source, uint32_t background, ZKImageBitmapPtr& result,
                                 double angle)
{
    auto w = int32_t(source.width);
    auto h = int32_t(source.height);
    auto at = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h ? source.row(uint32_t(y))[x] : background;
    };
    return rotateFreely(source, result, angle, [&](int32_t sx, int32_t sy) {
        // The shift rounds down for negative positions too, so the low bits are always the
        // distance from column g: -64 becomes column -1 with weight 192 for column 0.
        int32_t g = sx >> 8;
        int32_t k = sy >> 8;
        uint32_t fx = uint32_t(sx & 255);
        uint32_t fy = uint32_t(sy & 255);
        // -1 passes because the right or lower neighbour may still lie in the source, which lets
        // the edges fade into the background.
        if (g < -1 || k < -1 || g >= w || k >= h)
            return background;
        uint32_t topLeft = at(g, k), topRight = at(g + 1, k), bottomLeft = at(g, k + 1), bottomRight = at(g + 1, k + 1);
        auto columnsFirst = [&] {
            return blendPixels(blendPixels(topLeft, bottomLeft, fy), blendPixels(topRight, bottomRight, fy), fx);
        };
        auto rowsFirst = [&] {
            return blendPixels(blendPixels(topLeft, topRight, fx), blendPixels(bottomLeft, bottomRight, fx), fy);
        };
        // Both orders blend the same four pixels, but each blend ends in whole channel values, so
        // the order can change the lowest bits. Corners go by columns, as the tests on g come
        // first.
        if (g == -1)
            return columnsFirst();
        if (k == -1)
            return rowsFirst();
        if (g == w - 1)
            return columnsFirst();
        if (k == h - 1)
            return rowsFirst();
        return columnsFirst();
    });
}

} // namespace

bool ZKImageBitmapRotate(const ZKImageBitmap& source, bool bilinear, uint32_t background, ZKImageBitmapPtr& result,
                         double angle)
{
    // 100 degrees become one quarter turn and 10 degrees left over; a leftover lies above -45 and
    // is at most 45. Angles up to 45 or above 315 keep quarters at 0 and are turned freely as they
    // stand.
    int quarters = angle > 45 && angle <= 135    ? 1
                   : angle > 135 && angle <= 225 ? 2
                   : angle > 225 && angle <= 315 ? 3
                                                 : 0;
    ZKImageBitmapPtr turned;
    if (quarters && !turnQuarters(source, quarters, turned))
        return false;
    angle -= 90 * quarters;
    const ZKImageBitmap& from = turned ? *turned : source;
    if (angle == 0) {
        if (turned) {
            result = std::move(turned);
            return true;
        }
        return ZKImageBitmapCopy(&source, result);
    }
    return bilinear ? ZKImageBitmapRotateBilinear(from, background, result, angle)
                    : ZKImageBitmapRotateNearest(from, background, result, angle);
}

bool ZKImageBitmapPrepareCursor(ZKImageBitmapPtr& bitmap, int32_t& hotX, int32_t& hotY,
                                const ZKCursorAbilities& abilities)
{
    auto largest = int32_t(std::max(bitmap->width, bitmap->height));
    int32_t limit = abilities.maximumSize;
    // Shrinking comes before dithering, since scaling a dithered picture would spoil its pattern.
    // Multiplying before dividing keeps the ratio in whole numbers: with a limit of 32, 64 by 48
    // becomes 32 by 24 and a hot spot at 10 moves to 5.
    if (limit < largest) {
        ZKImageBitmapPtr smaller;
        if (!ZKImageBitmapResample(*bitmap, uint32_t(int32_t(bitmap->width) * limit / largest),
                                   uint32_t(int32_t(bitmap->height) * limit / largest),
                                   ZKResampleQuality::NearestForCursors, smaller))
            return false;
        bitmap = std::move(smaller);
        hotX = hotX * limit / largest;
        hotY = hotY * limit / largest;
    }
    bool hasAlpha = false;
    if (ZKImageBitmapGetTransparency(bitmap.get(), hasAlpha) && hasAlpha && !abilities.alpha &&
        !ZKImageBitmapDitherAlpha(*bitmap))
        return false;
    return abilities.color || reduceToTwoColors(bitmap, abilities.blackAndWhiteOnly);
}
