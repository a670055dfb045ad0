// Replaying a card region's marks onto a printer plug-in's device.
#include "exec/printing/custom_printer_page.h"

#include "foundation/string.h"
#include "foundation/text/text_view.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/text/platform_font.h"
#include "render/font.h"
#include "render/gradient_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Rasters of what the device cannot draw have four pixels to a card unit each way.
constexpr uint32_t kCompositeScale = 4;
// The full value of a 16-bit colour channel and of a gradient stop's offset; dividing by it gives
// the 0 to 1 that the device takes.
constexpr double kWordMax = 65535;
// The same for 8-bit channels and for a group's opacity.
constexpr double kByteMax = 255;

// A blend is found by its distance from BlendSrc, so the inks from BlendSrc to BlendExclusion must
// stand in the same order as ZKPrinterBlend. A plain copy counts as source over. Other inks give
// nothing, which makes canDrawMark refuse the group.
std::optional<ZKPrinterBlend> blendOf(ZKInk ink)
{
    if (ink == ZKInk::SrcCopy)
        return ZKPrinterBlend::SourceOver;
    if (ink >= ZKInk::BlendSrc && ink <= ZKInk::BlendExclusion)
        return ZKPrinterBlend(uint32_t(ink) - uint32_t(ZKInk::BlendSrc));
    return std::nullopt;
}

// How bright a colour looks, as a shade of grey.
double luminance(double red, double green, double blue)
{
    constexpr double kRed = 0.3, kGreen = 0.59, kBlue = 0.11;
    return kRed * red + kGreen * green + kBlue * blue;
}

// Without a file kind, sendImage keeps to the decoded pixels.
std::optional<ZKPrinterImageKind> fileKindOf(ZKImageDataKind kind)
{
    switch (kind) {
    case ZKImageDataKind::PNG:
        return ZKPrinterImageKind::PNG;
    case ZKImageDataKind::GIF:
        return ZKPrinterImageKind::GIF;
    case ZKImageDataKind::JPEG:
        return ZKPrinterImageKind::JPEG;
    case ZKImageDataKind::None:
        break;
    }
    return std::nullopt;
}

// The kind of an image that is not opaque: some of its pixels show partly through, or each shows or is hidden.
ZKPrinterImageKind transparentKindOf(bool partial)
{
    return partial ? ZKPrinterImageKind::Translucent : ZKPrinterImageKind::Masked;
}

// `partial` counts only for an image that is transparent at all; an opaque one ignores it.
ZKPrinterImageKind pixelKindOf(bool transparent, bool partial)
{
    return transparent ? transparentKindOf(partial) : ZKPrinterImageKind::Opaque;
}

