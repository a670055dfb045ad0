// The raster kit's own geometry: boxes of pixels given by their edges, and matrices in double precision, with which
// moving a picture by whole pixels changes nothing else about it.
#pragma once

#include "graphics/geometry/plane_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// Pixel coordinates are kept within this, so that the sum or difference of two cannot overflow.
constexpr int32_t kZKGCoordinateLimit = 1 << 29;

// Rounds down. NaN gives the lowest coordinate.
inline int32_t ZKGFloorToCoordinate(double value)
{
    // Written as a negation so that NaN, which fails every ordered comparison, lands here too.
    // Together with the next test it keeps the cast below in range.
    if (!(value > -kZKGCoordinateLimit))
        return -kZKGCoordinateLimit;
    if (value >= kZKGCoordinateLimit)
        return kZKGCoordinateLimit;
    const auto truncated = static_cast<int32_t>(value);
    // The cast cuts towards zero, which is too high for negative fractions. -2.5 is cut to -2, and
    // since -2.5 < -2, one is taken off to give -3; 2.5 simply becomes 2.
    return truncated - (value < truncated);
}

inline int32_t ZKGCeilToCoordinate(double value)
{
    // Negating twice turns floor into ceiling: 2.3 becomes -2.3, then -3, then 3. NaN is handled
    // apart because the negation would turn its lowest coordinate into the highest.
    return std::isnan(value) ? -kZKGCoordinateLimit : -ZKGFloorToCoordinate(-value);
}

inline int32_t ZKGRoundToCoordinate(double value)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Equal edges round alike,
    // so neighbouring boxes neither overlap nor leave a gap.
    return ZKGFloorToCoordinate(value + 0.5);
}

// The divisor is positive.
constexpr int64_t ZKGFloorDivide(int64_t dividend, int64_t divisor)
{
    // C++ division cuts towards zero, so a negative remainder means the quotient is one too high:
    // -7 / 4 is -1 with remainder -3, which gives -2.
    return dividend / divisor - (dividend % divisor < 0);
}

constexpr int64_t ZKGFloorModulo(int64_t dividend, int64_t divisor)
{
    // The result lies from 0 to divisor - 1, also for negative dividends: -7 modulo 4 is -7 + 8 =
    // 1.
    return dividend - ZKGFloorDivide(dividend, divisor) * divisor;
}

