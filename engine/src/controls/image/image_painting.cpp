// The working bitmap of an image being painted, and the paint tools that draw into it.
#include "controls/image/image_painting.h"

#include "controls/image/paint_canvas.h"
#include "controls/image/paint_tool_images.h"
#include "graphics/geometry/vector_path.h"
#include "image/paint_globals.h"
#include "render/device_geometry.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/cursor_globals.h"
#include "stack/tool.h"

#include <cmath>
#include <vector>

namespace {

enum class Stroke : uint8_t { None, Brush, Pencil, Shape, Vertices, Select, Lasso, Fill };

struct PaintTool {
    ZKTool tool;
    Stroke stroke;
};

constexpr PaintTool kPaintTools[] = {
    {ZKTool::Brush, Stroke::Brush},          {ZKTool::Eraser, Stroke::Brush},    {ZKTool::Spray, Stroke::Brush},
    {ZKTool::Pencil, Stroke::Pencil},        {ZKTool::Bucket, Stroke::Fill},     {ZKTool::Line, Stroke::Shape},
    {ZKTool::Oval, Stroke::Shape},           {ZKTool::Rectangle, Stroke::Shape}, {ZKTool::RoundRect, Stroke::Shape},
    {ZKTool::RegularPolygon, Stroke::Shape}, {ZKTool::Polygon, Stroke::Shape},   {ZKTool::Curve, Stroke::Vertices},
    {ZKTool::Select, Stroke::Select},        {ZKTool::Lasso, Stroke::Lasso},
};

constexpr uint16_t kMainButton = 1;
constexpr uint16_t kAlternateButton = 3;
constexpr double kFullCircle = 6.283185307179586;
constexpr uint16_t kFullTurn = 360;
constexpr float kPixelCentre = 0.5f;
constexpr uint8_t kCovered = 255;
// A selection narrower or lower than this ends when the button comes up.
constexpr uint16_t kSmallestSelection = 3;

Stroke strokeOf(ZKTool tool)
{
    for (const PaintTool& each : kPaintTools) {
        if (each.tool == tool)
            return each.stroke;
    }
    return Stroke::None;
}

// A record counts its points in 16 bits; a display that draws fewer in one go limits them further.
size_t maximumPoints()
{
    uint32_t display = gZKDisplay ? gZKDisplay->getMaxPoints() : 0;
    return display > 1 ? std::min<uint32_t>(display, UINT16_MAX) : UINT16_MAX;
}

bool shiftIsDown()
{
    return (gZKInput.modifiers & kZKModifierShift) != 0;
}

void snap(ZKPoint& point)
{
    ZKSnapToGrid(point.x);
    ZKSnapToGrid(point.y);
}

ZKRectangle spanned(ZKPoint a, ZKPoint b)
{
    return ZKRectangleFromPoints(a.x, a.y, b.x, b.y);
}

// The angle from the centre rounded to the nearest of the slices, at the same distance.
ZKPoint snapToSlices(ZKPoint centre, ZKPoint point)
{
    double step = kFullCircle / std::max<uint16_t>(gZKPaint.slices, 2);
    double dx = point.x - centre.x;
    double dy = point.y - centre.y;
    double angle = std::floor((std::atan2(dy, dx) + step / 2) / step) * step;
    double distance = std::hypot(dx, dy);
    return ZKPointMake(centre.x + int32_t(std::cos(angle) * distance), centre.y + int32_t(std::sin(angle) * distance));
}

// The stroke's reach beyond its path.
int32_t strokeReach()
{
    return gZKPaint.lineSize / 2 + 1;
}

ZKGPoint centreOf(ZKPoint point)
{
    return {point.x + kPixelCentre, point.y + kPixelCentre};
}

// The outline of the rectangle runs through its outermost pixels.
ZKGRectangle outlineOf(const ZKRectangle& rect)
{
    return {rect.x + kPixelCentre, rect.y + kPixelCentre, float(rect.width) - 1, float(rect.height) - 1};
}

bool isWholeTurn(uint16_t angle)
{
    return angle != 0 && angle % kFullTurn == 0;
}

// Which path a shape is added to: the one filled, or the one stroked, which runs through the outermost pixels' centres.
enum class PathUse : bool { Fill, Stroke };

// Fills closed shapes when the filled setting is on, and strokes them unless the line size is 0.
template <typename AddPath>
void fillAndStroke(ZKImageBitmap& bitmap, bool erases, const ZKRectangle& clip, AddPath addPath)
{
    ZKPaintCanvas canvas(bitmap, erases);
    canvas.clipTo(clip);
    ZKGOwnedPath fillPath;
    ZKGOwnedPath strokePath;
    if (!ZKGPathCreateMutable(fillPath.out()) || !ZKGPathCreateMutable(strokePath.out()))
        return;
    addPath(fillPath.get(), PathUse::Fill);
    addPath(strokePath.get(), PathUse::Stroke);
    if (gZKPaint.filled)
        canvas.fill(fillPath.get());
    if (gZKPaint.lineSize != 0)
        canvas.stroke(strokePath.get());
}

} // namespace