// The result applies `inner` first and `outer` second. With an outer scale of 2 and an inner shift
// of 10 along x, tx is 2 * 10 + 0 = 20; the other way round it would be 10.
ZKPrinterTransform multiply(const ZKPrinterTransform& outer, const ZKPrinterTransform& inner)
{
    return {outer.a * inner.a + outer.c * inner.b,
            outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,
            outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx,
            outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

// The UTF-8 of a run, and for each of its bytes the glyph of the character that the byte belongs to.
void encodeRun(const ZKGGlyphRun& run, std::string& text, std::vector<uint32_t>& clusters)
{
    const auto unitCount = static_cast<uint32_t>(run.characters.size());
    const size_t start = text.size();
    // The first call, with no buffer, only measures; the second writes into the room made here.
    // Text already in the string is kept, since the new bytes start at `start`.
    text.resize(start + ZKUTF8Encode(run.characters.data(), unitCount, nullptr, 0));
    auto* bytes = reinterpret_cast<uint8_t*>(text.data() + start);
    const auto byteCount = static_cast<uint32_t>(text.size() - start);
    ZKUTF8Encode(run.characters.data(), unitCount, bytes, byteCount);
    size_t unit = 0;
    for (uint32_t offset = 0; offset < byteCount;) {
        ZKCodepoint codepoint = 0;
        const uint32_t length = ZKUTF8DecodeOne(bytes + offset, byteCount - offset, codepoint);
        // Clusters are indexed by UTF-16 unit but sent per byte, so two positions advance side by
        // side. An accented letter of one unit and two bytes repeats its glyph twice, while a
        // character of four bytes repeats it four times and moves on two units. A unit beyond the
        // clusters gets glyph 0.
        const uint32_t glyph = unit < run.clusters.size() ? run.clusters[unit] : 0;
        clusters.insert(clusters.end(), length, glyph);
        offset += length;
        unit += ZKUnicodeUnitCount(codepoint);
    }
}

// A path as the device takes it, with the commands and points that the record points to.
class DevicePath {
public:
    explicit DevicePath(const ZKPath& path)
    {
        // Indexed by the value of a ZKPathCommand, so the order must match that enum, and a
        // command added there needs an entry here.
        static constexpr ZKPrinterPathCommand kCommands[] = {
            ZKPrinterPathCommand::End,   ZKPrinterPathCommand::Move,      ZKPrinterPathCommand::Line,
            ZKPrinterPathCommand::Cubic, ZKPrinterPathCommand::Quadratic, ZKPrinterPathCommand::Close};
        for (ZKPathCommand command : path.commands())
            m_commands.push_back(kCommands[uint32_t(command)]);
        // Path points are whole numbers of small units, kZKPathUnitsPerPixel to a pixel; the
        // division in doubles keeps the fractions.
        for (const ZKPathPoint& point : path.points())
            m_points.push_back({double(point.x) / kZKPathUnitsPerPixel, double(point.y) / kZKPathUnitsPerPixel});
        // Filled in last, because a vector that grows may move its storage and leave these
        // pointers behind.
        m_sent = {m_commands.data(), m_points.data(), uint32_t(m_commands.size()), uint32_t(m_points.size())};
    }
    // A copy's record would still point into the vectors of the original.
    DevicePath(const DevicePath&) = delete;
    DevicePath& operator=(const DevicePath&) = delete;

    const ZKPrinterPath& get() const { return m_sent; }

private:
    std::vector<ZKPrinterPathCommand> m_commands;
    std::vector<ZKPrinterPoint> m_points;
    ZKPrinterPath m_sent{};
};

// The paint of one shape, with what the record points to: the stops of a gradient, or the locked image of a pattern.
class ShapePaint {
public:
    ShapePaint(const ZKMetaFill& fill, ZKPrintColors colors) : m_colors(colors)
    {
        // A gradient wins whatever the style says, so it is tested first.
        if (fill.gradient)
            makeGradient(*fill.gradient);
        else if (fill.style == ZKFillStyle::Tiled && fill.pattern)
            makePattern(fill);
        else if (fill.style == ZKFillStyle::Solid)
            makeSolid(fill.color);
        else
            makeStipple(fill);
    }

    // Text takes its brush's colour, whatever the brush.
    static ShapePaint solid(const ZKColor& color, ZKPrintColors colors)
    {
        ZKMetaFill fill;
        fill.color = color;
        // Counts on a new ZKMetaFill being solid and without a gradient. The result is built in
        // place in the caller, which is why this works although copying is deleted.
        return ShapePaint(fill, colors);
    }
    ~ShapePaint()
    {
        // The lock lasts as long as the paint, because the pattern record points straight at the
        // image's pixels. A ShapePaint therefore has to outlive the device call that uses it.
        if (m_image)
            ZKPatternUnlock(m_pattern, m_image);
    }
    ShapePaint(const ShapePaint&) = delete;
    ShapePaint& operator=(const ShapePaint&) = delete;

    const ZKPrinterPaint& get() const { return m_paint; }

private:
    void shade(double& red, double& green, double& blue) const
    {
        // The brightness is worked out from all three channels before one is overwritten: pure red
        // (1, 0, 0) becomes 0.3 in each. When colours print as drawn, nothing changes.
        if (m_colors == ZKPrintColors::Grey)
            red = green = blue = luminance(red, green, blue);
    }

    void makeSolid(const ZKColor& color)
    {
        m_paint.kind = ZKPrinterPaintKind::Solid;
        m_paint.red = color.red / kWordMax;
        m_paint.green = color.green / kWordMax;
        m_paint.blue = color.blue / kWordMax;
        shade(m_paint.red, m_paint.green, m_paint.blue);
    }

    // Every other pixel in the colour, as the screen draws a stipple: a tile of two by two pixels of the card, the
    // two on its diagonal left clear, or, in an opaque stipple, in the colour of its gaps.
    void makeStipple(const ZKMetaFill& fill)
    {
        constexpr uint32_t kTileSide = 2;
        const bool opaque = fill.style == ZKFillStyle::OpaqueStippled;
        // A gap of 0 has no alpha and so is clear; fill.gaps is read for the opaque style alone.
        const uint32_t pixel = pixelOf(fill.color), gap = opaque ? pixelOf(fill.gaps) : 0;
        // Kept in a member and not in a local, since the pattern record points to it after this
        // method returns.
        m_tile = {gap, pixel, pixel, gap};
        m_paint.kind = ZKPrinterPaintKind::Pattern;
        m_paint.pattern = {opaque ? ZKPrinterImageKind::Opaque : ZKPrinterImageKind::Masked,
                           m_tile.data(),
                           kTileSide,
                           kTileSide,
                           kTileSide * uint32_t(sizeof(uint32_t)),
                           sizeof(m_tile),
                           m_tile.data()};
        m_paint.transform = {1, 0, 0, 1, 0, 0};
    }

    // An opaque pixel of the colour, as the device takes pixels: alpha, red, green and blue from the high byte down.
    uint32_t pixelOf(const ZKColor& color) const
    {
        constexpr uint32_t kOpaque = 0xFF000000;
        constexpr int kRed = 16, kGreen = 8;
        double red = color.red / kWordMax, green = color.green / kWordMax, blue = color.blue / kWordMax;
        shade(red, green, blue);
        // Rounds to the nearest byte where a cast would cut down: a channel of 32768 scales to
        // about 127.5 and becomes 128.
        return kOpaque | uint32_t(std::lround(red * kByteMax)) << kRed |
               uint32_t(std::lround(green * kByteMax)) << kGreen | uint32_t(std::lround(blue * kByteMax));
    }

    // The gradient's space has its origin at `from`, and its two axes end at `to` and `via`.
    void makeGradient(const ZKGradientFill& gradient)
    {
        constexpr int kRed = 16, kGreen = 8, kAlpha = 24;
        for (const ZKGradientStop& stop : gradient.ramp) {
            // A stop's colour is packed with alpha in the high byte, then red, green and blue:
            // 0x80FF0000 gives a red of 1 and an alpha of 128 / 255, about 0.5.
            ZKPrinterGradientStop sent = {(stop.color >> kRed & 0xFF) / kByteMax,
                                          (stop.color >> kGreen & 0xFF) / kByteMax, (stop.color & 0xFF) / kByteMax,
                                          (stop.color >> kAlpha & 0xFF) / kByteMax, stop.offset / kWordMax};
            // Grey applies to the colour channels; the stop's alpha passes through unchanged.
            shade(sent.red, sent.green, sent.blue);
            m_stops.push_back(sent);
        }
        m_paint.kind = ZKPrinterPaintKind::Gradient;
        // The device's functions are numbered two below the gradient kinds. canPaint makes the
        // same subtraction and checks the range, so the two must change together.
        m_paint.function = ZKPrinterGradientFunction(uint32_t(gradient.kind) - 2);
        m_paint.mirror = gradient.mirror;
        m_paint.wrap = gradient.wrap;
        m_paint.repeat = gradient.repeat;
        // Carries the unit axes onto the card: with `from` at (10, 10) and `to` at (110, 10), the
        // point (1, 0) lands on 100 + 10 = 110 across and 10 down.
        m_paint.transform = {double(gradient.to.x - gradient.from.x),
                             double(gradient.to.y - gradient.from.y),
                             double(gradient.via.x - gradient.from.x),
                             double(gradient.via.y - gradient.from.y),
                             double(gradient.from.x),
                             double(gradient.from.y)};
        m_paint.stopCount = uint32_t(m_stops.size());
        // Taken after the last stop is added, since adding could move the storage.
        m_paint.stops = m_stops.data();
    }

    // The tile is taken at its own resolution, placed as the brush places it.
    void makePattern(const ZKMetaFill& fill)
    {
        ZKGAffineTransform placed;
        ZKGRaster raster;
        m_pattern = fill.pattern.get();
        if (!ZKPatternLock(m_pattern, ZKGAffineTransformMakeIdentity(), m_image, placed))
            return;
        if (!ZKGImageGetRaster(m_image, raster) ||
            (raster.format != ZKGRasterFormat::Premultiplied && raster.format != ZKGRasterFormat::Opaque))
            return;
        // The origin is added after the pattern's own placement, so it counts in card units and is
        // not scaled with the tile.
        placed = ZKGAffineTransformPostTranslate(placed, fill.origin.x, fill.origin.y);
        // The raster's format alone can settle it, as an opaque raster has no alpha to look at. A
        // premultiplied one may still turn out to be opaque throughout.
        const bool opaque = raster.format == ZKGRasterFormat::Opaque || ZKGImageIsOpaque(m_image);
        m_paint.kind = ZKPrinterPaintKind::Pattern;
        m_paint.pattern = {pixelKindOf(!opaque, ZKGImageHasPartialTransparency(m_image)),
                           raster.pixels,
                           raster.width,
                           raster.height,
                           raster.stride,
                           size_t(raster.stride) * raster.height,
                           raster.pixels};
        m_paint.transform = {placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty};
    }

    ZKPrintColors m_colors;
    ZKPrinterPaint m_paint{};
    std::vector<ZKPrinterGradientStop> m_stops;
    // Borrowed from the fill, which must therefore stay alive until the destructor has unlocked
    // the image.
    ZKPattern* m_pattern = nullptr;
    // Set by a lock that succeeded, and so also the sign that there is something to unlock.
    ZKGImageRef m_image = nullptr;
    std::array<uint32_t, 4> m_tile{};
};

} // namespace

// Builds the one transform from card units to the page: source onto destination, then the paper
// scale over both. A source from 0 to 512 placed from 72 to 328 at a paper scale of 1 gives a
// factor of 0.5 and a shift of 72, so 512 lands on 256 + 72 = 328. There is no rotation or skew,
// and clipOf and endComposite rely on that.
void ZKCustomPrinterPageContext::setMapping(const ZKPrintRectangle& source, const ZKPrintRectangle& destination,
                                            double paperScale)
{
    // A source narrower than one unit is taken as one unit wide, which also keeps an empty source
    // from dividing by zero.
    const double scaleX = (destination.right - destination.left) / std::max(source.right - source.left, 1.0);
    const double scaleY = (destination.bottom - destination.top) / std::max(source.bottom - source.top, 1.0);
    m_mapping = {scaleX * paperScale,
                 0,
                 0,
                 scaleY * paperScale,
                 (destination.left - scaleX * source.left) * paperScale,
                 (destination.top - scaleY * source.top) * paperScale};
}

bool ZKCustomPrinterPageContext::canPaint(const ZKMetaFill* fill)
{
    // Without a fill there is no paint for the device to refuse.
    if (!fill)
        return true;
    if (fill->gradient) {
        // The subtraction is unsigned, so a kind below 2 wraps round to a huge number and fails
        // the upper bound; a kind of 0 becomes 4294967294.
        const uint32_t function = uint32_t(fill->gradient->kind) - 2;
        return function >= uint32_t(ZKPrinterGradientFunction::Linear) &&
               function <= uint32_t(ZKPrinterGradientFunction::SqrtXY) &&
               m_device.canFillWith({ZKPrinterPaintKind::Gradient, function});
    }
    switch (fill->style) {
    case ZKFillStyle::Solid:
    case ZKFillStyle::Stippled:
    case ZKFillStyle::OpaqueStippled:
        return true;
    case ZKFillStyle::Tiled:
        // Asks about translucent tiles for each pattern, because the tile is not locked here to
        // find out which kind it is.
        return m_device.canFillWith({ZKPrinterPaintKind::Pattern, uint32_t(ZKPrinterImageKind::Translucent)});
    }
    return false;
}

// Decides between the two routes of a mark: true lets drawMark send it to the device as it is, and
// false leaves it to be drawn into the raster of beginComposite and endComposite.
bool ZKCustomPrinterPageContext::canDrawMark(const ZKMetaMark& mark)
{
    // After a failure, each mark is claimed as drawable so that no raster is prepared for it;
    // drawMark then returns at once.
    if (m_failed)
        return true;
    switch (mark.kind) {
    case ZKMarkKind::Text:
    case ZKMarkKind::Line:
    case ZKMarkKind::Polygon:
    case ZKMarkKind::Rectangle:
    case ZKMarkKind::RoundRectangle:
    case ZKMarkKind::Arc:
    case ZKMarkKind::Path:
        return canPaint(mark.fill);
    case ZKMarkKind::Image: {
        const auto& image = static_cast<const ZKMetaImageMark&>(mark);
        // An image in nine parts is laid out by the raster context.
        if (image.descriptor.center)
            return false;
        // Opaque images go without asking; the device is asked only about the two kinds of
        // transparency.
        if (ZKGImageIsOpaque(image.image.get()))
            return true;
        return m_device.canDrawImageKind(transparentKindOf(ZKGImageHasPartialTransparency(image.image.get())));
    }
    case ZKMarkKind::Group: {
        const auto& group = static_cast<const ZKMetaGroupMark&>(mark);
        // A group passes on three counts: it has no effects, its ink has a matching blend, and the
        // device takes that blend at that opacity. Its children are not looked at here.
        const std::optional<ZKPrinterBlend> blend = blendOf(group.ink);
        return !group.effects && blend && m_device.canComposite({*blend, group.opacity / kByteMax});
    }
    case ZKMarkKind::Picture:
    case ZKMarkKind::Theme:
        return false;
    }
    return false;
}

// Maps the corners of a card clip to the page and cuts them to the page's bounds. Two corners are
// enough because the mapping does not rotate. With a factor of 0.5 and a shift of 72, a clip from
// 0 to 1000 maps to 72 to 572, and a page 400 wide cuts that to 72 to 400.
ZKPrinterRectangle ZKCustomPrinterPageContext::clipOf(const ZKRectangle& clip) const
{
    const double left = clip.x * m_mapping.a + m_mapping.tx;
    const double top = clip.y * m_mapping.d + m_mapping.ty;
    const double right = (clip.x + double(clip.width)) * m_mapping.a + m_mapping.tx;
    const double bottom = (clip.y + double(clip.height)) * m_mapping.d + m_mapping.ty;
    return {std::max(left, m_pageBounds.left), std::max(top, m_pageBounds.top), std::min(right, m_pageBounds.right),
            std::min(bottom, m_pageBounds.bottom)};
}

// Fills `dashes`, which belongs to the caller, and points the returned stroke at its storage; the
// vector must stay unchanged and alive until the device has used the stroke. A pen of width 0 is
// sent as one unit wide with butt caps and mitred corners, whatever the line's own cap and join
// say.
ZKPrinterStroke ZKCustomPrinterPageContext::strokeOf(const ZKMetaStroke& stroke, std::vector<double>& dashes) const
{
    constexpr double kMiterLimit = 10;
    for (uint8_t length : stroke.dashes)
        dashes.push_back(length);
    // Dash lengths count only when the style is not solid, and a dashed style without lengths is
    // drawn solid.
    const bool dashed = stroke.line.style != ZKLineStyle::Solid && !dashes.empty();
    const uint32_t dashCount = dashed ? uint32_t(dashes.size()) : 0;
    const double* dashLengths = dashed ? dashes.data() : nullptr;
    // A hairline keeps its dashes: a marquee is one.
    if (stroke.line.width == 0)
        return {1,           ZKPrinterCap::Butt, ZKPrinterJoin::Miter, dashCount, double(stroke.dashPhase),
                dashLengths, kMiterLimit};
    const ZKPrinterCap cap = stroke.line.cap == ZKCapStyle::Butt    ? ZKPrinterCap::Butt
                             : stroke.line.cap == ZKCapStyle::Round ? ZKPrinterCap::Round
                                                                    : ZKPrinterCap::Square;
    const ZKPrinterJoin join = stroke.line.join == ZKJoinStyle::Bevel   ? ZKPrinterJoin::Bevel
                               : stroke.line.join == ZKJoinStyle::Round ? ZKPrinterJoin::Round
                                                                        : ZKPrinterJoin::Miter;
    return {double(stroke.line.width), cap, join, dashCount, double(stroke.dashPhase), dashLengths, stroke.miterLimit};
}

// The common end of lines, polygons, shapes and free paths. A mark with a stroke is stroked and
// not filled, and its fill supplies the paint in both cases; `rule` matters for filling alone.
void ZKCustomPrinterPageContext::sendPath(const ZKMetaMark& mark, const ZKPath& path, ZKGFillRule rule)
{
    // The path, the paint and the dashes are named locals because the records sent to the device
    // point into them, so they have to last through the call.
    const DevicePath devicePath(path);
    const ZKPrinterPath& sent = devicePath.get();
    const ShapePaint paint(*mark.fill, m_colors);
    if (mark.stroke) {
        std::vector<double> dashes;
        check(
            m_device.strokeDevicePath(sent, strokeOf(*mark.stroke, dashes), paint.get(), m_mapping, clipOf(mark.clip)));
    } else {
        check(m_device.fillDevicePath(sent, rule == ZKGFillRule::EvenOdd, paint.get(), m_mapping, clipOf(mark.clip)));
    }
}

void ZKCustomPrinterPageContext::sendShape(const ZKMetaShapeMark& mark)
{
    ZKRectangle rect = mark.rect;
    const bool stroked = mark.stroke != nullptr;
    // An inset outline runs inside the rectangle by half the pen, as the screen draws it: a pen of an odd width is
    // centred on pixels, and the path's own half pixel already brings the right and bottom edges in by one, so they
    // move one pixel less; a pen of an even width is centred between pixels, on whole coordinates.
    ZKPathAlign align = stroked ? ZKPathAlign::Centres : ZKPathAlign::Corners;
    if (const int32_t width = mark.insetWidth) {
        // For a rectangle 100 wide at 0, a pen of 3 moves it to 1 and leaves 98, while a pen of 4
        // moves it to 2 and leaves 96. A pen wider than the rectangle leaves a size of 0, not a
        // negative one.
        const bool odd = width % 2 == 1;
        const int32_t moved = width / 2;
        const int32_t shrunk = odd ? width - 1 : width;
        rect = ZKRectangleMake(rect.x + moved, rect.y + moved, std::max<int32_t>(rect.width - shrunk, 0),
                               std::max<int32_t>(rect.height - shrunk, 0));
        align = stroked && odd ? ZKPathAlign::Centres : ZKPathAlign::Corners;
    }
    switch (mark.kind) {
    case ZKMarkKind::Rectangle:
        // With its edges on pixel centres, an outline one unit high has its top and bottom on the
        // same row. It is sent as a single line from first pixel to last: x = 10 with a width of 5
        // runs from 10 to 14.
        if (stroked && rect.height == 1)
            return sendPath(mark, ZKPath::line(rect.x, rect.y, rect.x + rect.width - 1, rect.y, ZKPathAlign::Centres),
                            ZKGFillRule::NonZero);
        // The same for an outline one unit wide, drawn downwards.
        if (stroked && rect.width == 1)
            return sendPath(mark, ZKPath::line(rect.x, rect.y, rect.x, rect.y + rect.height - 1, ZKPathAlign::Centres),
                            ZKGFillRule::NonZero);
        return sendPath(mark, ZKPath::rectangle(rect, align), ZKGFillRule::NonZero);
    case ZKMarkKind::RoundRectangle:
        return sendPath(mark, ZKPath::roundedRectangle(rect, mark.radius / 2, align), ZKGFillRule::NonZero);
    // From drawMark this is reached by arcs alone: a closed one becomes a sector, an open one the
    // bare curve.
    default:
        return sendPath(mark,
                        mark.closed ? ZKPath::sector(rect, mark.startAngle, mark.arcAngle, align)
                                    : ZKPath::arc(rect, mark.startAngle, mark.arcAngle, align),
                        ZKGFillRule::NonZero);
    }
}

// Sends the background first, if there is one, and then the glyphs run by run as the platform font
// lays them out. Each run carries its glyphs, its text in UTF-8 and the link between the two, so
// the device gets the characters as well as the shapes.
void ZKCustomPrinterPageContext::sendText(const ZKMetaTextMark& mark)
{
    ZKGPlatformFontRef font = ZKFontGetPlatformFont(mark.font.get());
    // Text without a platform font cannot be laid out, so it counts as a failure and is not
    // skipped silently.
    if (!font)
        return check(false);
    uint32_t faceIndex = 0;
    const std::string file = ZKGPlatformFontGetFile(font, faceIndex);
    if (mark.background)
        sendTextBackground(mark);
    // Text without a fill takes the colour of a default ZKColor.
    const ShapePaint shapePaint = ShapePaint::solid(mark.fill ? mark.fill->color : ZKColor{}, m_colors);
    const ZKPrinterPaint& paint = shapePaint.get();
    // The text's start is cut to a whole unit across, so 10.7 becomes 10, while y goes as it is.
    // Glyph positions inside the run keep their fractions.
    const ZKPrinterTransform at = multiply(m_mapping, {1, 0, 0, 1, double(std::trunc(mark.x)), double(mark.y)});
    const ZKPrinterRectangle clip = clipOf(mark.clip);
    const std::u16string_view characters(mark.characters.data(), mark.characters.size());
    const bool laidOut = ZKGPlatformFontLayoutRuns(font, characters, [&](const ZKGGlyphRun& run) {
        std::vector<ZKPrinterGlyph> glyphs;
        for (const ZKGGlyph& glyph : run.glyphs)
            glyphs.push_back({glyph.id, glyph.x, glyph.y});
        std::string text;
        std::vector<uint32_t> clusters;
        encodeRun(run, text, clusters);
        uint32_t runFace = faceIndex;
        // A run may come with a font of its own, in which case the file, face and size must all be
        // that font's, because glyph ids mean nothing in another font. The string is a named local
        // since the font record points to its characters.
        const std::string runFile = run.font ? ZKGPlatformFontGetFile(run.font, runFace) : file;
        const ZKPrinterFont sent = {ZKGPlatformFontGetSize(run.font ? run.font : font), runFile.c_str(), runFace};
        check(m_device.drawGlyphs(glyphs.data(), uint32_t(glyphs.size()), text.data(), uint32_t(text.size()),
                                  clusters.data(), sent, paint, at, clip));
    });
    // Layout can fail without a run being delivered, so its result is checked apart from the
    // drawing of the runs.
    check(laidOut);
}

// Opaque text covers its box, from its ascent to its descent and as wide as it measures, in the background's paint,
// as the screen draws it; the glyphs then go over it.
void ZKCustomPrinterPageContext::sendTextBackground(const ZKMetaTextMark& mark)
{
    // Measuring takes a string object, so the mark's characters are copied into one that frees
    // itself on return.
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(mark.characters.data()),
                                 uint32_t(mark.characters.size()), text.out()))
        return check(false);
    const float width = ZKFontMeasureTextFloat(mark.font.get(), text.get());
    const float ascent = ZKFontGetAscent(mark.font.get());
    // mark.y is the baseline, so the box starts one ascent above it: with y at 100, an ascent of
    // 12 and a descent of 3, it runs from 88 to 103. The width rounds up, 40.2 to 41, so that the
    // last glyph is covered.
    const ZKRectangle box = {int16_t(mark.x), int16_t(mark.y - ascent), uint16_t(std::ceil(width)),
                             uint16_t(ascent + ZKFontGetDescent(mark.font.get()))};
    const DevicePath path(ZKPath::rectangle(box, ZKPathAlign::Corners));
    const ShapePaint paint(*mark.background, m_colors);
    check(m_device.fillDevicePath(path.get(), false, paint.get(), m_mapping, clipOf(mark.clip)));
}

