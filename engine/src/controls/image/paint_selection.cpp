// The select tool of an image being painted: a rectangle of the working bitmap, lifted into a floating bitmap while
// it is moved, and the editing operations on it.
#include "controls/image/image_painting.h"

#include "graphics/blend/ink.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap_raster.h"
#include "image/bitmap_transforms.h"
#include "image/paint_globals.h"
#include "image/resample.h"
#include "object/current_tool.h"
#include "render/graphics_context.h"
#include "render/raster_context.h"
#include "runloop/input_globals.h"
#include "stack/tool.h"
#include "support/global.h"

namespace {

constexpr uint8_t kAntsDashes[] = {4, 4};
// A selection narrower or lower than this selects nothing.
constexpr uint16_t kSmallestSelection = 3;

// The tool to go back to when a pasted selection is dropped by a press outside it.
ZK_GLOBAL ZKTool gSavedTool = ZKTool::None;

// A paste or select all chooses the select tool, and remembers the tool it took the place of.
void chooseSelectTool()
{
    if (gZKTool.current == ZKTool::Select)
        return;
    gSavedTool = gZKTool.current;
    gZKTool.current = ZKTool::Select;
}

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

// Source-over of premultiplied pixels; what falls outside the target is left out.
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

ZKRectangle spanned(ZKPoint a, ZKPoint b)
{
    return ZKRectangleFromPoints(a.x, a.y, b.x, b.y);
}

// Where turned pixels, trimmed to `opaque`, go when they turn about the centre of `old` within the picture's
// `bounds`: the part of them that is taken, and the place it is laid.
struct TurnedPlace {
    ZKRectangle taken;
    ZKRectangle placed;
};

TurnedPlace placeTurned(const ZKRectangle& opaque, const ZKRectangle& old, const ZKRectangle& bounds)
{
    auto width = int32_t(std::min<uint32_t>(opaque.width, bounds.width));
    auto height = int32_t(std::min<uint32_t>(opaque.height, bounds.height));
    ZKRectangle centred = ZKRectangleMake(old.x + (int32_t(old.width) - width) / 2,
                                          old.y + (int32_t(old.height) - height) / 2, width, height);
    // Where the turned pixels are larger than the picture, their middle is kept.
    ZKRectangle taken = ZKRectangleMake(opaque.x + (int32_t(opaque.width) - width) / 2,
                                        opaque.y + (int32_t(opaque.height) - height) / 2, width, height);
    return {taken, constrain(centred, bounds)};
}

} // namespace

// The select tool

ZKRectangle ZKResidentImageRep::selectionRect(const ZKRectangle& imageRect) const
{
    return m_selection ? ZKRectangleOffset(*m_selection, imageRect.x, imageRect.y) : ZKRectangle{};
}

bool ZKResidentImageRep::dropsMadeSelection(ZKPoint point, ZKRectangle& changed)
{
    ZKPoint at = toBitmap(point);
    if (!m_selection || gSavedTool == ZKTool::None || ZKRectangleContainsPoint(*m_selection, at.x, at.y))
        return false;
    ZKTool saved = gSavedTool;
    changed = selectionRect(m_imageRect);
    gZKTool.current = saved;
    commitSelection();
    return true;
}

// A press inside the selection moves it; anywhere else lays it down and starts another.
ZKRectangle ZKResidentImageRep::pressToSelect(ZKPoint point, const ZKRectangle& imageRect)
{
    ZKPoint at = toBitmap(point);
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
    ZKSnapToGrid(point.x);
    ZKSnapToGrid(point.y);
    m_anchor = point;
    at = toBitmap(point);
    m_selection = constrain(ZKRectangleMake(at.x, at.y, 1, 1), bounds());
    return ZKRectangleUnion(before, selectionRect(imageRect));
}

ZKRectangle ZKResidentImageRep::dragSelection(ZKPoint point, const ZKRectangle& imageRect)
{
    if (!m_selection)
        return {};
    ZKSnapToGrid(point.x);
    ZKSnapToGrid(point.y);
    ZKRectangle before = selectionRect(imageRect);
    if (m_moving) {
        ZKRectangle moved = ZKRectangleOffset(*m_selection, point.x - m_anchor.x, point.y - m_anchor.y);
        ZKRectangle kept = constrain(moved, bounds());
        m_anchor = ZKPointMake(point.x + kept.x - moved.x, point.y + kept.y - moved.y);
        m_selection = kept;
    } else {
        if ((gZKInput.modifiers & kZKModifierShift) != 0)
            point = ZKPaintSquareOff(m_anchor, point);
        ZKPoint corner = gZKPaint.centered ? ZKPointMake(2 * m_anchor.x - point.x, 2 * m_anchor.y - point.y) : m_anchor;
        ZKRectangle spannedRect = ZKRectangleIntersect(spanned(corner, point), imageRect);
        m_selection = ZKRectangleOffset(spannedRect, -imageRect.x, -imageRect.y);
    }
    return ZKRectangleUnion(before, selectionRect(imageRect));
}

