// Bitmaps at another size, and mirrored in place.
#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Positions are sums of rounded steps, so one meant to be a whole number can fall just short of
// it; from here on it counts as the start of the next piece.
constexpr double kPieceEnd = 0.99999999;
constexpr double kSpanSlack = 1e-8;
constexpr uint32_t kChannelShifts[] = {kZKPixelRedShift, kZKPixelGreenShift, 0, kZKPixelAlphaShift};

// Reads and writes one channel of words that lie `stride` bytes apart.
struct ChannelRun {
    const uint32_t* source;
    uint32_t sourceStride;
    uint32_t* target;
    uint32_t targetStride;
    uint32_t shift;

    double sample(int i) const
    {
        const auto* word =
            reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(source) + size_t(i) * sourceStride);
        return (*word >> shift & 0xFF) / 255.0;
    }

    void store(int j, double value) const
    {
        // ORs the byte in and leaves the other channels alone, so a channel that is not 0
        // beforehand would mix with the new value. Callers keep `value` within 0 to 1; 0.5 becomes
        // 128.
        auto* word = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + size_t(j) * targetStride);
        *word |= (uint32_t(std::trunc(255 * value + 0.5)) & 0xFF) << shift;
    }
};

// One cubic piece of the spline, from sample k to sample k + 1.
struct Piece {
    double a, b, c, d;

    double at(double t) const { return ((d * t + c) * t + b) * t + a; }
    double integral(double t) const { return ((((d / 4) * t + c / 3) * t + b / 2) * t + a) * t; }
};

// The derivatives of the spline through the samples, left in `b`.
void solveDerivatives(const ChannelRun& run, int n, double* a, double* b)
{
    // The slopes solve a tridiagonal system: 2 on the diagonal at both ends, 4 between, 1 beside
    // it. Elimination runs from the last row to the first and leaves the pivots in `a`; the
    // forward pass then replaces each right-hand side in `b` by its slope. Needs n of at least 2.
    // No pivot drops below 1.5, so nothing is divided by 0.
    int last = n - 1;
    a[last] = 2;
    b[last] = 3 * (run.sample(last) - run.sample(last - 1));
    for (int k = last - 1; k >= 1; k--) {
        a[k] = 4 - 1 / a[k + 1];
        b[k] = 3 * (run.sample(k + 1) - run.sample(k - 1)) - b[k + 1] / a[k + 1];
    }
    a[0] = 2 - 1 / a[1];
    b[0] = 3 * (run.sample(1) - run.sample(0)) - b[1] / a[1];
    b[0] = b[0] / a[0];
    for (int k = 0; k < last; k++)
        b[k + 1] = (b[k + 1] - b[k]) / a[k + 1];
}

Piece pieceAt(const ChannelRun& run, const double* derivatives, int k)
{
    // The cubic that meets both samples with the given slopes: at t = 1 the coefficients add up to
    // y1. Reads sample k + 1, so k may be at most n - 2.
    double y0 = run.sample(k);
    double y1 = run.sample(k + 1);
    double d0 = derivatives[k];
    double d1 = derivatives[k + 1];
    return {y0, d0, 3 * (y1 - y0) - 2 * d0 - d1, 2 * (y0 - y1) + d0 + d1};
}

void enlarge(const ChannelRun& run, int n, int m, const double* derivatives)
{
    int last = n - 1;
    // Target j lies at j * last / m: 3 samples to 4 pixels gives 0, 0.5, 1 and 1.5. At 1, t
    // reaches the end of piece 0, and k moves on to piece 1 with t = 0.
    double step = double(last) / m;
    double position = 0;
    int k = 0;
    for (int j = 0; j < m; j++) {
        double t = position - k;
        while (t >= kPieceEnd && k < last - 1)
            t = position - ++k;
        // A spline can overshoot its samples, hence the clamp.
        run.store(j, std::clamp(pieceAt(run, derivatives, k).at(t), 0.0, 1.0));
        position += step;
    }
}