bool ZKToolPaints(ZKTool tool)
{
    return strokeOf(tool) != Stroke::None;
}

ZKResidentImageRep::ZKResidentImageRep(ZKImageBitmapPtr working) : m_working(std::move(working))
{
    ZKImageBitmapPremultiply(*m_working);
}

const ZKImageBitmap* ZKResidentImageRep::getBitmapFrame(uint32_t index)
{
    if (index != 0)
        return nullptr;
    if (!m_straight && ZKImageBitmapCopy(m_working.get(), m_straight)) {
        ZKImageBitmapCheckTransparency(*m_straight);
        ZKImageBitmapUnpremultiply(*m_straight);
    }
    return m_straight.get();
}

bool ZKResidentImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    width = m_working->width;
    height = m_working->height;
    return true;
}

// A second undo gives back what the first took away.
bool ZKResidentImageRep::undo()
{
    if (!m_undo || m_tool)
        return false;
    std::swap(m_undo, m_working);
    changedPixels();
    return true;
}

ZKPoint ZKResidentImageRep::toBitmap(ZKPoint point) const
{
    return ZKPointMake(point.x - m_imageRect.x, point.y - m_imageRect.y);
}

ZKRectangle ZKResidentImageRep::toCard(const ZKRectangle& area) const
{
    return ZKRectangleOffset(area, m_imageRect.x, m_imageRect.y);
}

ZKRectangle ZKResidentImageRep::bounds() const
{
    return ZKRectangleMake(0, 0, int32_t(m_working->width), int32_t(m_working->height));
}

bool ZKResidentImageRep::handleMouseDown(ZKTool tool, uint16_t button, ZKPoint point, const ZKRectangle& imageRect,
                                         ZKRectangle& changed)
{
    if (!ZKToolPaints(tool) || (button != kMainButton && button != kAlternateButton))
        return false;
    m_imageRect = imageRect;
    if (m_tool == ZKTool::Polygon)
        return pressForPolygon(point, button, changed);
    m_alternate = button == kAlternateButton;
    m_anchor = m_last = point;
    if (!gZKInput.draggedByScript)
        ZKImageBitmapCopy(m_working.get(), m_undo);
    if (strokeOf(tool) == Stroke::Select && dropsMadeSelection(point, changed))
        return true;
    switch (strokeOf(tool)) {
    case Stroke::Select:
        m_tool = tool;
        changed = pressToSelect(point, imageRect);
        return true;
    case Stroke::Lasso:
        m_tool = tool;
        changed = pressToLasso(point);
        return true;
    case Stroke::Fill:
        commitSelection();
        changed = ZKRectangleContainsPoint(imageRect, point.x, point.y) ? fill(point) : ZKRectangle{};
        return true;
    case Stroke::Brush:
        commitSelection();
        m_tool = tool;
        m_strokeMask.assign(size_t(m_working->width) * m_working->height, 0);
        changed = brushStep(point);
        return true;
    case Stroke::Pencil:
        commitSelection();
        m_tool = tool;
        changed = pencilStep(point);
        return true;
    case Stroke::Vertices:
        commitSelection();
        m_tool = tool;
        m_points = {point};
        return true;
    default:
        commitSelection();
        m_tool = tool;
        changed = beginShape(point);
        return true;
    }
}

// The shape starts as the pixel under the pointer, over a copy of the picture that each step draws on afresh.
ZKRectangle ZKResidentImageRep::beginShape(ZKPoint point)
{
    snap(point);
    m_anchor = m_last = point;
    ZKPoint at = toBitmap(point);
    m_shape = ZKRectangleMake(at.x, at.y, 1, 1);
    ZKImageBitmapCopy(m_working.get(), m_backup);
    if (m_tool == ZKTool::Polygon)
        m_points = {point};
    return step(point);
}