void ZKCustomPrinterPageContext::sendImage(const ZKMetaImageMark& mark)
{
    ZKGRaster raster;
    // An opaque image's pixels have no alpha to read; the device is told to ignore it.
    if (!ZKGImageGetRaster(mark.image.get(), raster) ||
        (raster.format != ZKGRasterFormat::Premultiplied && raster.format != ZKGRasterFormat::Opaque))
        return check(false);
    const ZKImageDescriptor& descriptor = mark.descriptor;
    const bool opaque = raster.format == ZKGRasterFormat::Opaque || ZKGImageIsOpaque(mark.image.get());
    // Starts out as plain pixels, with the image's bytes and its decoded pixels being the same
    // memory.
    ZKPrinterImage image = {pixelKindOf(!opaque, ZKGImageHasPartialTransparency(mark.image.get())),
                            raster.pixels,
                            raster.width,
                            raster.height,
                            raster.stride,
                            size_t(raster.stride) * raster.height,
                            raster.pixels};
    // The file's own bytes go where the device takes them, with the pixels that they decode to.
    if (const std::optional<ZKPrinterImageKind> file = fileKindOf(descriptor.dataKind);
        file && !descriptor.data.empty() && m_device.canDrawImageKind(*file)) {
        // Just the kind and the bytes change. Width, height, stride and the last pointer still
        // describe the decoded raster, so both forms reach the device together.
        image.kind = *file;
        image.bytes = descriptor.data.data();
        image.byteLength = descriptor.data.size();
    }
    // Shifts the image so that its source point falls on the destination point: a destination of
    // 100 and a source of 20 put the image's own left edge at 80. The whole image is sent, and the
    // clip limits what shows.
    ZKPrinterTransform transform = multiply(
        m_mapping, {1, 0, 0, 1, double(mark.destinationX - mark.sourceX), double(mark.destinationY - mark.sourceY)});
    // Multiplied on the inside, so the image's own transform acts before it is placed on the card.
    if (const std::optional<ZKGAffineTransform>& own = descriptor.transform)
        transform = multiply(transform, {own->a, own->b, own->c, own->d, own->tx, own->ty});
    // The image's pixels are finer than its points by its scale.
    const double scaleX = descriptor.scaleX > 0 ? descriptor.scaleX : 1;
    const double scaleY = descriptor.scaleY > 0 ? descriptor.scaleY : 1;
    // Innermost of all, so it acts on raw pixels: at a scale of 2, an image 200 pixels wide covers
    // 100 units. A scale of zero or less counts as 1, which also keeps the division defined.
    transform = multiply(transform, {1 / scaleX, 0, 0, 1 / scaleY, 0, 0});
    check(m_device.drawDeviceImage(image, transform, clipOf(mark.clip)));
}

