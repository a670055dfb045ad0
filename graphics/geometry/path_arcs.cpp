// The curved shapes of paths. Each is made of cubic pieces that span at most a quarter turn.
#include "graphics/geometry/path_store.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kQuarterTurn = static_cast<float>(kPi / 2);
constexpr float kFullTurn = static_cast<float>(2 * kPi);
constexpr float kFullTurnDegrees = 360;
// The distance of the control points of a quarter of the unit circle from its ends.
constexpr float kQuarterCircleControl = 0.55228475f;

// How the first piece of an arc joins what is already stored. None relies on the current point
// being the start of the arc.
enum class Connection { None, Move, Line };

struct Ellipse {
    ZKGPoint center;
    ZKGSize radii;
    float rotation = 0; // Radians.
};

// Positive angles turn the x axis towards the y axis: (1, 0) turned by a quarter gives (0, 1).
ZKGPoint rotated(ZKGPoint point, float radians)
{
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {point.x * cosine - point.y * sine, point.x * sine + point.y * cosine};
}

ZKGPoint difference(ZKGPoint a, ZKGPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

float length(ZKGPoint vector)
{
    return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

// From 0 to half a turn; 0 when either vector has no length.
float angleBetween(ZKGPoint u, ZKGPoint v)
{
    const float cosine = (u.x * v.x + u.y * v.y) / (length(u) * length(v));
    // fmin and fmax pass over a NaN operand, so the 0 / 0 of a vector without length becomes a
    // cosine of 1 and an angle of 0. The clamp also keeps a cosine that was rounded to just above
    // 1 from making acos return NaN.
    return std::acos(std::fmax(-1.0f, std::fmin(cosine, 1.0f)));
}

// The sign is that of the cross product: from (1, 0) to (0, 1) is plus a quarter turn, and the
// reverse is minus a quarter. Exactly opposite vectors with a cross product of 0 give plus half a
// turn.
float signedAngleBetween(ZKGPoint u, ZKGPoint v)
{
    const float angle = angleBetween(u, v);
    return u.x * v.y - u.y * v.x < 0 ? -angle : angle;
}

void addArcPiece(ZKGPathStore& store, Connection connection, const Ellipse& ellipse, float start, float sweep)
{
    const float rx = ellipse.radii.width;
    const float ry = ellipse.radii.height;
    // The length of the control arms on a unit circle. For a quarter turn it is tan(22.5 degrees)
    // * 4 / 3, about 0.5523, the same as kQuarterCircleControl. A negative sweep makes it
    // negative, which turns the arms round to face the other way.
    const float k = std::tan(0.25f * sweep) * 4 / 3;
    const float c0 = std::cos(start);
    const float s0 = std::sin(start);
    const float c1 = std::cos(start + sweep);
    const float s1 = std::sin(start + sweep);
    // Points are worked out along the ellipse's own axes, then turned, then moved to the centre.
    // Turning after the move would swing the centre about the origin.
    auto place = [&](float x, float y) {
        const ZKGPoint point = rotated({x, y}, ellipse.rotation);
        return ZKGPoint{point.x + ellipse.center.x, point.y + ellipse.center.y};
    };

    if (connection == Connection::Move)
        store.moveTo(place(rx * c0, ry * s0));
    else if (connection == Connection::Line)
        store.lineTo(place(rx * c0, ry * s0));
    // Each control point lies on the tangent at its end of the piece, whose direction at angle t
    // is (-rx sin t, ry cos t). Neighbouring pieces share that tangent, so they join without a
    // corner.
    store.cubicTo(place(rx * c0 - k * rx * s0, ry * s0 + k * ry * c0),
                  place(rx * c1 + k * rx * s1, ry * s1 - k * ry * c1), place(rx * c1, ry * s1));
}

// More than a full turn would only retrace the ellipse, and for a huge sweep would never end.
void addArc(ZKGPathStore& store, Connection connection, const Ellipse& ellipse, float start, float sweep)
{
    const float direction = sweep < 0 ? -1 : 1;
    // A sweep of 200 degrees becomes pieces of 90, 90 and 20. A sweep of 0 adds nothing at all,
    // not even the move or line to the start.
    for (float remaining = std::min(std::abs(sweep), kFullTurn); remaining > 0;) {
        const float piece = std::min(remaining, kQuarterTurn);
        addArcPiece(store, connection, ellipse, start, direction * piece);
        // Later pieces start where the one before ended, so only the first may need a move or a
        // line.
        connection = Connection::None;
        start += direction * piece;
        remaining -= piece;
    }
}

void addArcInDegrees(ZKGPathStore& store, Connection connection, ZKGPoint center, ZKGSize radii, float rotation,
                     float startAngle, float endAngle)
{
    // Only the start is reduced to less than a turn, which keeps the angles passed to sine and
    // cosine small. The sweep comes from the angles as given: 350 to 370 degrees sweeps 20
    // forwards, and 370 to 350 sweeps 20 back.
    addArc(store, connection, {center, radii, ZKGDegreesToRadians(rotation)},
           std::fmod(ZKGDegreesToRadians(startAngle), kFullTurn), ZKGDegreesToRadians(endAngle - startAngle));
}

// A quarter of an ellipse from the current point to `end`, which rounds off `corner`.
void addCorner(ZKGPathStore& store, ZKGPoint corner, ZKGPoint end)
{
    // From (10, 0) round the corner (10, 10) to (0, 10), the control points are about (10, 5.52)
    // and (5.52, 10).
    auto towardsCorner = [corner](ZKGPoint from) {
        return ZKGPoint{from.x + (corner.x - from.x) * kQuarterCircleControl,
                        from.y + (corner.y - from.y) * kQuarterCircleControl};
    };
    // The start is read from the store, so the caller must have added a point already.
    store.cubicTo(towardsCorner(store.points().back()), towardsCorner(end), end);
}

// Starts at the rightmost point and goes by way of the bottom, as addArc does from angle 0 with a
// positive sweep. Rotated and unrotated ellipses thus share their start and direction.
void addOval(ZKGPathStore& store, ZKGPoint center, ZKGSize radii)
{
    const float left = center.x - radii.width;
    const float top = center.y - radii.height;
    const float right = center.x + radii.width;
    const float bottom = center.y + radii.height;
    store.moveTo({right, center.y});
    addCorner(store, {right, bottom}, {center.x, bottom});
    addCorner(store, {left, bottom}, {left, center.y});
    addCorner(store, {left, top}, {center.x, top});
    addCorner(store, {right, top}, {right, center.y});
    store.close();
}

// Gives the origin when the store has too few points. Control points are counted too.
ZKGPoint pointFromEnd(const ZKGPathStore& store, size_t distance)
{
    const std::span<const ZKGPoint> points = store.points();
    return points.size() > distance ? points[points.size() - 1 - distance] : ZKGPoint{};
}

// An arc between two points, in the frame that has their midpoint as its origin and the ellipse's axes as its own.
// This is the conversion from end points to a centre of the SVG 1.1 implementation notes.
class ChordFrame {
public:
    // With the midpoint as origin the end is simply the start negated, so only the start is kept.
    // The radii must not be 0 and the two points must differ, or the divisions below break down;
    // beginArcTo sees to both.
    ChordFrame(ZKGPoint from, ZKGPoint to, ZKGSize radii, float rotation)
        : m_middle{(from.x + to.x) / 2, (from.y + to.y) / 2}, m_rotation(ZKGDegreesToRadians(rotation)),
          m_start(map(from)), m_rx(std::abs(radii.width)), m_ry(std::abs(radii.height))
    {
        const float x2 = m_start.x * m_start.x;
        const float y2 = m_start.y * m_start.y;
        const float rx2 = m_rx * m_rx;
        const float ry2 = m_ry * m_ry;
        // Above 1 the ellipse is too small to reach both points. Both radii then grow by the same
        // factor until the chord is a diameter: a chord of 10 with radii of 3 gives 25 / 9, and
        // the radii become 5.
        const float excess = x2 / rx2 + y2 / ry2;
        if (excess > 1) {
            m_rx *= std::sqrt(excess);
            m_ry *= std::sqrt(excess);
            return;
        }
        // Rounding can leave the numerator just below 0 when the chord is a diameter.
        const float q = std::sqrt(std::max(0.0f, rx2 * ry2 - rx2 * y2 - ry2 * x2) / (ry2 * x2 + rx2 * y2));
        // For radii of 5 and a start of (-3, 0), q is 4 / 3 and the centre is (0, 4), which is 5
        // away from both (-3, 0) and (3, 0).
        m_center = {q * m_rx * m_start.y / m_ry, -q * m_ry * m_start.x / m_rx};
    }

    // Two ellipses pass through the points; `mirrored` chooses between them.
    void append(ZKGPathStore& store, bool mirrored, bool sweep) const
    {
        // Dividing by the radii turns the ellipse into the unit circle, so the angles measured
        // here are the ones addArcPiece feeds to sine and cosine.
        const ZKGPoint from = onUnitCircle(m_start, mirrored);
        const ZKGPoint to = onUnitCircle({-m_start.x, -m_start.y}, mirrored);
        float angle = signedAngleBetween(from, to);
        // The signed angle is the short way round. If it runs against the wanted direction, the
        // arc takes the long way: 90 degrees without `sweep` becomes -270.
        if (!sweep && angle > 0)
            angle = static_cast<float>(angle - 2 * kPi);
        else if (sweep && angle < 0)
            angle = static_cast<float>(angle + 2 * kPi);

        // Undoes map: the centre is turned back by the rotation and then shifted by the midpoint.
        const ZKGPoint offset = rotated(center(mirrored), m_rotation);
        const Ellipse ellipse = {{offset.x + m_middle.x, offset.y + m_middle.y}, {m_rx, m_ry}, m_rotation};
        addArc(store, Connection::None, ellipse, signedAngleBetween({1, 0}, from), angle);
    }

    // The angle between the direction of travel from `previous` and that of falling angles on the ellipse.
    float turnFrom(ZKGPoint previous, bool mirrored) const
    {
        const ZKGPoint start = onUnitCircle(m_start, mirrored);
        // On the unit circle `start` is (cos t, sin t), so the first vector is the tangent for
        // rising angles, negated. The second is the last stretch of the path in the same frame.
        return angleBetween({start.y * m_rx, -start.x * m_ry}, difference(m_start, map(previous)));
    }

private:
    ZKGPoint map(ZKGPoint point) const { return rotated(difference(point, m_middle), -m_rotation); }
    ZKGPoint center(bool mirrored) const { return mirrored ? ZKGPoint{-m_center.x, -m_center.y} : m_center; }

    ZKGPoint onUnitCircle(ZKGPoint point, bool mirrored) const
    {
        const ZKGPoint offset = difference(point, center(mirrored));
        return {offset.x / m_rx, offset.y / m_ry};
    }

    // The order of these members matters. They are initialised as declared, and map, called for
    // m_start, already reads m_middle and m_rotation.
    ZKGPoint m_middle;
    float m_rotation;
    ZKGPoint m_start;
    float m_rx;
    float m_ry;
    ZKGPoint m_center;
};

// Deals with the arcs that are a line or nothing, and gives the frame of the others.
std::optional<ChordFrame> beginArcTo(ZKGPathRef path, ZKGSize radii, float rotation, ZKGPoint end)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store)
        return std::nullopt;
    // An ellipse with no width or height is drawn as a straight line. This also keeps zero radii
    // out of the divisions in ChordFrame.
    if (radii.width == 0 || radii.height == 0) {
        store->lineTo(end);
        return std::nullopt;
    }
    const ZKGPoint from = pointFromEnd(*store, 0);
    // Coincident ends have no chord to build a frame on, and nothing is added.
    if (from == end)
        return std::nullopt;
    return ChordFrame(from, end, radii, rotation);
}

} // namespace