bool ZKResidentImageRep::handleMouseMove(ZKPoint point, const ZKRectangle&, ZKRectangle& changed)
{
    if (!m_tool && !m_moving)
        return false;
    changed = step(point);
    return true;
}

ZKRectangle ZKResidentImageRep::step(ZKPoint point)
{
    ZKRectangle changed;
    switch (strokeOf(*m_tool)) {
    case Stroke::Select:
        changed = dragSelection(point, m_imageRect);
        break;
    case Stroke::Lasso:
        changed = m_moving ? dragSelection(point, m_imageRect) : lassoStep(point);
        break;
    case Stroke::Brush:
        changed = brushStep(point);
        m_anchor = point;
        break;
    case Stroke::Pencil:
        changed = pencilStep(point);
        m_anchor = point;
        break;
    case Stroke::Vertices:
        changed = curveStep(point);
        break;
    default:
        changed = *m_tool == ZKTool::RegularPolygon ? regularPolygonStep(point) : shapeStep(point);
        break;
    }
    m_last = point;
    changedPixels();
    return ZKRectangleIntersect(changed, m_imageRect);
}

bool ZKResidentImageRep::handleMouseUp()
{
    if (!m_tool)
        return false;
    // A polygon goes on from press to press.
    if (*m_tool == ZKTool::Polygon)
        return true;
    switch (strokeOf(*m_tool)) {
    case Stroke::Select:
        if (!m_moving)
            m_floating.reset();
        m_moving = false;
        if (m_selection && (m_selection->width < kSmallestSelection || m_selection->height < kSmallestSelection))
            commitSelection();
        break;
    case Stroke::Lasso:
        if (!m_moving)
            closeLasso();
        m_moving = false;
        break;
    case Stroke::Brush:
        m_strokeMask = {};
        break;
    case Stroke::Vertices:
        strokeVertices();
        break;
    default:
        break;
    }
    m_tool.reset();
    m_backup.reset();
    m_alternate = false;
    changedPixels();
    return true;
}

bool ZKResidentImageRep::handleDoubleUp(uint16_t button)
{
    bool sameButton = button == (m_alternate ? kAlternateButton : kMainButton);
    if (m_tool != ZKTool::Polygon || !sameButton)
        return false;
    endPolygon();
    return true;
}

void ZKResidentImageRep::endOperation()
{
    if (m_tool == ZKTool::Polygon)
        endPolygon();
    handleMouseUp();
}

// The brush, eraser and spray can

// The tip's coverage is laid into the stroke mask with its hot spot on the point.
void ZKResidentImageRep::stampTip(const ZKPaintToolImage& tip, ZKPoint at)
{
    const ZKImageBitmap& shape = *tip.tip;
    int32_t left = at.x - (tip.hotSpot.x - 1);
    int32_t top = at.y - (tip.hotSpot.y - 1);
    auto width = int32_t(m_working->width);
    auto height = int32_t(m_working->height);
    for (uint32_t row = 0; row < shape.height; row++) {
        int32_t y = top + int32_t(row);
        if (y < 0 || y >= height)
            continue;
        const uint32_t* pixels = shape.row(row);
        uint8_t* mask = m_strokeMask.data() + size_t(y) * size_t(width);
        for (uint32_t column = 0; column < shape.width; column++) {
            int32_t x = left + int32_t(column);
            if (x < 0 || x >= width)
                continue;
            uint32_t alpha = shape.hasTransparency ? ZKPixelAlpha(pixels[column]) : kCovered;
            mask[x] = uint8_t(alpha + ZKDivideBy255(mask[x] * (kCovered - alpha)));
        }
    }
}

