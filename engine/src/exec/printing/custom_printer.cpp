// The printer of a named destination: its job device records each card region into a page context, whose marks go
// to the plug-in's device as paths, glyphs, images and groups in page points, or as rasters of what it cannot draw.
#include "exec/printing/custom_printer.h"

#include "exec/printing/print_settings.h"
#include "foundation/string.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/text/platform_font.h"
#include "image/bitmap.h"
#include "printers/interface/printer_device.h"
#include "render/gradient_fill.h"
#include "render/meta_context.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <strings.h>

namespace {

constexpr const char* kDestinationName = "pdf";
// Rasters of what the device cannot draw have four pixels to a card unit each way.
constexpr uint32_t kCompositeScale = 4;
constexpr double kWordMax = 65535;
constexpr double kByteMax = 255;

// The plug-in is looked for only beside the program, once, and stays loaded.
ZKPrinterCreateFunction* loadPlugIn()
{
    static ZKPrinterCreateFunction* const create = [] {
        std::error_code error;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return static_cast<ZKPrinterCreateFunction*>(nullptr);
        void* library = dlopen((program.parent_path() / kZKPdfPrinterFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<ZKPrinterCreateFunction*>(dlsym(library, kZKPrinterCreateName)) : nullptr;
    }();
    return create;
}

struct DeviceRelease {
    void operator()(ZKCustomPrinterDevice* device) const { device->destroy(); }
};
using OwnedDevice = std::unique_ptr<ZKCustomPrinterDevice, DeviceRelease>;

bool isLandscape(ZKPrintOrientation orientation)
{
    return orientation == ZKPrintOrientation::Landscape || orientation == ZKPrintOrientation::ReverseLandscape;
}

// The paper in points, on its side in landscape.
ZKPrinterPage pageOf(const ZKPrintSettings& settings)
{
    const bool turned = isLandscape(settings.orientation);
    return {double(turned ? settings.paperHeight : settings.paperWidth),
            double(turned ? settings.paperWidth : settings.paperHeight), settings.paperScale};
}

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

ZKPrinterImageKind pixelKindOf(bool transparent, bool partial)
{
    if (!transparent)
        return ZKPrinterImageKind::Opaque;
    return partial ? ZKPrinterImageKind::Translucent : ZKPrinterImageKind::Masked;
}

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
    const std::u16string_view units = run.characters;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        const size_t first = i;
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        char bytes[4];
        size_t count = 0;
        if (code < 0x80) {
            bytes[count++] = char(code);
        } else if (code < 0x800) {
            bytes[count++] = char(0xC0 | code >> 6);
            bytes[count++] = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[count++] = char(0xE0 | code >> 12);
            bytes[count++] = char(0x80 | (code >> 6 & 0x3F));
            bytes[count++] = char(0x80 | (code & 0x3F));
        } else {
            bytes[count++] = char(0xF0 | code >> 18);
            bytes[count++] = char(0x80 | (code >> 12 & 0x3F));
            bytes[count++] = char(0x80 | (code >> 6 & 0x3F));
            bytes[count++] = char(0x80 | (code & 0x3F));
        }
        const uint32_t glyph = first < run.clusters.size() ? run.clusters[first] : 0;
        text.append(bytes, count);
        clusters.insert(clusters.end(), count, glyph);
    }
}

// The paint of one shape, with what the record points to: the stops of a gradient, or the locked image of a pattern.
class ShapePaint {
public:
    ShapePaint(const ZKMetaFill& fill, ZKPrintColors colors) : m_colors(colors)
    {
        if (fill.gradient)
            makeGradient(*fill.gradient);
        else if (fill.style == ZKFillStyle::Tiled && fill.pattern)
            makePattern(fill);
        else if (fill.style == ZKFillStyle::Solid)
            makeSolid(fill.color);
    }
    ~ShapePaint()
    {
        if (m_image)
            ZKPatternUnlock(m_pattern, m_image);
    }
    ShapePaint(const ShapePaint&) = delete;
    ShapePaint& operator=(const ShapePaint&) = delete;