void ZKCustomPrinterPageContext::sendGroup(const ZKMetaGroupMark& group)
{
    // canDrawMark refuses inks that have no blend, so the fallback matters only for a group that
    // comes here without that check.
    const ZKPrinterBlend blend = blendOf(group.ink).value_or(ZKPrinterBlend::SourceOver);
    // An opaque group laid source over needs no layer of its own, so its children go straight to
    // the device and the device is spared the group.
    const bool plain =
        group.opacity == kZKOpacityOpaque && (group.ink == ZKInk::SrcCopy || group.ink == ZKInk::BlendSrcOver);
    if (plain)
        return replayChildren(group);
    check(m_device.beginDeviceGroup({blend, group.opacity / kByteMax, clipOf(group.clip)}));
    replayChildren(group);
    // Sent even when a child has failed, so that the group opened above is closed again.
    check(m_device.endDeviceGroup());
}

// Turns one mark into device calls by way of the send methods. It expects marks that canDrawMark
// has accepted; pictures and themes are refused there, and so draw nothing here.
void ZKCustomPrinterPageContext::drawMark(const ZKMetaMark& mark)
{
    // The first failure ends the drawing; the marks that follow are passed over.
    if (m_failed)
        return;
    switch (mark.kind) {
    case ZKMarkKind::Line: {
        const ZKLineSegment& line = static_cast<const ZKMetaLineMark&>(mark).line;
        return sendPath(mark, ZKPath::line(line.x1, line.y1, line.x2, line.y2, ZKPathAlign::Centres),
                        ZKGFillRule::NonZero);
    }
    case ZKMarkKind::Polygon: {
        const auto& polygon = static_cast<const ZKMetaPolygonMark&>(mark);
        // Without a stroke the polygon is filled, and a filled shape needs closing, so `closed`
        // makes a difference only to an outline.
        const bool closed = polygon.closed || !mark.stroke;
        return sendPath(mark,
                        closed ? ZKPath::polygon(polygon.points, ZKPathAlign::Centres)
                               : ZKPath::polyline(polygon.points, ZKPathAlign::Centres),
                        ZKGFillRule::NonZero);
    }
    case ZKMarkKind::Text:
        return sendText(static_cast<const ZKMetaTextMark&>(mark));
    case ZKMarkKind::Rectangle:
    case ZKMarkKind::RoundRectangle:
    case ZKMarkKind::Arc:
        return sendShape(static_cast<const ZKMetaShapeMark&>(mark));
    case ZKMarkKind::Image:
        return sendImage(static_cast<const ZKMetaImageMark&>(mark));
    case ZKMarkKind::Group:
        return sendGroup(static_cast<const ZKMetaGroupMark&>(mark));
    case ZKMarkKind::Path: {
        const auto& path = static_cast<const ZKMetaPathMark&>(mark);
        return sendPath(mark, ZKPath(path.commands, path.points),
                        path.evenOdd ? ZKGFillRule::EvenOdd : ZKGFillRule::NonZero);
    }
    case ZKMarkKind::Picture:
    case ZKMarkKind::Theme:
        return;
    }
}