void reduce(const ChannelRun& run, int n, int m, const double* derivatives)
{
    int pieces = n - 1;
    // Each target is the mean of the curve over `span` pieces, at least 1 because n > m. With 4
    // samples to 2 pixels the span is 1.5: pixel 0 takes piece 0 and half of piece 1, pixel 1 the
    // other half and piece 2.
    double span = double(pieces) / m;
    int k = 0;
    double start = 0; // Where the next span starts in piece k.
    for (int j = 0; j < m; j++) {
        double remaining = span;
        double sum = 0;
        if (k < pieces) {
            Piece piece = pieceAt(run, derivatives, k);
            bool whole = start < kSpanSlack;
            // The area from `start` to the end of the piece is the whole area less the part that
            // the previous target took.
            sum += whole ? piece.integral(1) : piece.integral(1) - piece.integral(start);
            remaining -= whole ? 1 : 1 - start;
            k++;
        }
        while (k < pieces && remaining - 1 > -kSpanSlack) {
            sum += pieceAt(run, derivatives, k++).integral(1);
            remaining -= 1;
        }
        start = 0;
        // The head of a piece that the next target finishes; k stays on it, and `start` records
        // how far it is used up.
        if (remaining > kSpanSlack && k < pieces) {
            sum += pieceAt(run, derivatives, k).integral(remaining);
            start = remaining;
        }
        run.store(j, std::clamp(sum / span, 0.0, 1.0));
    }
}

void resampleNearest(const ZKImageBitmap& source, ZKImageBitmap& target)
{
    // Steps in 16.16 fixed point, rounded down: 10 columns to 4 gives 2.5, so columns 0, 2, 5 and
    // 7 are taken.
    uint32_t stepX = uint32_t((uint64_t(source.width) << 16) / std::max<uint32_t>(target.width, 1));
    uint32_t stepY = uint32_t((uint64_t(source.height) << 16) / std::max<uint32_t>(target.height, 1));
    uint32_t y = 0;
    for (uint32_t row = 0; row < target.height; row++, y += stepY) {
        const uint32_t* from = source.row(std::min(y >> 16, source.height - 1));
        uint32_t* to = target.row(row);
        uint32_t x = 0;
        for (uint32_t column = 0; column < target.width; column++, x += stepX)
            to[column] = from[std::min(x >> 16, source.width - 1)];
    }
}

uint32_t blend(uint32_t p, uint32_t q, uint32_t weight)
{
    uint32_t result = 0;
    for (uint32_t shift : kChannelShifts)
        result |= ZKDivideBy255((p >> shift & 0xFF) * (255 - weight) + (q >> shift & 0xFF) * weight) << shift;
    return result;
}

void resampleBilinear(const ZKImageBitmap& source, ZKImageBitmap& target)
{
    constexpr uint32_t kFraction = 256;
    for (uint32_t row = 0; row < target.height; row++) {
        // Positions in 1/256 of a source pixel. Going from 2 rows to 4, row 1 falls at 128,
        // halfway between source rows 0 and 1; row 3, at 384, has no row below it, so it blends
        // row 1 with itself.
        uint64_t fy = uint64_t(row) * source.height * kFraction / target.height;
        uint32_t y0 = uint32_t(fy / kFraction);
        uint32_t y1 = std::min(y0 + 1, source.height - 1);
        uint32_t wy = uint32_t(fy % kFraction) * 255 / (kFraction - 1);
        for (uint32_t column = 0; column < target.width; column++) {
            uint64_t fx = uint64_t(column) * source.width * kFraction / target.width;
            uint32_t x0 = uint32_t(fx / kFraction);
            uint32_t x1 = std::min(x0 + 1, source.width - 1);
            uint32_t wx = uint32_t(fx % kFraction) * 255 / (kFraction - 1);
            uint32_t top = blend(source.row(y0)[x0], source.row(y0)[x1], wx);
            uint32_t bottom = blend(source.row(y1)[x0], source.row(y1)[x1], wx);
            target.row(row)[column] = blend(top, bottom, wy);
        }
    }
}