// The spray can stamps once where the pointer is; the brush and eraser stamp at every pixel of the line from the
// last position. The mask is then painted where this step reached.
ZKRectangle ZKResidentImageRep::brushStep(ZKPoint point)
{
    const ZKPaintToolImage* tip = ZKImageGetPaintToolImage(*m_tool);
    if (!tip || m_strokeMask.empty())
        return {};
    ZKPoint from = toBitmap(m_anchor);
    ZKPoint to = toBitmap(point);
    if (*m_tool == ZKTool::Spray) {
        from = to;
        stampTip(*tip, to);
    } else {
        if (to.x < from.x)
            std::swap(from, to);
        int32_t dx = to.x - from.x;
        int32_t dy = std::abs(to.y - from.y);
        int32_t stepY = to.y < from.y ? -1 : 1;
        int32_t error = dx - dy;
        for (ZKPoint at = from;;) {
            stampTip(*tip, at);
            if (at.x == to.x && at.y == to.y)
                break;
            int32_t twice = 2 * error;
            if (twice > -dy) {
                error -= dy;
                at.x++;
            }
            if (twice < dx) {
                error += dx;
                at.y = int16_t(at.y + stepY);
            }
        }
    }
    ZKRectangle reach = spanned(from, to);
    reach = ZKRectangleMake(reach.x - (tip->hotSpot.x - 1), reach.y - (tip->hotSpot.y - 1),
                            reach.width + tip->tip->width, reach.height + tip->tip->height);
    reach = ZKRectangleIntersect(reach, bounds());
    ZKPaintCanvas canvas(*m_working, *m_tool == ZKTool::Eraser || m_alternate);
    canvas.clipTo(reach);
    canvas.fillThroughMask(m_strokeMask);
    return toCard(reach);
}

// The pencil sets single pixels in the pen colour, from the last position to the pointer.
ZKRectangle ZKResidentImageRep::pencilStep(ZKPoint point)
{
    ZKPoint from = toBitmap(m_anchor);
    ZKPoint to = toBitmap(point);
    bool staysOpaque = !m_working->hasTransparency && !m_alternate;
    uint32_t pixel = m_alternate ? 0 : ZKPixelFromColor(gZKPaint.penColor.color);
    int32_t dx = std::abs(to.x - from.x);
    int32_t dy = -std::abs(to.y - from.y);
    int32_t stepX = from.x < to.x ? 1 : -1;
    int32_t stepY = from.y < to.y ? 1 : -1;
    int32_t error = dx + dy;
    for (ZKPoint at = from;;) {
        if (at.x >= 0 && at.y >= 0)
            ZKImageBitmapSetPixel(*m_working, uint32_t(at.x), uint32_t(at.y), pixel);
        if (at.x == to.x && at.y == to.y)
            break;
        int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x = int16_t(at.x + stepX);
        }
        if (twice <= dx) {
            error += dx;
            at.y = int16_t(at.y + stepY);
        }
    }
    if (!staysOpaque)
        ZKImageBitmapCheckTransparency(*m_working);
    return toCard(spanned(from, to));
}

// The curve: each move adds a vertex and strokes the segment to it.
ZKRectangle ZKResidentImageRep::curveStep(ZKPoint point)
{
    if (m_points.size() + 1 >= maximumPoints())
        return {};
    ZKPoint previous = toBitmap(m_points.back());
    m_points.push_back(point);
    ZKPoint next = toBitmap(point);
    ZKPaintCanvas canvas(*m_working, m_alternate);
    ZKGOwnedPath path;
    if (!ZKGPathCreateMutable(path.out()))
        return {};
    ZKGPathMoveTo(path.get(), centreOf(previous));
    ZKGPathLineTo(path.get(), centreOf(next));
    canvas.stroke(path.get());
    return toCard(ZKRectangleInset(spanned(previous, next), -strokeReach()));
}

// The vertices as one path, filled when there are more than two and the filled setting is on, then stroked.
void ZKResidentImageRep::strokeVertices()
{
    constexpr size_t kFewestToFill = 3;
    if (m_points.empty())
        return;
    ZKGOwnedPath fillPath;
    ZKGOwnedPath strokePath;
    if (!ZKGPathCreateMutable(fillPath.out()) || !ZKGPathCreateMutable(strokePath.out()))
        return;
    for (ZKGPathRef path : {fillPath.get(), strokePath.get()}) {
        ZKGPathMoveTo(path, centreOf(toBitmap(m_points.front())));
        for (ZKPoint point : m_points)
            ZKGPathLineTo(path, centreOf(toBitmap(point)));
    }
    ZKPaintCanvas canvas(*m_working, m_alternate);
    if (m_points.size() >= kFewestToFill && gZKPaint.filled) {
        ZKGPathCloseSubpath(fillPath.get());
        canvas.fill(fillPath.get());
    }
    canvas.stroke(strokePath.get());
    m_points.clear();
}

