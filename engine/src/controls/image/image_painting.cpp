#include "controls/image/image_painting.h"

#include "graphics/blend/ink.h"
#include "graphics/context/image.h"
#include "image/bitmap_raster.h"
#include "image/bitmap_transforms.h"
#include "image/paint_globals.h"
#include "image/resample.h"
#include "render/raster_context.h"
#include "runloop/input_globals.h"
#include "stack/tool.h"

#include <cmath>
#include <vector>

namespace {

// The tips: a round brush, a square eraser and a round spray can, each this many pixels across.
constexpr int32_t kBrushSize = 8;
constexpr int32_t kEraserSize = 16;
constexpr int32_t kSprayRadius = 8;
constexpr int32_t kSprayDots = 12;
// Stamps along a stroke are this many pixels apart.
constexpr int32_t kStampSpacing = 2;

struct PaintTool {
    ZKTool tool;
    bool freehand; // Follows the pointer, rather than dragging out a shape.
};

constexpr PaintTool kPaintTools[] = {
    {ZKTool::Brush, true},    {ZKTool::Bucket, false}, {ZKTool::Eraser, true},     {ZKTool::Line, false},
    {ZKTool::Oval, false},    {ZKTool::Pencil, true},  {ZKTool::Rectangle, false}, {ZKTool::RoundRect, false},
    {ZKTool::Spray, true},    {ZKTool::Select, false}, {ZKTool::Curve, true},      {ZKTool::RegularPolygon, false},
    {ZKTool::Polygon, false},
};

constexpr double kFullCircle = 6.283185307179586;

// A selection narrower or lower than this ends when the button comes up.
constexpr uint16_t kSmallestSelection = 3;
constexpr uint8_t kAntsDashes[] = {4, 4};

// Moves the rectangle back inside the bounds, right or down last.
ZKRectangle constrain(ZKRectangle rect, const ZKRectangle& bounds)
{
    int32_t x = rect.x;
    int32_t y = rect.y;
    x = std::min(x, bounds.x + int32_t(bounds.width) - int32_t(rect.width));
    y = std::min(y, bounds.y + int32_t(bounds.height) - int32_t(rect.height));
    x = std::max<int32_t>(x, bounds.x);
    y = std::max<int32_t>(y, bounds.y);
    return ZKRectangleMake(x, y, rect.width, rect.height);
}

// Source-over of premultiplied pixels.
void layOver(const ZKImageBitmap& source, ZKImageBitmap& target, int32_t x, int32_t y)
{
    constexpr uint32_t kChannelBits = 8;
    constexpr uint32_t kChannelMask = 0xFF;
    for (uint32_t row = 0; row < source.height; row++) {
        int32_t ty = y + int32_t(row);
        if (ty < 0 || ty >= int32_t(target.height))
            continue;
        const uint32_t* from = source.row(row);
        uint32_t* to = target.row(uint32_t(ty));
        for (uint32_t column = 0; column < source.width; column++) {
            int32_t tx = x + int32_t(column);
            if (tx < 0 || tx >= int32_t(target.width))
                continue;
            uint32_t over = from[column];
            uint32_t inverse = kZKAlphaOpaque - ZKPixelAlpha(over);
            uint32_t under = to[tx];
            uint32_t blended = 0;
            for (uint32_t shift = 0; shift <= kZKPixelAlphaShift; shift += kChannelBits) {
                uint32_t channel =
                    ((over >> shift) & kChannelMask) + ZKDivideBy255(((under >> shift) & kChannelMask) * inverse);
                blended |= std::min<uint32_t>(channel, kZKAlphaOpaque) << shift;
            }
            to[tx] = blended;
        }
    }
    ZKImageBitmapCheckTransparency(target);
}

bool isFreehand(ZKTool tool)
{
    for (const PaintTool& each : kPaintTools) {
        if (each.tool == tool)
            return each.freehand;
    }
    return false;
}

ZKPoint toBitmap(ZKPoint point, const ZKRectangle& imageRect)
{
    return ZKPointMake(point.x - imageRect.x, point.y - imageRect.y);
}

ZKRectangle spanned(ZKPoint a, ZKPoint b)
{
    int32_t left = std::min(a.x, b.x);
    int32_t top = std::min(a.y, b.y);
    return ZKRectangleMake(left, top, std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1);
}

ZKRectangle unite(const ZKRectangle& a, const ZKRectangle& b)
{
    if (a.width == 0 || a.height == 0)
        return b;
    if (b.width == 0 || b.height == 0)
        return a;
    int32_t left = std::min(a.x, b.x);
    int32_t top = std::min(a.y, b.y);
    int32_t right = std::max(a.x + a.width, b.x + b.width);
    int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return ZKRectangleMake(left, top, right - left, bottom - top);
}

// A context that draws straight into the bitmap, whose pixels are premultiplied, without smoothing.
class BitmapContext {
public:
    // A clearing context makes what it draws transparent.
    explicit BitmapContext(ZKImageBitmap& bitmap, bool clears = false)
        : m_context(bitmap.width, bitmap.height, bitmap.stride, bitmap.data, true)
    {
        m_context.setQuality(ZKDrawingQuality::Plain);
        if (clears)
            m_context.setInk(ZKInk::BlendClear);
    }
    ZKRasterContext* operator->() { return &m_context; }

private:
    ZKRasterContext m_context;
};

uint32_t premultipliedPixelOf(const ZKColorSetting& color)
{
    return ZKPixelFromColor(color.color);
}

} // namespace