bool resampleSpline(const ZKImageBitmap& source, ZKImageBitmap& target)
{
    // Holds the result of the row pass, so it has the new width and the old height. Both bitmaps
    // start cleared because the samples are ORed in.
    ZKImageBitmapPtr middle;
    if (!ZKImageBitmapCreateCleared(target.width, source.height, middle))
        return false;
    ZKImageBitmapClear(target);
    // Sized for the longer source side, since n is the width in the first pass and the height in
    // the second.
    std::vector<double> a(std::max(source.width, source.height));
    std::vector<double> b(a.size());
    for (uint32_t y = 0; y < source.height; y++)
        for (uint32_t shift : kChannelShifts)
            ZKImageResampleChannel(source.row(y), int(source.width), 4, middle->row(y), int(target.width), 4, shift,
                                   a.data(), b.data());
    for (uint32_t x = 0; x < target.width; x++)
        for (uint32_t shift : kChannelShifts)
            ZKImageResampleChannel(middle->row(0) + x, int(source.height), middle->stride, target.row(0) + x,
                                   int(target.height), target.stride, shift, a.data(), b.data());
    return true;
}

} // namespace

void ZKImageResampleChannel(const uint32_t* source, int n, uint32_t sourceStride, uint32_t* target, int m,
                            uint32_t targetStride, uint32_t shift, double* a, double* b)
{
    ChannelRun run{source, sourceStride, target, targetStride, shift};
    if (n <= 0 || m <= 0)
        return;
    if (n == m || n == 1) {
        for (int j = 0; j < m; j++)
            run.store(j, run.sample(n == 1 ? 0 : j));
    } else if (m == 1) {
        // Has to be caught before the two-sample case, which divides by m - 1.
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += run.sample(i);
        run.store(0, sum / n);
    } else if (n == 2) {
        double first = run.sample(0);
        double last = run.sample(1);
        for (int j = 0; j < m; j++)
            run.store(j, first + j * (last - first) / (m - 1));
    } else {
        solveDerivatives(run, n, a, b);
        if (n < m)
            enlarge(run, n, m, b);
        else
            reduce(run, n, m, b);
    }
}

bool ZKImageBitmapResample(const ZKImageBitmap& source, uint32_t width, uint32_t height, ZKResampleQuality quality,
                           ZKImageBitmapPtr& result)
{
    ZKImageBitmapPtr made;
    if (!ZKImageBitmapCreate(width, height, made))
        return false;
    bool smooth = quality == ZKResampleQuality::Bilinear || quality == ZKResampleQuality::Spline;
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0)
        ZKImageBitmapClear(*made);
    else if (quality == ZKResampleQuality::Spline) {
        if (!resampleSpline(source, *made))
            return false;
    } else if (quality == ZKResampleQuality::Bilinear)
        resampleBilinear(source, *made);
    else
        resampleNearest(source, *made);
    made->hasTransparency = source.hasTransparency;
    // Blending opaque with transparent pixels can yield alphas in between; the nearest method only
    // copies pixels, so it takes over the source's flag.
    made->hasAlpha = smooth ? source.hasTransparency : source.hasAlpha;
    result = std::move(made);
    return true;
}

void ZKImageBitmapFlipInPlace(ZKImageBitmap* bitmap, bool horizontal, bool vertical)
{
    if (!bitmap)
        return;
    if (horizontal)
        for (uint32_t y = 0; y < bitmap->height; y++)
            std::reverse(bitmap->row(y), bitmap->row(y) + bitmap->width);
    // Half the height is enough: of 5 rows, 0 swaps with 4 and 1 with 3. Going all the way would
    // undo the swaps.
    if (vertical)
        for (uint32_t y = 0; y < bitmap->height / 2; y++)
            std::swap_ranges(bitmap->row(y), bitmap->row(y) + bitmap->width, bitmap->row(bitmap->height - 1 - y));
}