// The shapes

// What the previous step drew is taken away again: the area goes back to the picture from before the drag.
ZKRectangle ZKResidentImageRep::restoreFromBackup(ZKRectangle area)
{
    area = ZKRectangleInset(area, -strokeReach());
    area.width++;
    area.height++;
    if (m_backup)
        ZKImageBitmapCopyArea(*m_backup, *m_working, area.x, area.y, area.x, area.y, area.width, area.height);
    return area;
}

// Snaps the point, squares the shape or turns a line to the nearest slice with shift down, and makes the shape the
// rectangle from the anchor, or about it when centred.
ZKRectangle ZKResidentImageRep::constrainShape(ZKPoint& point, bool lineMode)
{
    snap(point);
    ZKRectangle old = m_shape;
    if (shiftIsDown())
        point = lineMode ? snapToSlices(m_anchor, point) : ZKPaintSquareOff(m_anchor, point);
    ZKPoint corner = gZKPaint.centered ? ZKPointMake(2 * m_anchor.x - point.x, 2 * m_anchor.y - point.y) : m_anchor;
    m_shape = spanned(toBitmap(corner), toBitmap(point));
    return restoreFromBackup(ZKRectangleUnion(old, m_shape));
}

ZKRectangle ZKResidentImageRep::shapeStep(ZKPoint point)
{
    bool lineMode = *m_tool == ZKTool::Line || *m_tool == ZKTool::Polygon;
    ZKRectangle changed = constrainShape(point, lineMode);
    if (lineMode) {
        // The line runs from the anchor, or through the pointer's mirror image when centred; a polygon's next side
        // runs from its last vertex.
        ZKPoint from = *m_tool == ZKTool::Line && gZKPaint.centered
                           ? ZKPointMake(2 * m_anchor.x - point.x, 2 * m_anchor.y - point.y)
                           : m_anchor;
        ZKPaintCanvas canvas(*m_working, m_alternate);
        canvas.clipTo(changed);
        ZKGOwnedPath path;
        if (ZKGPathCreateMutable(path.out())) {
            ZKGPathMoveTo(path.get(), centreOf(toBitmap(from)));
            ZKGPathLineTo(path.get(), centreOf(toBitmap(point)));
            canvas.stroke(path.get());
        }
        return toCard(changed);
    }
    ZKRectangle shape = m_shape;
    ZKTool tool = *m_tool;
    fillAndStroke(*m_working, m_alternate, changed, [&](ZKGPathRef path, PathUse use) {
        ZKGRectangle area = use == PathUse::Stroke ? outlineOf(shape) : ZKRectangleToGRectangle(shape);
        if (tool == ZKTool::Rectangle) {
            ZKGPathAddRectangle(path, area);
        } else if (tool == ZKTool::RoundRect) {
            float radius = gZKPaint.roundRadius;
            ZKGPathAddRoundedRectangle(path, area, {radius, radius});
        } else {
            ZKGPoint centre = {area.x + area.width / 2, area.y + area.height / 2};
            if (isWholeTurn(gZKPaint.arcAngle))
                ZKGPathAddEllipse(path, centre, {area.width / 2, area.height / 2}, 0);
            else
                ZKGPathAddSector(path, centre, {area.width, area.height}, 0,
                                 float(kFullTurn - gZKPaint.arcAngle - gZKPaint.startAngle),
                                 float(kFullTurn - gZKPaint.startAngle));
        }
    });
    return toCard(changed);
}

// Centred on the anchor, with its first vertex at the pointer.
ZKRectangle ZKResidentImageRep::regularPolygonStep(ZKPoint point)
{
    ZKPoint centre = toBitmap(m_anchor);
    ZKPoint first = toBitmap(point);
    if (shiftIsDown())
        first = snapToSlices(centre, first);
    double theta = first == centre ? 0 : std::atan2(first.y - centre.y, first.x - centre.x);
    double radius = std::hypot(first.x - centre.x, first.y - centre.y);
    uint16_t sides = std::max<uint16_t>(gZKPaint.polySides, 3);
    std::vector<ZKGPoint> vertices;
    ZKRectangle reach{};
    for (uint16_t i = 0; i < sides; i++) {
        double angle = theta + i * kFullCircle / sides;
        ZKPoint vertex =
            ZKPointMake(centre.x + int32_t(std::cos(angle) * radius), centre.y + int32_t(std::sin(angle) * radius));
        vertices.push_back(centreOf(vertex));
        reach = ZKRectangleUnion(reach, ZKRectangleMake(vertex.x, vertex.y, 1, 1));
    }
    ZKRectangle changed = restoreFromBackup(ZKRectangleUnion(m_shape, reach));
    m_shape = reach;
    fillAndStroke(*m_working, m_alternate, changed, [&](ZKGPathRef path, PathUse) {
        ZKGPathAddPolygon(path, vertices.data(), uint32_t(vertices.size()));
    });
    return toCard(changed);
}