void ZKGPathAddRoundedRectangle(ZKGPathRef path, const ZKGRectangle& givenRect, ZKGSize cornerRadii)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store || cornerRadii.width < 0 || cornerRadii.height < 0)
        return;

    // Without this a negative width or height would make the limits below negative.
    const ZKGRectangle rect = ZKGRectangleNormalize(givenRect);
    // Limited to half a side so that neighbouring corners can at most meet: a corner width of 8 on
    // a rectangle 10 wide becomes 5.
    const float rx = std::min(cornerRadii.width, rect.width / 2);
    const float ry = std::min(cornerRadii.height, rect.height / 2);
    if (rx == 0 || ry == 0)
        return store->addRectangle(rect);

    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    // Goes clockwise from the end of the top left corner. Each line must stop where the next
    // corner begins, because addCorner starts from the last stored point.
    store->moveTo({rect.x + rx, rect.y});
    store->lineTo({right - rx, rect.y});
    addCorner(*store, {right, rect.y}, {right, rect.y + ry});
    store->lineTo({right, bottom - ry});
    addCorner(*store, {right, bottom}, {right - rx, bottom});
    store->lineTo({rect.x + rx, bottom});
    addCorner(*store, {rect.x, bottom}, {rect.x, bottom - ry});
    store->lineTo({rect.x, rect.y + ry});
    addCorner(*store, {rect.x, rect.y}, {rect.x + rx, rect.y});
    store->close();
}