// The right and bottom edges are exclusive. No operation tests for emptiness, so edges may cross.
struct ZKGBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    static ZKGBox from(const ZKGIntegerRectangle& rect)
    {
        // The far edges are added up in double, where the sum cannot overflow as integers could,
        // and only then limited.
        return {ZKGFloorToCoordinate(rect.x), ZKGFloorToCoordinate(rect.y),
                ZKGFloorToCoordinate(static_cast<double>(rect.x) + rect.width),
                ZKGFloorToCoordinate(static_cast<double>(rect.y) + rect.height)};
    }

    // Negative when the edges have crossed, so test isEmpty before using it as a count.
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    ZKGBox moved(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    ZKGBox grown(int32_t dx, int32_t dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }

    ZKGBox intersected(const ZKGBox& other) const
    {
        // Boxes that do not meet give crossed edges: 0 to 10 with 20 to 30 gives left 20 and right
        // 10, which isEmpty reports.
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    ZKGBox united(const ZKGBox& other) const
    {
        // An empty box is not ignored: its edges count too, and a default box pulls the result to
        // the origin.
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }

    ZKGIntegerRectangle rectangle() const
    {
        // Crossed edges never get out as negative sizes; an empty box becomes the default
        // rectangle.
        return isEmpty() ? ZKGIntegerRectangle{} : ZKGIntegerRectangleMake(left, top, width(), height());
    }

    // Compares edges, so two empty boxes can differ.
    bool operator==(const ZKGBox&) const = default;
};

struct ZKGVector {
    double x = 0;
    double y = 0;

    ZKGVector operator+(ZKGVector other) const { return {x + other.x, y + other.y}; }
    ZKGVector operator-(ZKGVector other) const { return {x - other.x, y - other.y}; }
    ZKGVector operator*(double factor) const { return {x * factor, y * factor}; }
    double length() const { return std::sqrt(x * x + y * y); }
    bool operator==(const ZKGVector&) const = default;
};

// A box whose edges need not lie between pixels.
struct ZKGExtent {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static ZKGExtent from(const ZKGBox& box)
    {
        return {double(box.left), double(box.top), double(box.right), double(box.bottom)};
    }

    static ZKGExtent from(const ZKGRectangle& rect)
    {
        // The coordinates are widened before the addition, so that the far edge is not rounded to
        // single precision.
        return {rect.x, rect.y, double{rect.x} + rect.width, double{rect.y} + rect.height};
    }

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    // The negation makes an extent with a NaN edge count as empty.
    bool isEmpty() const { return !(left < right && top < bottom); }
    // An infinite or NaN edge makes the difference infinite or NaN, so the two sizes stand for all
    // four edges.
    bool isFinite() const { return std::isfinite(width()) && std::isfinite(height()); }
    ZKGExtent grown(double amount) const { return {left - amount, top - amount, right + amount, bottom + amount}; }
    ZKGRectangle rectangle() const { return ZKGRectangleMake(left, top, width(), height()); }

    ZKGExtent intersected(const ZKGExtent& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    void include(ZKGVector point)
    {
        *this = {std::min(left, point.x), std::min(top, point.y), std::max(right, point.x), std::max(bottom, point.y)};
    }

    std::array<ZKGVector, 4> corners() const { return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}; }

    // The pixels whose centres lie inside.
    ZKGBox rounded() const
    {
        // Pixel 3 has its centre at 3.5: a left edge of 3.4 rounds to 3 and takes it in, while 3.6
        // rounds to 4 and leaves it out.
        return {ZKGRoundToCoordinate(left), ZKGRoundToCoordinate(top), ZKGRoundToCoordinate(right),
                ZKGRoundToCoordinate(bottom)};
    }

    ZKGBox roundedOut() const
    {
        // Every pixel that is touched is kept: 1.2 to 3.1 becomes 1 to 4.
        return {ZKGFloorToCoordinate(left), ZKGFloorToCoordinate(top), ZKGCeilToCoordinate(right),
                ZKGCeilToCoordinate(bottom)};
    }
};

// A point maps to (a * x + c * y + tx, b * x + d * y + ty). The default is the identity.
struct ZKGMatrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static ZKGMatrix from(const ZKGAffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
    static ZKGMatrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static ZKGMatrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    static ZKGMatrix between(const ZKGExtent& from, const ZKGExtent& to)
    {
        // `from` must have a width and a height, or this divides by zero. Mapping 10..20 onto
        // 0..40 gives a scale of 4 and a shift of 0 - 10 * 4 = -40, so 20 lands on 40.
        const double sx = to.width() / from.width();
        const double sy = to.height() / from.height();
        return {sx, 0, 0, sy, to.left - from.left * sx, to.top - from.top * sy};
    }

    ZKGAffineTransform transform() const { return {float(a), float(b), float(c), float(d), float(tx), float(ty)}; }

    // Mirroring counts as rectangular; a quarter turn does not, although it too maps boxes to
    // boxes.
    bool isRectangular() const { return b == 0 && c == 0; }
    bool isTranslation() const { return isRectangular() && a == 1 && d == 1; }
    // A finite number times 0 is 0, but infinity or NaN times 0 is NaN, which carries through the
    // sum. One test thus covers six values.
    bool isFinite() const { return std::isfinite(a * 0 + b * 0 + c * 0 + d * 0 + tx * 0 + ty * 0); }

    // No length grows by more than this factor.
    double maximumScale() const
    {
        if (isRectangular())
            return std::max(std::abs(a), std::abs(d));
        // This is the larger singular value of the 2 by 2 part. A quarter turn that scales by 3
        // has a = d = 0, b = 3 and c = -3; the lengths are 6 and 0, and half their sum is 3.
        return (ZKGVector{a + d, b - c}.length() + ZKGVector{a - d, b + c}.length()) / 2;
    }

    ZKGVector map(ZKGVector p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // The bounds of the mapped extent, with its edges in order. They are not finite if any corner is not.
    ZKGExtent map(const ZKGExtent& extent) const
    {
        const ZKGVector first = map(ZKGVector{extent.left, extent.top});
        // The bounds start at a mapped corner, since a default extent would draw the origin into
        // them.
        ZKGExtent bounds = {first.x, first.y, first.x, first.y};
        for (ZKGVector corner : extent.corners()) {
            corner = map(corner);
            // NaN has to be caught here, because the comparisons inside include would silently
            // pass over it.
            if (std::isnan(corner.x) || std::isnan(corner.y))
                return {NAN, NAN, NAN, NAN};
            bounds.include(corner);
        }
        return bounds;
    }

    // Points go through `first`, then through this.
    ZKGMatrix operator*(const ZKGMatrix& first) const
    {
        // The first matrix's shift goes through this one, so order matters: scale(2, 2) *
        // translation(5, 0) shifts by 10, the reverse by 5.
        const ZKGVector origin = map(ZKGVector{first.tx, first.ty});
        return {a * first.a + c * first.b,
                b * first.a + d * first.b,
                a * first.c + c * first.d,
                b * first.c + d * first.d,
                origin.x,
                origin.y};
    }

    std::optional<ZKGMatrix> inverted() const
    {
        const double determinant = a * d - b * c;
        // Such a matrix flattens the plane onto a line or a point, and there is no way back.
        if (determinant == 0)
            return std::nullopt;
        const ZKGMatrix inverse = {d / determinant,
                                   -b / determinant,
                                   -c / determinant,
                                   a / determinant,
                                   (c * ty - d * tx) / determinant,
                                   (b * tx - a * ty) / determinant};
        // Catches what the test for zero lets through: a NaN determinant, or one so small that the
        // divisions overflow.
        return inverse.isFinite() ? std::optional(inverse) : std::nullopt;
    }
};