// The lasso

// Inside a selection the lasso moves it, as the select tool does; elsewhere an outline begins.
ZKRectangle ZKResidentImageRep::pressToLasso(ZKPoint point)
{
    ZKPoint at = toBitmap(point);
    if (m_selection && ZKRectangleContainsPoint(*m_selection, at.x, at.y))
        return pressToSelect(point, m_imageRect);
    ZKRectangle before = selectionRect(m_imageRect);
    commitSelection();
    m_points = {point};
    return before;
}

ZKRectangle ZKResidentImageRep::lassoStep(ZKPoint point)
{
    constexpr size_t kMostPoints = UINT16_MAX;
    if (m_points.empty() || m_points.size() >= kMostPoints)
        return {};
    ZKPoint previous = m_points.back();
    m_points.push_back(point);
    return ZKRectangleInset(spanned(previous, point), -1);
}

// The pixels inside the closed outline float; those outside it, within its bounds, are transparent in the floating
// bitmap and stay where they are in the picture. An outline around less than 3 by 3 pixels selects nothing.
void ZKResidentImageRep::closeLasso()
{
    constexpr size_t kFewestCorners = 3;
    std::vector<ZKPoint> corners;
    for (ZKPoint point : m_points)
        corners.push_back(toBitmap(point));
    m_points.clear();
    ZKRectangle reach{};
    for (ZKPoint corner : corners)
        reach = ZKRectangleUnion(reach, ZKRectangleMake(corner.x, corner.y, 1, 1));
    reach = ZKRectangleIntersect(reach, bounds());
    ZKImageBitmapPtr inside;
    if (corners.size() < kFewestCorners || reach.width < kSmallestSelection || reach.height < kSmallestSelection ||
        !ZKImageBitmapCreateCleared(reach.width, reach.height, inside))
        return;
    {
        ZKRasterContext outline(inside->width, inside->height, inside->stride, inside->data,
                                ZKGContextAlpha::Transparent);
        outline.setQuality(ZKDrawingQuality::Plain);
        outline.translate(-reach.x, -reach.y);
        outline.setForeground(kZKColorBlack);
        outline.fillPolygon(corners);
    }
    ZKImageBitmapPtr floating;
    if (!ZKImageBitmapCopyRect(*m_working, reach, floating))
        return;
    for (uint32_t y = 0; y < reach.height; y++) {
        const uint32_t* covered = inside->row(y);
        uint32_t* lifted = floating->row(y);
        uint32_t* left = m_working->row(uint32_t(reach.y) + y) + reach.x;
        for (uint32_t x = 0; x < reach.width; x++) {
            if (ZKPixelAlpha(covered[x]) != 0)
                left[x] = 0;
            else
                lifted[x] = 0;
        }
    }
    ZKImageBitmapCheckTransparency(*floating);
    ZKImageBitmapCheckTransparency(*m_working);
    m_selection = reach;
    m_floating = std::move(floating);
    changedPixels();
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
    gSavedTool = ZKTool::None;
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

// Cutting and deleting make no operation of their own, but undo must still give back what they clear: the undo
// bitmap becomes the picture as it shows, with a floating bitmap laid in, or an undo just before would have left it
// the state from before that undo and the cleared pixels would be lost from both.
void ZKResidentImageRep::clearSelection()
{
    if (ZKImageBitmapCopy(m_working.get(), m_undo) && m_floating && m_selection) {
        layOver(*m_floating, *m_undo, m_selection->x, m_selection->y);
        ZKImageBitmapCheckTransparency(*m_undo);
    }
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

// The selection is lifted and turned about its centre, kept inside the picture; what is left transparent around the
// turned pixels is trimmed away.
void ZKResidentImageRep::rotateSelection(int32_t angle, bool bilinear, bool keepSize)
{
    if (!m_selection)
        return keepSize ? rotateInPlace(angle, bilinear) : rotateWhole(angle, bilinear);
    lift(false);
    ZKImageBitmapPtr turned;
    if (!m_floating || !ZKImageBitmapRotate(*m_floating, bilinear, 0, turned, angle))
        return;
    ZKImageBitmapCheckTransparency(*turned);
    ZKRectangle opaque = ZKImageBitmapGetOpaqueBounds(*turned, 0);
    if (opaque.isEmpty()) {
        ZKImageBitmapClear(*m_floating);
        return changedPixels();
    }
    TurnedPlace place = placeTurned(opaque, *m_selection, bounds());
    ZKImageBitmapPtr kept;
    if (!ZKImageBitmapCopyRect(*turned, place.taken, kept))
        return;
    ZKImageBitmapCheckTransparency(*kept);
    m_floating = std::move(kept);
    m_selection = place.placed;
    changedPixels();
}

// With its location locked the picture turns about its centre within its own size, and nothing is left selected;
// what turns out past its edges is lost.
void ZKResidentImageRep::rotateInPlace(int32_t angle, bool bilinear)
{
    ZKImageBitmapPtr turned;
    if (!ZKImageBitmapRotate(*m_working, bilinear, 0, turned, angle))
        return;
    ZKImageBitmapCopy(m_working.get(), m_undo);
    ZKImageBitmapCheckTransparency(*turned);
    ZKRectangle opaque = ZKImageBitmapGetOpaqueBounds(*turned, 0);
    ZKImageBitmapClear(*m_working);
    if (!opaque.isEmpty()) {
        TurnedPlace place = placeTurned(opaque, bounds(), bounds());
        ZKImageBitmapCopyArea(*turned, *m_working, place.taken.x, place.taken.y, place.placed.x, place.placed.y,
                              int32_t(place.taken.width), int32_t(place.taken.height));
    }
    ZKImageBitmapCheckTransparency(*m_working);
    changedPixels();
}

// The picture becomes its turned pixels, trimmed; the one before can no longer be had back.
void ZKResidentImageRep::rotateWhole(int32_t angle, bool bilinear)
{
    ZKImageBitmapPtr turned;
    if (!ZKImageBitmapRotate(*m_working, bilinear, 0, turned, angle))
        return;
    ZKImageBitmapCheckTransparency(*turned);
    ZKRectangle opaque = ZKImageBitmapGetOpaqueBounds(*turned, 0);
    ZKImageBitmapPtr trimmed;
    if (opaque.isEmpty()) {
        ZKImageBitmapClear(*m_working);
        return changedPixels();
    }
    if (!ZKImageBitmapCopyRect(*turned, opaque, trimmed))
        return;
    ZKImageBitmapCheckTransparency(*trimmed);
    m_working = std::move(trimmed);
    ZKImageBitmapCopy(m_working.get(), m_undo);
    changedPixels();
}

void ZKResidentImageRep::pasteBitmap(const ZKImageBitmap& bitmap)
{
    chooseSelectTool();
    ZKRectangle target = m_selection.value_or(bounds());
    if (m_selection)
        commitSelection();
    ZKImageBitmapPtr floating;
    if (!ZKImageBitmapCopyRect(bitmap, ZKRectangleMake(0, 0, int32_t(bitmap.width), int32_t(bitmap.height)), floating))
        return;
    ZKImageBitmapCheckTransparency(*floating);
    ZKImageBitmapPremultiply(*floating);
    // Centred with the halves rounded down, also where the picture is larger than the target.
    m_selection = ZKRectangleCenter(target, ZKRectangleMake(0, 0, int32_t(bitmap.width), int32_t(bitmap.height)));
    m_floating = std::move(floating);
    changedPixels();
}

void ZKResidentImageRep::selectAll()
{
    chooseSelectTool();
    commitSelection();
    m_selection = bounds();
    ZKImageBitmapCopy(m_working.get(), m_undo);
}

void ZKResidentImageRep::drawOverlay(ZKGraphicsContext& context, const ZKRectangle& imageRect)
{
    // The marching ants: black and white dashes that move with the phase.
    auto useAnts = [&] {
        ZKLineAttributes dashed;
        dashed.style = ZKLineStyle::Dashed;
        context.setLineAttributes(dashed);
        context.setForeground(kZKColorBlack);
        context.setBackground(kZKColorWhite);
        context.setDashes(m_antsPhase, kAntsDashes);
    };
    if (m_tool == ZKTool::Lasso && m_points.size() > 1) {
        useAnts();
        context.drawLines(m_points);
        context.setLineAttributes({});
    }
    if (!m_selection)
        return;
    ZKRectangle area = selectionRect(imageRect);
    if (m_floating) {
        ZKGImageRef image = nullptr;
        if (ZKGImageCreateWithRasterNoCopy(ZKImageBitmapToRaster(*m_floating, ZKAlphaForm::Premultiplied), image)) {
            ZKImageDescriptor descriptor;
            descriptor.image = image;
            context.drawImage(descriptor, 0, 0, area.width, area.height, area.x, area.y);
            ZKGImageRelease(image);
        }
    }
    useAnts();
    context.drawRect(area, ZKShapeInset::HalfLine);
    context.setLineAttributes({});
}