void ZKGPathAddEllipse(ZKGPathRef path, ZKGPoint center, ZKGSize radii, float rotation)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store)
        return;
    if (rotation == 0)
        addOval(*store, center, radii);
    else
        addArc(*store, Connection::Move, {center, radii, ZKGDegreesToRadians(rotation)}, 0, kFullTurn);
}

void ZKGPathAddArc(ZKGPathRef path, ZKGPoint center, ZKGSize radii, float rotation, float startAngle, float endAngle)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store || (rotation == 0 && (radii.width <= 0 || radii.height <= 0)))
        return;
    // A sweep of 360 degrees or more gives the closed oval, which begins at its rightmost point
    // whatever the start angle.
    if (rotation == 0 && std::abs(endAngle - startAngle) >= kFullTurnDegrees)
        addOval(*store, center, radii);
    else
        addArcInDegrees(*store, Connection::Move, center, radii, rotation, startAngle, endAngle);
}

void ZKGPathAddSector(ZKGPathRef path, ZKGPoint center, ZKGSize size, float rotation, float startAngle, float endAngle)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store)
        return;
    store->moveTo(center);
    // The arc takes radii, hence the halves. Its connecting line draws the first straight edge of
    // the slice, and the close draws the second, back to the centre.
    addArcInDegrees(*store, Connection::Line, center, {size.width / 2, size.height / 2}, rotation, startAngle,
                    endAngle);
    store->close();
}