    const ZKPrinterPaint& get() const { return m_paint; }

private:
    void shade(double& red, double& green, double& blue) const
    {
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

    // The gradient's space has its origin at `from`, and its two axes end at `to` and `via`.
    void makeGradient(const ZKGradientFill& gradient)
    {
        constexpr int kRed = 16, kGreen = 8, kAlpha = 24;
        for (const ZKGradientStop& stop : gradient.ramp) {
            ZKPrinterGradientStop sent = {(stop.color >> kRed & 0xFF) / kByteMax,
                                          (stop.color >> kGreen & 0xFF) / kByteMax, (stop.color & 0xFF) / kByteMax,
                                          (stop.color >> kAlpha & 0xFF) / kByteMax, stop.offset / kWordMax};
            shade(sent.red, sent.green, sent.blue);
            m_stops.push_back(sent);
        }
        m_paint.kind = ZKPrinterPaintKind::Gradient;
        m_paint.function = ZKPrinterGradientFunction(uint32_t(gradient.kind) - 2);
        m_paint.mirror = gradient.mirror;
        m_paint.wrap = gradient.wrap;
        m_paint.repeat = gradient.repeat;
        m_paint.transform = {double(gradient.to.x - gradient.from.x),
                             double(gradient.to.y - gradient.from.y),
                             double(gradient.via.x - gradient.from.x),
                             double(gradient.via.y - gradient.from.y),
                             double(gradient.from.x),
                             double(gradient.from.y)};
        m_paint.stopCount = uint32_t(m_stops.size());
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
        placed = ZKGAffineTransformPostTranslate(placed, fill.origin.x, fill.origin.y);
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
    ZKPattern* m_pattern = nullptr;
    ZKGImageRef m_image = nullptr;
};

class ZKCustomPrinterPageContext final : public ZKMetaContext {
public:
    ZKCustomPrinterPageContext(ZKCustomPrinterDevice& device, const ZKRectangle& source,
                               const ZKPrinterRectangle& pageBounds, ZKPrintColors colors)
        : ZKMetaContext(source), m_device(device), m_pageBounds(pageBounds), m_colors(colors)
    {}

    void setMapping(const ZKPrintRectangle& source, const ZKPrintRectangle& destination, double paperScale)
    {
        const double scaleX = (destination.right - destination.left) / std::max(source.right - source.left, 1.0);
        const double scaleY = (destination.bottom - destination.top) / std::max(source.bottom - source.top, 1.0);
        m_mapping = {scaleX * paperScale,
                     0,
                     0,
                     scaleY * paperScale,
                     (destination.left - scaleX * source.left) * paperScale,
                     (destination.top - scaleY * source.top) * paperScale};
    }

    bool failed() const { return m_failed; }

protected:
    bool canDrawMark(const ZKMetaMark& mark) override;
    void drawMark(const ZKMetaMark& mark) override;
    bool beginComposite(const ZKRectangle& area, ZKGContextRef& raster) override;
    void endComposite() override;

private:
    bool canPaint(const ZKMetaFill* fill);
    ZKPrinterStroke strokeOf(const ZKMetaStroke& stroke, std::vector<double>& dashes) const;
    ZKPrinterRectangle clipOf(const ZKRectangle& clip) const;
    void sendPath(const ZKMetaMark& mark, const ZKPath& path, bool evenOdd);
    void sendShape(const ZKMetaShapeMark& mark);
    void sendText(const ZKMetaTextMark& mark);
    void sendImage(const ZKMetaImageMark& mark);
    void sendGroup(const ZKMetaGroupMark& group);
    void check(bool done) { m_failed |= !done; }

    ZKCustomPrinterDevice& m_device;
    ZKPrinterRectangle m_pageBounds;
    ZKPrinterTransform m_mapping = {1, 0, 0, 1, 0, 0};
    ZKPrintColors m_colors;
    bool m_failed = false;
    ZKRectangle m_compositeArea;
    ZKImageBitmapPtr m_compositePixels;
    ZKGOwnedContext m_composite;
};

bool ZKCustomPrinterPageContext::canPaint(const ZKMetaFill* fill)
{
    if (!fill)
        return true;
    if (fill->gradient) {
        const uint32_t function = uint32_t(fill->gradient->kind) - 2;
        return function >= uint32_t(ZKPrinterGradientFunction::Linear) &&
               function <= uint32_t(ZKPrinterGradientFunction::SqrtXY) &&
               m_device.canFillWith({ZKPrinterPaintKind::Gradient, function});
    }
    switch (fill->style) {
    case ZKFillStyle::Solid:
        return true;
    case ZKFillStyle::Tiled:
        return m_device.canFillWith({ZKPrinterPaintKind::Pattern, uint32_t(ZKPrinterImageKind::Translucent)});
    default:
        // A stipple has no paint that a device can take; its raster shows it as the screen does.
        return false;
    }
}

bool ZKCustomPrinterPageContext::canDrawMark(const ZKMetaMark& mark)
{
    if (m_failed)
        return true;
    switch (mark.kind) {
    case ZKMarkKind::Text:
        // Opaque text paints a background that the device is not given, and glyphs take a plain colour.
        return !static_cast<const ZKMetaTextMark&>(mark).background && mark.fill &&
               mark.fill->style == ZKFillStyle::Solid && !mark.fill->gradient;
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
        if (ZKGImageIsOpaque(image.image.get()))
            return true;
        return m_device.canDrawImageKind(pixelKindOf(true, ZKGImageHasPartialTransparency(image.image.get())));
    }
    case ZKMarkKind::Group: {
        const auto& group = static_cast<const ZKMetaGroupMark&>(mark);
        const std::optional<ZKPrinterBlend> blend = blendOf(group.ink);
        return !group.effects && blend && m_device.canComposite({*blend, group.opacity / kByteMax});
    }
    case ZKMarkKind::Picture:
    case ZKMarkKind::Theme:
        return false;
    }
    return false;
}

ZKPrinterRectangle ZKCustomPrinterPageContext::clipOf(const ZKRectangle& clip) const
{
    const double left = clip.x * m_mapping.a + m_mapping.tx;
    const double top = clip.y * m_mapping.d + m_mapping.ty;
    const double right = (clip.x + double(clip.width)) * m_mapping.a + m_mapping.tx;
    const double bottom = (clip.y + double(clip.height)) * m_mapping.d + m_mapping.ty;
    return {std::max(left, m_pageBounds.left), std::max(top, m_pageBounds.top), std::min(right, m_pageBounds.right),
            std::min(bottom, m_pageBounds.bottom)};
}

ZKPrinterStroke ZKCustomPrinterPageContext::strokeOf(const ZKMetaStroke& stroke, std::vector<double>& dashes) const
{
    constexpr double kMiterLimit = 10;
    if (stroke.line.width == 0)
        return {1, ZKPrinterCap::Butt, ZKPrinterJoin::Miter, 0, 0, nullptr, kMiterLimit};
    for (uint8_t length : stroke.dashes)
        dashes.push_back(length);
    const ZKPrinterCap cap = stroke.line.cap == ZKCapStyle::Butt    ? ZKPrinterCap::Butt
                             : stroke.line.cap == ZKCapStyle::Round ? ZKPrinterCap::Round
                                                                    : ZKPrinterCap::Square;
    const ZKPrinterJoin join = stroke.line.join == ZKJoinStyle::Bevel   ? ZKPrinterJoin::Bevel
                               : stroke.line.join == ZKJoinStyle::Round ? ZKPrinterJoin::Round
                                                                        : ZKPrinterJoin::Miter;
    const bool dashed = stroke.line.style != ZKLineStyle::Solid && !dashes.empty();
    return {double(stroke.line.width),
            cap,
            join,
            dashed ? uint32_t(dashes.size()) : 0,
            double(stroke.dashPhase),
            dashed ? dashes.data() : nullptr,
            stroke.miterLimit};
}

void ZKCustomPrinterPageContext::sendPath(const ZKMetaMark& mark, const ZKPath& path, bool evenOdd)
{
    static constexpr ZKPrinterPathCommand kCommands[] = {ZKPrinterPathCommand::End,       ZKPrinterPathCommand::Move,
                                                         ZKPrinterPathCommand::Line,      ZKPrinterPathCommand::Cubic,
                                                         ZKPrinterPathCommand::Quadratic, ZKPrinterPathCommand::Close};
    std::vector<ZKPrinterPathCommand> commands;
    for (ZKPathCommand command : path.commands())
        commands.push_back(kCommands[uint32_t(command)]);
    std::vector<ZKPrinterPoint> points;
    for (const ZKPathPoint& point : path.points())
        points.push_back({double(point.x) / kZKPathUnitsPerPixel, double(point.y) / kZKPathUnitsPerPixel});
    const ZKPrinterPath sent = {commands.data(), points.data(), uint32_t(commands.size()), uint32_t(points.size())};
    const ShapePaint paint(*mark.fill, m_colors);
    if (mark.stroke) {
        std::vector<double> dashes;
        check(
            m_device.strokeDevicePath(sent, strokeOf(*mark.stroke, dashes), paint.get(), m_mapping, clipOf(mark.clip)));
    } else {
        check(m_device.fillDevicePath(sent, evenOdd, paint.get(), m_mapping, clipOf(mark.clip)));
    }
}

void ZKCustomPrinterPageContext::sendShape(const ZKMetaShapeMark& mark)
{
    ZKRectangle rect = mark.rect;
    // An inset outline runs inside the rectangle by half the pen, made odd so that the pen covers whole pixels. The
    // path's own half pixel already brings the right and bottom edges in by one, so they move one pixel less.
    if (uint32_t width = mark.insetWidth) {
        if (width % 2 == 0)
            ++width;
        const int32_t moved = int32_t(width / 2 * 2 / 2);
        rect = ZKRectangleMake(rect.x + moved, rect.y + moved, std::max<int32_t>(rect.width - width + 1, 0),
                               std::max<int32_t>(rect.height - width + 1, 0));
    }
    const bool stroked = mark.stroke != nullptr;
    const bool half = stroked;
    switch (mark.kind) {
    case ZKMarkKind::Rectangle:
        if (stroked && rect.height == 1)
            return sendPath(mark, ZKPath::line(rect.x, rect.y, rect.x + rect.width - 1, rect.y, true), false);
        if (stroked && rect.width == 1)
            return sendPath(mark, ZKPath::line(rect.x, rect.y, rect.x, rect.y + rect.height - 1, true), false);
        return sendPath(mark, ZKPath::rectangle(rect, half), false);
    case ZKMarkKind::RoundRectangle:
        return sendPath(mark, ZKPath::roundedRectangle(rect, mark.radius / 2, half), false);
    default:
        return sendPath(mark,
                        mark.closed ? ZKPath::sector(rect, mark.startAngle, mark.arcAngle, half)
                                    : ZKPath::arc(rect, mark.startAngle, mark.arcAngle, half),
                        false);
    }
}

void ZKCustomPrinterPageContext::sendText(const ZKMetaTextMark& mark)
{
    ZKGPlatformFontRef font = ZKFontGetPlatformFont(mark.font.get());
    if (!font)
        return check(false);
    uint32_t faceIndex = 0;
    const std::string file = ZKGPlatformFontGetFile(font, faceIndex);
    const ShapePaint shapePaint(*mark.fill, m_colors);
    const ZKPrinterPaint& paint = shapePaint.get();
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
        const std::string runFile = run.font ? ZKGPlatformFontGetFile(run.font, runFace) : file;
        const ZKPrinterFont sent = {ZKGPlatformFontGetSize(run.font ? run.font : font), runFile.c_str(), runFace};
        check(m_device.drawGlyphs(glyphs.data(), uint32_t(glyphs.size()), text.data(), uint32_t(text.size()),
                                  clusters.data(), sent, paint, at, clip));
    });
    check(laidOut);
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
        image.kind = *file;
        image.bytes = descriptor.data.data();
        image.byteLength = descriptor.data.size();
    }
    ZKPrinterTransform transform = multiply(
        m_mapping, {1, 0, 0, 1, double(mark.destinationX - mark.sourceX), double(mark.destinationY - mark.sourceY)});
    if (const std::optional<ZKGAffineTransform>& own = descriptor.transform)
        transform = multiply(transform, {own->a, own->b, own->c, own->d, own->tx, own->ty});
    // The image's pixels are finer than its points by its scale.
    const double scaleX = descriptor.scaleX > 0 ? descriptor.scaleX : 1;
    const double scaleY = descriptor.scaleY > 0 ? descriptor.scaleY : 1;
    transform = multiply(transform, {1 / scaleX, 0, 0, 1 / scaleY, 0, 0});
    check(m_device.drawDeviceImage(image, transform, clipOf(mark.clip)));
}