// A press on the first vertex closes the polygon, as does a press of the other button; the button that began it
// adds a vertex.
bool ZKResidentImageRep::pressForPolygon(ZKPoint point, uint16_t button, ZKRectangle& changed)
{
    changed = {};
    snap(point);
    if (!m_points.empty() && point == m_points.front()) {
        m_points.push_back(point);
        endPolygon();
        changed = m_imageRect;
        return true;
    }
    if (button != (m_alternate ? kAlternateButton : kMainButton)) {
        endPolygon();
        changed = m_imageRect;
        return true;
    }
    if (m_points.size() + 1 >= maximumPoints())
        return true;
    m_points.push_back(point);
    ZKImageBitmapCopy(m_working.get(), m_backup);
    m_anchor = m_last = point;
    return true;
}

// The rubber band to the pointer goes, and the vertices are drawn as a curve.
void ZKResidentImageRep::endPolygon()
{
    if (gZKDisplay)
        gZKDisplay->ungrabPointer();
    if (m_backup)
        ZKImageBitmapCopyArea(*m_backup, *m_working, 0, 0, 0, 0, int32_t(m_working->width), int32_t(m_working->height));
    m_backup.reset();
    strokeVertices();
    m_tool.reset();
    m_alternate = false;
    changedPixels();
}

// The bucket

// The area of exactly the pixel's value that touches it, found span by span into a mask, takes the brush's paint.
// A large area takes a while, so the window under the pointer shows the busy cursor meanwhile.
ZKRectangle ZKResidentImageRep::fill(ZKPoint at)
{
    ZKPoint start = toBitmap(at);
    auto width = int32_t(m_working->width);
    auto height = int32_t(m_working->height);
    if (start.x < 0 || start.y < 0 || start.x >= width || start.y >= height)
        return {};
    ZKScopedBusyCursor busy(nullptr);
    std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
    uint32_t target = m_working->row(uint32_t(start.y))[start.x];
    auto matches = [&](int32_t x, int32_t y) {
        return m_working->row(uint32_t(y))[x] == target && mask[size_t(y) * size_t(width) + size_t(x)] == 0;
    };
    // The pending spans grow as far as the area needs.
    std::vector<ZKPoint> pending = {start};
    while (!pending.empty()) {
        ZKPoint seed = pending.back();
        pending.pop_back();
        if (!matches(seed.x, seed.y))
            continue;
        int32_t left = seed.x;
        int32_t right = seed.x;
        while (left > 0 && matches(left - 1, seed.y))
            left--;
        while (right + 1 < width && matches(right + 1, seed.y))
            right++;
        std::fill_n(mask.begin() + ptrdiff_t(size_t(seed.y) * size_t(width) + size_t(left)), right - left + 1,
                    kCovered);
        for (int32_t y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            for (int32_t x = left; x <= right; x++) {
                if (matches(x, y) && (x == left || !matches(x - 1, y)))
                    pending.push_back(ZKPointMake(x, y));
            }
        }
    }
    {
        ZKPaintCanvas canvas(*m_working, m_alternate);
        canvas.fillThroughMask(mask);
    }
    changedPixels();
    return m_imageRect;
}

// The smaller extent wins, on the point's own side of the anchor.
ZKPoint ZKPaintSquareOff(ZKPoint anchor, ZKPoint point)
{
    int32_t dx = point.x - anchor.x;
    int32_t dy = point.y - anchor.y;
    if (std::abs(dy) < std::abs(dx))
        return ZKPointMake(anchor.x + (dx < 0 ? -std::abs(dy) : std::abs(dy)), point.y);
    return ZKPointMake(point.x, anchor.y + (dy < 0 ? -std::abs(dx) : std::abs(dx)));
}