// Opens a clear bitmap for the marks that the device cannot take and lends its context out through
// `raster`; endComposite sends the result. The area and the pixels wait in members between the two
// calls, so composites must not overlap.
bool ZKCustomPrinterPageContext::beginComposite(const ZKRectangle& area, ZKGContextRef& raster)
{
    m_compositeArea = area;
    // Four pixels to a unit each way means sixteen times the pixels: an area of 100 by 50 takes a
    // bitmap of 400 by 200.
    if (!ZKImageBitmapCreateCleared(area.width * kCompositeScale, area.height * kCompositeScale, m_compositePixels) ||
        !ZKGContextCreateWithPixels(m_compositePixels->width, m_compositePixels->height, m_compositePixels->stride,
                                    m_compositePixels->row(0), ZKGContextAlpha::Transparent, m_composite.out())) {
        // `raster` is not set in this case. The flag also makes endComposite and the marks that
        // follow give up.
        m_failed = true;
        return false;
    }
    ZKGContextScaleCTM(m_composite.get(), kCompositeScale, kCompositeScale);
    // Comes after the scale so that the shift counts in card units: the area's corner lands on
    // pixel 0, and a point three units to its right on pixel 12.
    ZKGContextTranslateCTM(m_composite.get(), -area.x, -area.y);
    raster = m_composite.get();
    return true;
}