void ZKCustomPrinterPageContext::sendGroup(const ZKMetaGroupMark& group)
{
    const ZKPrinterBlend blend = blendOf(group.ink).value_or(ZKPrinterBlend::SourceOver);
    const bool plain =
        group.opacity == kZKOpacityOpaque && (group.ink == ZKInk::SrcCopy || group.ink == ZKInk::BlendSrcOver);
    if (plain)
        return replayChildren(group);
    check(m_device.beginDeviceGroup({blend, group.opacity / kByteMax, clipOf(group.clip)}));
    replayChildren(group);
    check(m_device.endDeviceGroup());
}

void ZKCustomPrinterPageContext::drawMark(const ZKMetaMark& mark)
{
    if (m_failed)
        return;
    switch (mark.kind) {
    case ZKMarkKind::Line: {
        const ZKLineSegment& line = static_cast<const ZKMetaLineMark&>(mark).line;
        return sendPath(mark, ZKPath::line(line.x1, line.y1, line.x2, line.y2, true), false);
    }
    case ZKMarkKind::Polygon: {
        const auto& polygon = static_cast<const ZKMetaPolygonMark&>(mark);
        const bool closed = polygon.closed || !mark.stroke;
        return sendPath(mark, closed ? ZKPath::polygon(polygon.points, true) : ZKPath::polyline(polygon.points, true),
                        false);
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
        return sendPath(mark, ZKPath(path.commands, path.points), path.evenOdd);
    }
    case ZKMarkKind::Picture:
    case ZKMarkKind::Theme:
        return;
    }
}