bool ZKToolPaints(ZKTool tool)
{
    for (const PaintTool& each : kPaintTools) {
        if (each.tool == tool)
            return true;
    }
    return false;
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

bool ZKResidentImageRep::undo()
{
    if (!m_undo)
        return false;
    std::swap(m_undo, m_working);
    changedPixels();
    return true;
}

bool ZKResidentImageRep::handleMouseDown(ZKTool tool, uint16_t button, ZKPoint point, const ZKRectangle& imageRect,
                                         ZKRectangle& changed)
{
    constexpr uint16_t kAlternateButton = 3;
    if (!ZKToolPaints(tool))
        return false;
    if (!m_tool)
        m_alternate = button == kAlternateButton;
    if (m_tool == ZKTool::Polygon) {
        m_imageRect = imageRect;
        changed = pressForPolygon(point) ? imageRect : ZKRectangle{};
        return true;
    }
    ZKImageBitmapCopy(m_working.get(), m_undo);
    m_anchor = m_last = point;
    if (tool == ZKTool::Polygon) {
        commitSelection();
        m_tool = tool;
        m_points = {point};
        m_imageRect = imageRect;
        ZKImageBitmapCopy(m_working.get(), m_backup);
        return true;
    }
    if (tool == ZKTool::Select) {
        m_tool = tool;
        changed = pressToSelect(point, imageRect);
        return true;
    }
    commitSelection();
    if (tool == ZKTool::Bucket) {
        changed = fill(point, imageRect);
        return true;
    }
    m_tool = tool;
    if (!isFreehand(tool))
        ZKImageBitmapCopy(m_working.get(), m_backup);
    changed = step(point, imageRect);
    return true;
}

bool ZKResidentImageRep::handleMouseMove(ZKPoint point, const ZKRectangle& imageRect, ZKRectangle& changed)
{
    if (!m_tool)
        return false;
    changed = step(point, imageRect);
    return true;
}

bool ZKResidentImageRep::handleMouseUp()
{
    if (!m_tool)
        return false;
    // A polygon goes on from press to press.
    if (*m_tool == ZKTool::Polygon)
        return true;
    if (*m_tool == ZKTool::Select) {
        if (!m_moving)
            m_floating.reset();
        m_moving = false;
        if (m_selection && (m_selection->width < kSmallestSelection || m_selection->height < kSmallestSelection))
            commitSelection();
    }
    m_tool.reset();
    m_backup.reset();
    return true;
}

bool ZKResidentImageRep::handleDoubleUp(uint16_t)
{
    if (m_tool != ZKTool::Polygon)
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

// A press on the first corner closes the polygon; any other adds a corner.
bool ZKResidentImageRep::pressForPolygon(ZKPoint point)
{
    if (!m_points.empty() && point == m_points.front()) {
        m_points.push_back(point);
        endPolygon();
        return true;
    }
    m_points.push_back(point);
    ZKImageBitmapCopy(m_working.get(), m_backup);
    m_anchor = m_last = point;
    return true;
}

// The corners as one path: filled when there are more than two and the filled setting is on, then stroked.
void ZKResidentImageRep::endPolygon()
{
    if (m_backup)
        ZKImageBitmapCopyArea(*m_backup, *m_working, 0, 0, 0, 0, int32_t(m_working->width), int32_t(m_working->height));
    std::vector<ZKPoint> corners;
    for (ZKPoint point : m_points)
        corners.push_back(toBitmap(point, m_imageRect));
    BitmapContext context(*m_working, m_alternate);
    ZKLineAttributes line;
    line.width = gZKPaint.lineSize;
    context->setLineAttributes(line);
    if (corners.size() > 2 && gZKPaint.filled) {
        context->setForeground(gZKPaint.brushColor.color);
        context->fillPolygon(corners);
    }
    context->setForeground(gZKPaint.penColor.color);
    context->drawLines(corners, false);
    ZKImageBitmapCheckTransparency(*m_working);
    m_points.clear();
    m_backup.reset();
    m_tool.reset();
    changedPixels();
}

ZKRectangle ZKResidentImageRep::step(ZKPoint point, const ZKRectangle& imageRect)
{
    ZKRectangle changed = *m_tool == ZKTool::Select ? dragSelection(point, imageRect)
                          : isFreehand(*m_tool)     ? stampAlong(m_last, point, imageRect)
                                                    : drawShape(point, imageRect);
    m_last = point;
    changedPixels();
    return ZKRectangleIntersect(changed, imageRect);
}

// Freehand tools: the pencil draws a line of single pixels, the others stamp their tip along the segment.
ZKRectangle ZKResidentImageRep::stampAlong(ZKPoint from, ZKPoint to, const ZKRectangle& imageRect)
{
    ZKPoint a = toBitmap(from, imageRect);
    ZKPoint b = toBitmap(to, imageRect);
    if (*m_tool == ZKTool::Pencil || *m_tool == ZKTool::Curve) {
        // The curve follows the pointer in the pen's width, the pencil in single pixels.
        BitmapContext context(*m_working, m_alternate);
        context->setForeground(gZKPaint.penColor.color);
        ZKLineAttributes line;
        if (*m_tool == ZKTool::Curve) {
            line.width = gZKPaint.lineSize;
            if (gZKPaint.roundEnds)
                line.cap = ZKCapStyle::Round;
        }
        context->setLineAttributes(line);
        context->drawLine(a.x, a.y, b.x, b.y);
        int32_t reach = line.width / 2 + 1;
        return ZKRectangleOffset(ZKRectangleInset(spanned(a, b), -reach), imageRect.x, imageRect.y);
    }
    int32_t distance = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    int32_t stamps = std::max(1, distance / kStampSpacing);
    ZKRectangle changed{};
    uint32_t brush = m_alternate ? 0 : premultipliedPixelOf(gZKPaint.brushColor);
    for (int32_t i = 0; i <= stamps; i++) {
        int32_t x = a.x + (b.x - a.x) * i / stamps;
        int32_t y = a.y + (b.y - a.y) * i / stamps;
        ZKRectangle area;
        switch (*m_tool) {
        case ZKTool::Eraser:
            area = ZKRectangleMake(x - kEraserSize / 2, y - kEraserSize / 2, kEraserSize, kEraserSize);
            ZKImageBitmapClearRect(*m_working, area);
            break;
        case ZKTool::Spray:
            area = ZKRectangleMake(x - kSprayRadius, y - kSprayRadius, 2 * kSprayRadius + 1, 2 * kSprayRadius + 1);
            for (int32_t dot = 0; dot < kSprayDots; dot++) {
                // A small linear congruential sequence: the same strokes give the same dots.
                m_sprayState = m_sprayState * 1103515245u + 12345u;
                int32_t dx = int32_t(m_sprayState >> 16) % (2 * kSprayRadius + 1) - kSprayRadius;
                m_sprayState = m_sprayState * 1103515245u + 12345u;
                int32_t dy = int32_t(m_sprayState >> 16) % (2 * kSprayRadius + 1) - kSprayRadius;
                // Dots that fall outside the picture are dropped.
                bool inside = x + dx >= 0 && y + dy >= 0 && x + dx < int32_t(m_working->width) &&
                              y + dy < int32_t(m_working->height);
                if (dx * dx + dy * dy <= kSprayRadius * kSprayRadius && inside)
                    ZKImageBitmapSetPixel(*m_working, uint32_t(x + dx), uint32_t(y + dy), brush);
            }
            break;
        default: {
            area = ZKRectangleMake(x - kBrushSize / 2, y - kBrushSize / 2, kBrushSize, kBrushSize);
            BitmapContext context(*m_working, m_alternate);
            context->setForeground(gZKPaint.brushColor.color);
            context->fillArc(area, 0, 360);
            break;
        }
        }
        changed = unite(changed, area);
    }
    ZKImageBitmapCheckTransparency(*m_working);
    return ZKRectangleOffset(changed, imageRect.x, imageRect.y);
}

// Shape tools: the picture from before the drag, with the shape from the anchor to the pointer over it.
ZKRectangle ZKResidentImageRep::drawShape(ZKPoint to, const ZKRectangle& imageRect)
{
    if (m_backup)
        ZKImageBitmapCopyArea(*m_backup, *m_working, 0, 0, 0, 0, int32_t(m_working->width), int32_t(m_working->height));
    ZKPoint a = toBitmap(m_anchor, imageRect);
    ZKPoint b = toBitmap(to, imageRect);
    if (gZKPaint.centered)
        a = ZKPointMake(2 * a.x - b.x, 2 * a.y - b.y);
    ZKRectangle shape = spanned(a, b);
    BitmapContext context(*m_working, m_alternate);
    ZKLineAttributes line;
    line.width = gZKPaint.lineSize;
    if (gZKPaint.roundEnds)
        line.cap = ZKCapStyle::Round;
    context->setLineAttributes(line);
    if (*m_tool == ZKTool::Line || *m_tool == ZKTool::Polygon) {
        // The polygon's next side follows the pointer from its last corner.
        context->setForeground(gZKPaint.penColor.color);
        context->drawLine(a.x, a.y, b.x, b.y);
    } else if (*m_tool == ZKTool::RegularPolygon) {
        // Centred on the anchor, with its first corner at the pointer.
        ZKPoint centre = toBitmap(m_anchor, imageRect);
        double theta = b.x == centre.x && b.y == centre.y ? 0 : std::atan2(b.y - centre.y, b.x - centre.x);
        double radius = std::hypot(b.x - centre.x, b.y - centre.y);
        uint16_t sides = std::max<uint16_t>(gZKPaint.polySides, 3);
        std::vector<ZKPoint> corners;
        for (uint16_t i = 0; i < sides; i++) {
            double angle = theta + i * kFullCircle / sides;
            corners.push_back(ZKPointMake(centre.x + int32_t(std::cos(angle) * radius),
                                          centre.y + int32_t(std::sin(angle) * radius)));
        }
        if (gZKPaint.filled) {
            context->setForeground(gZKPaint.brushColor.color);
            context->fillPolygon(corners);
        }
        if (gZKPaint.lineSize > 0) {
            context->setForeground(gZKPaint.penColor.color);
            context->drawLines(corners, true);
        }
    } else {
        if (gZKPaint.filled) {
            context->setForeground(gZKPaint.brushColor.color);
            *m_tool == ZKTool::Rectangle   ? context->fillRect(shape)
            : *m_tool == ZKTool::RoundRect ? context->fillRoundRect(shape, gZKPaint.roundRadius)
                                           : context->fillArc(shape, gZKPaint.startAngle, gZKPaint.arcAngle);
        }
        // A line size of 0 leaves closed shapes without an outline.
        if (gZKPaint.lineSize > 0) {
            context->setForeground(gZKPaint.penColor.color);
            *m_tool == ZKTool::Rectangle   ? context->drawRect(shape, true)
            : *m_tool == ZKTool::RoundRect ? context->drawRoundRect(shape, gZKPaint.roundRadius, true)
                                           : context->drawArc(shape, gZKPaint.startAngle, gZKPaint.arcAngle, true);
        }
    }
    ZKImageBitmapCheckTransparency(*m_working);
    // The whole picture may have changed back under the previous shape.
    return imageRect;
}

// The bucket fills the area of the pixel's colour that touches it, row span by row span. The stack of spans grows as
// far as it needs to.
ZKRectangle ZKResidentImageRep::fill(ZKPoint at, const ZKRectangle& imageRect)
{
    ZKPoint start = toBitmap(at, imageRect);
    auto width = int32_t(m_working->width);
    auto height = int32_t(m_working->height);
    if (start.x < 0 || start.y < 0 || start.x >= width || start.y >= height)
        return {};
    uint32_t target = *(m_working->row(uint32_t(start.y)) + start.x);
    uint32_t paint = m_alternate ? 0 : premultipliedPixelOf(gZKPaint.brushColor);
    if (target == paint)
        return {};
    std::vector<ZKPoint> pending = {start};
    while (!pending.empty()) {
        ZKPoint seed = pending.back();
        pending.pop_back();
        uint32_t* row = m_working->row(uint32_t(seed.y));
        if (row[seed.x] != target)
            continue;
        int32_t left = seed.x;
        int32_t right = seed.x;
        while (left > 0 && row[left - 1] == target)
            left--;
        while (right + 1 < width && row[right + 1] == target)
            right++;
        std::fill(row + left, row + right + 1, paint);
        for (int32_t y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            const uint32_t* next = m_working->row(uint32_t(y));
            for (int32_t x = left; x <= right; x++) {
                if (next[x] == target && (x == left || next[x - 1] != target))
                    pending.push_back(ZKPointMake(x, y));
            }
        }
    }
    ZKImageBitmapCheckTransparency(*m_working);
    changedPixels();
    return imageRect;
}

// The select tool

ZKRectangle ZKResidentImageRep::bounds() const
{
    return ZKRectangleMake(0, 0, int32_t(m_working->width), int32_t(m_working->height));
}

ZKRectangle ZKResidentImageRep::selectionRect(const ZKRectangle& imageRect) const
{
    return m_selection ? ZKRectangleOffset(*m_selection, imageRect.x, imageRect.y) : ZKRectangle{};
}

// A press inside the selection moves it; anywhere else lays it down and starts another.
ZKRectangle ZKResidentImageRep::pressToSelect(ZKPoint point, const ZKRectangle& imageRect)
{
    ZKPoint at = toBitmap(point, imageRect);
    if (m_selection && ZKRectangleContainsPoint(*m_selection, at.x, at.y)) {
        m_moving = true;
        bool stamp = (gZKInput.modifiers & kZKModifierCommand) != 0;
        if (!m_floating)
            lift(stamp);
        else if (stamp)
            layOver(*m_floating, *m_working, m_selection->x, m_selection->y);
        changedPixels();
        return {};
    }
    ZKRectangle before = selectionRect(imageRect);
    commitSelection();
    m_selection = constrain(ZKRectangleMake(at.x, at.y, 1, 1), bounds());
    return unite(before, selectionRect(imageRect));
}

ZKRectangle ZKResidentImageRep::dragSelection(ZKPoint point, const ZKRectangle& imageRect)
{
    if (!m_selection)
        return {};
    ZKRectangle before = selectionRect(imageRect);
    if (m_moving) {
        ZKRectangle moved = ZKRectangleOffset(*m_selection, point.x - m_anchor.x, point.y - m_anchor.y);
        ZKRectangle kept = constrain(moved, bounds());
        m_anchor = ZKPointMake(point.x + kept.x - moved.x, point.y + kept.y - moved.y);
        m_selection = kept;
    } else {
        ZKPoint corner = gZKPaint.centered ? ZKPointMake(2 * m_anchor.x - point.x, 2 * m_anchor.y - point.y) : m_anchor;
        ZKRectangle spannedRect = ZKRectangleIntersect(spanned(corner, point), imageRect);
        m_selection = ZKRectangleOffset(spannedRect, -imageRect.x, -imageRect.y);
    }
    return unite(before, selectionRect(imageRect));
}

void ZKResidentImageRep::lift(bool keepArea)
{
    if (!m_selection || m_floating || !ZKImageBitmapCopyRect(*m_working, *m_selection, m_floating))
        return;
    ZKImageBitmapCheckTransparency(*m_floating);
    if (!keepArea)
        ZKImageBitmapClearRect(*m_working, *m_selection);
    changedPixels();
}

void ZKResidentImageRep::commitSelection()
{
    if (m_floating && m_selection)
        layOver(*m_floating, *m_working, m_selection->x, m_selection->y);
    m_floating.reset();
    m_selection.reset();
    m_moving = false;
    changedPixels();
}

bool ZKResidentImageRep::copySelectionBitmap(ZKImageBitmapPtr& bitmap) const
{
    bool copied = m_floating    ? ZKImageBitmapCopy(m_floating.get(), bitmap)
                  : m_selection ? ZKImageBitmapCopyRect(*m_working, *m_selection, bitmap)
                                : ZKImageBitmapCopy(m_working.get(), bitmap);
    if (!copied)
        return false;
    ZKImageBitmapCheckTransparency(*bitmap);
    ZKImageBitmapUnpremultiply(*bitmap);
    return true;
}

void ZKResidentImageRep::clearSelection()
{
    if (m_floating)
        ZKImageBitmapClear(*m_floating);
    else if (m_selection)
        ZKImageBitmapClearRect(*m_working, *m_selection);
    changedPixels();
}

void ZKResidentImageRep::flipSelection(bool horizontal)
{
    if (!m_selection)
        selectAll();
    if (m_floating) {
        ZKImageBitmapFlipInPlace(m_floating.get(), horizontal, !horizontal);
    } else if (ZKImageBitmapPtr area; ZKImageBitmapCopyRect(*m_working, *m_selection, area)) {
        ZKImageBitmapFlipInPlace(area.get(), horizontal, !horizontal);
        ZKImageBitmapCopyArea(*area, *m_working, 0, 0, m_selection->x, m_selection->y, int32_t(area->width),
                              int32_t(area->height));
    }
    changedPixels();
}

// The selection is lifted and turned about its centre, kept inside the picture.
void ZKResidentImageRep::rotateSelection(int32_t angle, bool bilinear)
{
    if (!m_selection)
        selectAll();
    lift(false);
    ZKImageBitmapPtr turned;
    if (!m_floating || !ZKImageBitmapRotate(*m_floating, bilinear, 0, turned, angle))
        return;
    ZKImageBitmapCheckTransparency(*turned);
    ZKRectangle old = *m_selection;
    auto width = int32_t(std::min(turned->width, m_working->width));
    auto height = int32_t(std::min(turned->height, m_working->height));
    ZKRectangle centred = ZKRectangleMake(old.x + (int32_t(old.width) - width) / 2,
                                          old.y + (int32_t(old.height) - height) / 2, width, height);
    ZKImageBitmapPtr kept;
    int32_t excessX = (int32_t(turned->width) - width) / 2;
    int32_t excessY = (int32_t(turned->height) - height) / 2;
    if (!ZKImageBitmapCopyRect(*turned, ZKRectangleMake(excessX, excessY, width, height), kept))
        return;
    ZKImageBitmapCheckTransparency(*kept);
    m_floating = std::move(kept);
    m_selection = constrain(centred, bounds());
    changedPixels();
}

void ZKResidentImageRep::pasteBitmap(const ZKImageBitmap& bitmap)
{
    ZKRectangle target = m_selection.value_or(bounds());
    commitSelection();
    ZKImageBitmapPtr floating;
    if (!ZKImageBitmapCopyRect(bitmap, ZKRectangleMake(0, 0, int32_t(bitmap.width), int32_t(bitmap.height)), floating))
        return;
    ZKImageBitmapCheckTransparency(*floating);
    ZKImageBitmapPremultiply(*floating);
    m_selection = ZKRectangleMake(target.x + (int32_t(target.width) - int32_t(bitmap.width)) / 2,
                                  target.y + (int32_t(target.height) - int32_t(bitmap.height)) / 2,
                                  int32_t(bitmap.width), int32_t(bitmap.height));
    m_floating = std::move(floating);
    changedPixels();
}

void ZKResidentImageRep::selectAll()
{
    commitSelection();
    m_selection = bounds();
    ZKImageBitmapCopy(m_working.get(), m_undo);
}

void ZKResidentImageRep::drawOverlay(ZKGraphicsContext& context, const ZKRectangle& imageRect)
{
    if (!m_selection)
        return;
    ZKRectangle area = selectionRect(imageRect);
    if (m_floating) {
        ZKGImageRef image = nullptr;
        if (ZKGImageCreateWithRasterNoCopy(ZKImageBitmapToRaster(*m_floating, true), image)) {
            ZKImageDescriptor descriptor;
            descriptor.image = image;
            context.drawImage(descriptor, 0, 0, area.width, area.height, area.x, area.y);
            ZKGImageRelease(image);
        }
    }
    ZKLineAttributes dashed;
    dashed.style = ZKLineStyle::Dashed;
    context.setLineAttributes(dashed);
    context.setForeground(kZKColorBlack);
    context.setBackground(kZKColorWhite);
    context.setDashes(m_antsPhase, kAntsDashes);
    context.drawRect(area, true);
    context.setLineAttributes({});
}