void ZKCustomPrinterPageContext::endComposite()
{
    // The context draws into m_compositePixels, so it is let go before the pixels are taken away
    // and read.
    m_composite.reset();
    // Moved to a local, so the bitmap is freed on each return and the member is empty for the next
    // composite.
    ZKImageBitmapPtr pixels = std::move(m_compositePixels);
    if (!pixels || m_failed)
        return;
    // Has to come before the image record is built, which picks its kind from what the bitmap
    // knows of its transparency.
    ZKImageBitmapCheckTransparency(*pixels);
    const ZKPrinterImage image = {pixelKindOf(pixels->hasTransparency, pixels->hasAlpha),
                                  pixels->row(0),
                                  pixels->width,
                                  pixels->height,
                                  pixels->stride,
                                  pixels->byteSize(),
                                  pixels->row(0)};
    const ZKRectangle& area = m_compositeArea;
    // Undoes the raster's enlargement and then applies the page mapping: with a factor of 0.5, one
    // pixel covers 0.5 / 4 = 0.125 of a page unit. The area's corner goes through the full
    // mapping, which puts the raster back where its marks belong.
    const ZKPrinterTransform transform = {
        m_mapping.a / kCompositeScale,      0, 0, m_mapping.d / kCompositeScale, area.x * m_mapping.a + m_mapping.tx,
        area.y * m_mapping.d + m_mapping.ty};
    check(m_device.drawDeviceImage(image, transform, clipOf(area)));
}