bool ZKCustomPrinterPageContext::beginComposite(const ZKRectangle& area, ZKGContextRef& raster)
{
    m_compositeArea = area;
    if (!ZKImageBitmapCreateCleared(area.width * kCompositeScale, area.height * kCompositeScale, m_compositePixels) ||
        !ZKGContextCreateWithPixels(m_compositePixels->width, m_compositePixels->height, m_compositePixels->stride,
                                    m_compositePixels->row(0), true, m_composite.out())) {
        m_failed = true;
        return false;
    }
    ZKGContextScaleCTM(m_composite.get(), kCompositeScale, kCompositeScale);
    ZKGContextTranslateCTM(m_composite.get(), -area.x, -area.y);
    raster = m_composite.get();
    return true;
}

void ZKCustomPrinterPageContext::endComposite()
{
    m_composite.reset();
    ZKImageBitmapPtr pixels = std::move(m_compositePixels);
    if (!pixels || m_failed)
        return;
    ZKImageBitmapCheckTransparency(*pixels);
    const ZKPrinterImage image = {pixelKindOf(pixels->hasTransparency, pixels->hasAlpha),
                                  pixels->row(0),
                                  pixels->width,
                                  pixels->height,
                                  pixels->stride,
                                  pixels->byteSize(),
                                  pixels->row(0)};
    const ZKRectangle& area = m_compositeArea;
    const ZKPrinterTransform transform = {
        m_mapping.a / kCompositeScale,      0, 0, m_mapping.d / kCompositeScale, area.x * m_mapping.a + m_mapping.tx,
        area.y * m_mapping.d + m_mapping.ty};
    check(m_device.drawDeviceImage(image, transform, clipOf(area)));
}