void ZKGPathAddSegment(ZKGPathRef path, ZKGPoint center, ZKGSize size, float rotation, float startAngle, float endAngle)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store)
        return;
    const Connection connection = store->isEmpty() || rotation != 0 ? Connection::Move : Connection::Line;
    addArcInDegrees(*store, connection, center, {size.width / 2, size.height / 2}, rotation, startAngle, endAngle);
    store->close();
}

void ZKGPathEllipticArcToWithFlags(ZKGPathRef path, ZKGArcFlags flags, ZKGSize radii, float rotation, ZKGPoint end)
{
    // The unmirrored ellipse gives the short arc for rising angles and the long one for falling
    // angles. The mirrored one is therefore needed when the two flags agree.
    if (const std::optional<ChordFrame> frame = beginArcTo(path, radii, rotation, end))
        frame->append(path->store, flags.largeArc == flags.sweep, flags.sweep);
}

void ZKGPathEllipticArcToWithRadii(ZKGPathRef path, ZKGSize radii, float rotation, ZKGPoint end)
{
    const std::optional<ChordFrame> frame = beginArcTo(path, radii, rotation, end);
    if (!frame)
        return;
    // beginArcTo adds nothing when it returns a frame, so the last two points are still those
    // before the arc.
    const ZKGPoint previous = pointFromEnd(path->store, 1);
    // Equal points give no direction to continue, so the short arc with rising angles is taken.
    if (previous == pointFromEnd(path->store, 0))
        return frame->append(path->store, false, true);

    // Of the two ellipses, the one whose tangent lies nearer the direction of travel, either way along it.
    auto opposite = [](float angle) { return static_cast<float>(kPi - angle); };
    const float turn = frame->turnFrom(previous, false);
    const float mirroredTurn = frame->turnFrom(previous, true);
    // Folding each angle with its opposite measures how far the tangent is from the line of
    // travel. A turn of 170 degrees is only 10 off and beats a mirrored turn of 60.
    const bool mirrored = std::min(mirroredTurn, opposite(mirroredTurn)) < std::min(turn, opposite(turn));
    const float chosen = mirrored ? mirroredTurn : turn;
    // The turn is measured against falling angles, so one above 90 degrees means that travel
    // follows rising angles.
    frame->append(path->store, mirrored, chosen > opposite(chosen));
}

void ZKGPathArcTo(ZKGPathRef path, ZKGPoint tangent, ZKGPoint end, float radius)
{
    if (!ZKGPathIsValid(path) || !path->isMutable)
        return;
    const ZKGPoint from = pointFromEnd(path->store, 0);
    const ZKGPoint in = difference(from, tangent);
    const ZKGPoint out = difference(end, tangent);
    const float angle = signedAngleBetween(in, out);
    // The distance from the corner to the points where the circle touches the sides. With a radius
    // of 5 it is 5 at a right angle and about 8.66 at 60 degrees.
    const float reach = std::abs(radius / std::tan(0.5f * angle));

    // A side shorter than `reach` has no touching point, and its far end stands in for it.
    auto touching = [tangent, reach](ZKGPoint direction, ZKGPoint beyond) {
        const float distance = length(direction);
        if (distance <= reach)
            return beyond;
        const float scale = 1 / distance;
        return ZKGPoint{tangent.x + direction.x * scale * reach, tangent.y + direction.y * scale * reach};
    };
    ZKGPathLineTo(path, touching(in, from));
    // The line above must come first, since the arc starts at the current point. From (0, 0) by
    // (10, 0) to (10, 10) with radius 5, the arc runs from (5, 0) to (10, 5); the angle there is
    // -90 degrees, so `sweep` is true.
    ZKGPathEllipticArcToWithFlags(path, {.largeArc = false, .sweep = angle < 0}, {radius, radius}, 0,
                                  touching(out, end));
    ZKGPathLineTo(path, end);
}