class ZKCustomPrinterJobDevice final : public ZKPrinterDevice {
public:
    ZKCustomPrinterJobDevice(ZKCustomPrinterDevice& device, const ZKPrintSettings& settings,
                             ZKPrintColors colors = ZKPrintColors::AsDrawn)
        : m_device(device), m_page(pageOf(settings)), m_paperScale(settings.paperScale), m_colors(colors)
    {}

    // A job that keeps its plug-in device to itself.
    ZKCustomPrinterJobDevice(OwnedDevice device, const ZKPrintSettings& settings, ZKPrintColors colors)
        : ZKCustomPrinterJobDevice(*device, settings, colors)
    {
        m_owned = std::move(device);
    }

    ~ZKCustomPrinterJobDevice() override
    {
        if (m_pageOpen)
            m_device.endPage();
    }

    ZKDeviceStatus begin(const std::string& title, const std::string& path, const ZKPrintOptions& options)
    {
        std::vector<const char*> keys, values;
        for (const auto& [key, value] : options) {
            keys.push_back(key.c_str());
            values.push_back(value.c_str());
        }
        const ZKPrinterDocument document = {title.c_str(), path.c_str(), uint32_t(keys.size()), keys.data(),
                                            values.data()};
        return m_device.beginDocument(document) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus end()
    {
        if (m_cancelled)
            return ZKDeviceStatus::Cancelled;
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        if (m_pageOpen && !m_device.endPage())
            return ZKDeviceStatus::Failed;
        m_pageOpen = false;
        return m_device.endDocument() ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    bool hasError() override { return m_device.getError() != 0; }

    ZKDeviceStatus cancel() override
    {
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        m_device.abortDocument();
        m_pageOpen = false;
        m_cancelled = true;
        return ZKDeviceStatus::Cancelled;
    }

    ZKDeviceStatus showPage() override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        m_pageOpen = false;
        return m_device.endPage() ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus beginCard(const ZKPrintRectangle& source, const ZKPrintRectangle& destination,
                             ZKGraphicsContext*& context) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        const auto left = int32_t(std::floor(source.left)), top = int32_t(std::floor(source.top));
        const ZKRectangle area = ZKRectangleMake(left, top, int32_t(std::ceil(source.right)) - left,
                                                 int32_t(std::ceil(source.bottom)) - top);
        auto page = std::make_unique<ZKCustomPrinterPageContext>(
            m_device, area, ZKPrinterRectangle{0, 0, m_page.width, m_page.height}, m_colors);
        page->setMapping(source, destination, m_paperScale);
        context = page.release();
        return ZKDeviceStatus::Ok;
    }

    ZKDeviceStatus endCard(ZKGraphicsContext* context) override
    {
        std::unique_ptr<ZKCustomPrinterPageContext> page(static_cast<ZKCustomPrinterPageContext*>(context));
        if (m_cancelled)
            return ZKDeviceStatus::Cancelled;
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        page->replay();
        return page->failed() ? ZKDeviceStatus::Failed : ZKDeviceStatus::Ok;
    }

    ZKDeviceStatus makeAnchor(const char* name, double x, double y) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        return m_device.addAnchor(toPage(x, y), name) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus makeLink(const char* destination, const ZKPrintRectangle& area, ZKPrintLinkKind kind) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        const ZKPrinterPoint topLeft = toPage(area.left, area.top), bottomRight = toPage(area.right, area.bottom);
        return m_device.addLink({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, destination, kind)
                   ? ZKDeviceStatus::Ok
                   : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus makeBookmark(const char* title, double x, double y, uint32_t level, bool closed) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        return m_device.addBookmark(toPage(x, y), title, level, closed) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

private:
    // Answers whether the device can take more, opening a page when none is open.
    ZKDeviceStatus ready()
    {
        if (m_cancelled)
            return ZKDeviceStatus::Cancelled;
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        if (!m_pageOpen && !m_device.beginPage(m_page))
            return ZKDeviceStatus::Failed;
        m_pageOpen = true;
        return ZKDeviceStatus::Ok;
    }

    ZKPrinterPoint toPage(double x, double y) const { return {x * m_paperScale, y * m_paperScale}; }

    OwnedDevice m_owned;
    ZKCustomPrinterDevice& m_device;
    ZKPrinterPage m_page;
    double m_paperScale;
    ZKPrintColors m_colors;
    bool m_pageOpen = false;
    bool m_cancelled = false;
};

class ZKCustomPrinter final : public ZKPrinter {
public:
    ZKCustomPrinter(OwnedDevice device, std::string path, ZKPrintOptions options)
        : m_device(std::move(device)), m_path(std::move(path)), m_options(std::move(options))
    {}

    void doInitialize() override {}
    ZKPrintOutput doFetchOutput() const override { return {ZKPrintOutput::Kind::File, m_path}; }
    bool doResetSettings(const std::string& name) override { return strcasecmp(name.c_str(), kDestinationName) == 0; }
    bool doLoadSettings(const std::vector<uint8_t>& data) override { return data.empty(); }
    std::string doFetchName() override { return kDestinationName; }
    std::vector<uint8_t> doStoreSettings() override { return {}; }
    // A file has none of a printer's features, and the whole page to print on.
    void doSyncSettings() override
    {
        setPageRectangle(ZKPrintSettingsGetPageRectangle(gZKPrintSettings));
        setDeviceFeatures(0);
    }
    ZKPrinterDialogAnswer doPrinterDialog(bool, ZKPlatformWindow*) override { return ZKPrinterDialogAnswer::NotOpened; }
    ZKPrinterDialogAnswer doPageSetupDialog(bool, ZKPlatformWindow*) override
    {
        return ZKPrinterDialogAnswer::NotOpened;
    }

protected:
    ZKDeviceStatus doBeginPrint(const std::string& title, std::unique_ptr<ZKPrinterDevice>& device) override
    {
        auto job = std::make_unique<ZKCustomPrinterJobDevice>(*m_device, gZKPrintSettings);
        const ZKDeviceStatus status = job->begin(title, m_path, m_options);
        if (status == ZKDeviceStatus::Ok)
            device = std::move(job);
        return status;
    }

    ZKDeviceStatus doEndPrint(std::unique_ptr<ZKPrinterDevice> device) override
    {
        return device ? static_cast<ZKCustomPrinterJobDevice&>(*device).end() : ZKDeviceStatus::Failed;
    }

private:
    OwnedDevice m_device;
    std::string m_path;
    ZKPrintOptions m_options;
};

} // namespace

ZKDeviceStatus ZKPdfJobBegin(const std::string& title, const std::string& path, ZKPrintColors colors,
                             std::unique_ptr<ZKPrinterDevice>& device)
{
    ZKPrinterCreateFunction* create = loadPlugIn();
    OwnedDevice plugIn(create ? create() : nullptr);
    if (!plugIn)
        return ZKDeviceStatus::Failed;
    auto job = std::make_unique<ZKCustomPrinterJobDevice>(std::move(plugIn), gZKPrintSettings, colors);
    const ZKDeviceStatus status = job->begin(title, path, {});
    if (status == ZKDeviceStatus::Ok)
        device = std::move(job);
    return status;
}

ZKDeviceStatus ZKPdfJobEnd(ZKPrinterDevice& device)
{
    return static_cast<ZKCustomPrinterJobDevice&>(device).end();
}

ZKCustomPrinterOutcome ZKCustomPrinterCreate(const std::string& destination, const std::string& path,
                                             ZKPrintOptions options, std::unique_ptr<ZKPrinter>& printer)
{
    if (strcasecmp(destination.c_str(), kDestinationName) != 0)
        return ZKCustomPrinterOutcome::UnknownDestination;
    ZKPrinterCreateFunction* create = loadPlugIn();
    OwnedDevice device(create ? create() : nullptr);
    if (!device)
        return ZKCustomPrinterOutcome::UnknownDestination;
    printer = std::make_unique<ZKCustomPrinter>(std::move(device), path, std::move(options));
    return ZKCustomPrinterOutcome::Made;
}
