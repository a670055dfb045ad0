// The same drawing by our library and by cairo's image backend, into the same kind of canvas. Each workload has an
// Ours and a Cairo case; bench/graphics/compare runs them and prints the ratios and their geometric mean.
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Draws six workloads twice, once through the library's context and once through cairo, each into
// a 512 by 512 buffer of 32-bit pixels. Shapes, gradient stops, image pixels and the text line are
// shared, so both sides get the same input. Two templates hold the timed loop: they make a context
// over the canvas, run one drawing function and release the context. A macro pairs the functions
// by name and registers both cases. Since the canvas outlives the passes, translucent shapes are
// blended over what earlier passes left.
constexpr int kSide = 512;
constexpr int kShapes = 200;

// Owns the pixels that both kinds of context draw into directly. A context made here must be gone
// before the canvas is, as it points into the vector. The canvas starts out opaque white.
struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSide * kSide, 0xFFFFFFFF);

    ZKGOwnedContext ours()
    {
        ZKGOwnedContext context;
        // A row is 512 * 4 = 2048 bytes, the same stride that is given to cairo.
        ZKGContextCreateWithPixels(kSide, kSide, kSide * 4, pixels.data(), ZKGContextAlpha::Transparent, context.out());
        return context;
    }

    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo()
    {
        // CAIRO_FORMAT_ARGB32 is a native-endian 32-bit value with alpha in the top byte, so the
        // uint32_t buffer can be handed over as it is.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                       CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
        cairo_t* cr = cairo_create(surface);
        // The context holds its own reference to the surface, so this drops just the local one;
        // the surface goes when cairo_destroy runs.
        cairo_surface_destroy(surface);
        return {cr, cairo_destroy};
    }
};

// The same random boxes for both, so that each draws the same pixels.
struct Box {
    float x, y, width, height;
    // Alpha in the top byte, then red, green and blue.
    uint32_t color;
};

// Made once from a fixed seed and then shared. A left or top edge is at most 448 and a side at
// most 64, so each box stays within the 512 pixels.
const std::vector<Box>& boxes()
{
    static const std::vector<Box> result = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> place(0, kSide - 64);
        std::uniform_int_distribution<int> size(8, 64);
        std::vector<Box> made;
        for (int i = 0; i < kShapes; ++i)
            made.push_back({float(place(random)), float(place(random)), float(size(random)), float(size(random)),
                            0xC0000000 | uint32_t(random() & 0xFFFFFF)});
        return made;
    }();
    return result;
}

// Splits a packed colour into the fractions cairo wants: 0xC0FF8000 becomes red 1, green 0.502,
// blue 0 and alpha 0.753.
void cairoColor(cairo_t* cr, uint32_t color)
{
    cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          (color >> 24) / 255.0);
}

// Workloads, each as ours and as cairo's.

void rectanglesOurs(ZKGContextRef c)
{
    for (const Box& box : boxes()) {
        ZKGContextSetFillColor(c, box.color);
        ZKGContextAddRectangle(c, {box.x, box.y, box.width, box.height});
        ZKGContextFill(c);
    }
}

void rectanglesCairo(cairo_t* cr)
{
    // Cairo smooths edges by default. These boxes lie on whole pixels, so turning it off loses
    // nothing in the picture.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const Box& box : boxes()) {
        cairoColor(cr, box.color);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        // Filling also clears cairo's path, so the next box starts from an empty one.
        cairo_fill(cr);
    }
}

void smoothShapesOurs(ZKGContextRef c)
{
    ZKGContextSetShouldAntialias(c, true);
    for (const Box& box : boxes()) {
        ZKGContextSetFillColor(c, box.color);
        // Takes a centre and two radii: a box at 10, 20 of 40 by 30 gives centre 30, 35 and radii
        // 20 and 15.
        ZKGContextAddEllipse(c, {box.x + box.width / 2, box.y + box.height / 2}, {box.width / 2, box.height / 2}, 0);
        ZKGContextFill(c);
    }
}

void smoothShapesCairo(cairo_t* cr)
{
    for (const Box& box : boxes()) {
        cairoColor(cr, box.color);
        // Cairo has no call for an ellipse, so a unit circle is drawn under a moved and stretched
        // matrix.
        cairo_save(cr);
        cairo_translate(cr, box.x + box.width / 2, box.y + box.height / 2);
        cairo_scale(cr, box.width / 2, box.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path keeps the shape it was given under the old matrix, so restoring before the fill
        // leaves the ellipse intact and stops the scaling from reaching the next box.
        cairo_restore(cr);
        cairo_fill(cr);
    }
}

void strokesOurs(ZKGContextRef c)
{
    ZKGContextSetShouldAntialias(c, true);
    // Width, join and cap are set once before the loop and must match the cairo version, or the
    // two would stroke different outlines.
    ZKGContextSetStrokeWidth(c, 3);
    ZKGContextSetStrokeJoinStyle(c, ZKGJoinStyle::Round);
    ZKGContextSetStrokeCapStyle(c, ZKGCapStyle::Round);
    for (const Box& box : boxes()) {
        ZKGContextSetStrokeColor(c, box.color);
        ZKGContextMoveTo(c, {box.x, box.y});
        ZKGContextLineTo(c, {box.x + box.width, box.y + box.height / 3});
        // The two control points come first and the end point last, in the same order as
        // cairo_curve_to.
        ZKGContextCubicTo(c, {box.x, box.y + box.height}, {box.x + box.width, box.y + box.height},
                          {box.x + box.width / 2, box.y});
        ZKGContextStroke(c);
    }
}

void strokesCairo(cairo_t* cr)
{
    // Antialiasing is not set here, because cairo's default already smooths.
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Box& box : boxes()) {
        cairoColor(cr, box.color);
        cairo_move_to(cr, box.x, box.y);
        cairo_line_to(cr, box.x + box.width, box.y + box.height / 3);
        cairo_curve_to(cr, box.x, box.y + box.height, box.x + box.width, box.y + box.height, box.x + box.width / 2,
                       box.y);
        cairo_stroke(cr);
    }
}

// Offsets run from 0 to 1 in ascending order, one for each colour below. The colours are all
// opaque, so the cairo version can pass an alpha of 1.
constexpr float kStops[] = {0, 0.5f, 1};
constexpr uint32_t kStopColors[] = {0xFFE03020, 0xFFF0E040, 0xFF2040C0};

void gradientsOurs(ZKGContextRef c)
{
    for (int i = 0; i < 4; ++i) {
        // Four bands of 128 pixels, with tops at 0, 128, 256 and 384; the even ones are linear,
        // the odd ones radial.
        const float top = i * kSide / 4.0f;
        const auto function = i % 2 ? ZKGGradientFunction::Radial : ZKGGradientFunction::Linear;
        // The six numbers place a unit gradient in the band. For i = 1 they are 256, 0, 0, 64,
        // 256, 192: the centre lands at 256, 192 and the unit circle becomes an ellipse that
        // touches the band's edges. For i = 0 the ramp runs from x = 0 to 256.
        ZKGContextSetFillGradient(c, function, kStops, kStopColors, 3, false, false, 1,
                                  {kSide / 2.0f, 0, 0, kSide / 8.0f, i % 2 ? kSide / 2.0f : 0, top + kSide / 8.0f},
                                  ZKGImageFilter::None);
        ZKGContextAddRectangle(c, {0, top, kSide, kSide / 4.0f});
        ZKGContextFill(c);
    }
}

void gradientsCairo(cairo_t* cr)
{
    for (int i = 0; i < 4; ++i) {
        const double top = i * kSide / 4.0;
        // Unit-sized gradients, to be placed by the matrix below just as in the other version.
        cairo_pattern_t* pattern =
            i % 2 ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 1) : cairo_pattern_create_linear(0, 0, 1, 0);
        for (int stop = 0; stop < 3; ++stop) {
            const uint32_t color = kStopColors[stop];
            cairo_pattern_add_color_stop_rgba(pattern, kStops[stop], (color >> 16 & 0xFF) / 255.0,
                                              (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0, 1);
        }
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, kSide / 2.0, 0, 0, kSide / 8.0, i % 2 ? kSide / 2.0 : 0, top + kSide / 8.0);
        // Cairo's pattern matrix goes from user space to pattern space, the reverse of the
        // placement above, hence the inversion.
        cairo_matrix_invert(&matrix);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
        cairo_rectangle(cr, 0, top, kSide, kSide / 4.0);
        cairo_fill(cr);
        // The context took its own reference with cairo_set_source, so this gives up the local
        // one.
        cairo_pattern_destroy(pattern);
    }
}

// The images of both versions point into this vector without copying, so it must not be resized
// once it is made.
std::vector<uint32_t>& imagePixels()
{
    static std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> made(128 * 128);
        // The unsigned product wraps, and the shift leaves 24 bits of colour. The alpha is full,
        // so premultiplied and plain values are the same.
        for (int i = 0; i < 128 * 128; ++i)
            made[i] = 0xFF000000 | uint32_t(i * 2654435761u >> 8);
        return made;
    }();
    return pixels;
}

void imagesOurs(ZKGContextRef c)
{
    // Wrapped on the first call and kept, so later passes time the drawing alone. The stride is
    // 128 * 4 = 512.
    static ZKGOwnedImage image = [] {
        ZKGOwnedImage made;
        ZKGImageCreateWithRasterNoCopy({ZKGRasterFormat::Premultiplied, 128, 128, 512, imagePixels().data()},
                                       made.out());
        return made;
    }();
    // Sixteen overlapping enlargements, from 300 by 260 down to 187.5 by 181.25 at i = 15, so the
    // 128-pixel image is always scaled up.
    for (int i = 0; i < 16; ++i)
        ZKGContextDrawImage(c, image.get(), {float(i * 8), float(i * 11), 300 - i * 7.5f, 260 - i * 5.25f},
                            ZKGImageFilter::Low);
    // Then sixteen at their own size on whole pixels, where no filtering is needed.
    for (int i = 0; i < 16; ++i)
        ZKGContextDrawImage(c, image.get(), {float(i * 20), float(i * 23), 128, 128}, ZKGImageFilter::None);
}

void imagesCairo(cairo_t* cr)
{
    static cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(imagePixels().data()), CAIRO_FORMAT_ARGB32, 128, 128, 512);
    for (int i = 0; i < 16; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * 8, i * 11);
        // Cairo scales by a factor and not to a size: for i = 2 the width is 285 / 128, about
        // 2.23.
        cairo_scale(cr, (300 - i * 7.5) / 128, (260 - i * 5.25) / 128);
        // The source takes on the matrix in force at this moment, so it must be set after the
        // translate and scale.
        cairo_set_source_surface(cr, image, 0, 0);
        // The filter belongs to the current source pattern, so it can be chosen only once the
        // image has been set as the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    for (int i = 0; i < 16; ++i) {
        cairo_set_source_surface(cr, image, i * 20, i * 23);
        cairo_paint(cr);
    }
}

const std::string kLine = "The quick brown fox jumps over the lazy dog, 1234567890";
// Widens char by char, which is right because the line is pure ASCII. It must stay below kLine,
// since globals in one file are initialized in order.
const std::u16string kLine16(kLine.begin(), kLine.end());

void textOurs(ZKGContextRef c)
{
    // Created on the first call and kept, so the font is not made anew in each pass.
    static ZKGOwnedPlatformFont font = [] {
        ZKGOwnedPlatformFont made;
        ZKGPlatformFontCreate("DejaVu Sans", 13, {}, made.out());
        return made;
    }();
    ZKGContextSetFillColor(c, 0xFF000000);
    // The length is in bytes, two for each char16_t. Baselines run from 16 to 480 in steps of 16,
    // so the 30 lines fit the canvas.
    for (int line = 0; line < 30; ++line)
        ZKGContextDrawPlatformText(c, kLine16.data(), uint32_t(kLine16.size() * 2), {font.get(), 13},
                                   {4, 16.0f + line * 16});
}

void textCairo(cairo_t* cr)
{
    // Face and size match the other version; they are set in each pass because the context is new
    // each time.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int line = 0; line < 30; ++line) {
        cairo_move_to(cr, 4, 16.0 + line * 16);
        cairo_show_text(cr, kLine.c_str());
    }
}

// The drawing function is a template argument, so each workload gets its own instance. A new
// context in each pass keeps colours and stroke settings from carrying over, and its creation is
// part of the time on both sides.
template <auto Draw>
void ours(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        ZKGOwnedContext context = canvas.ours();
        Draw(context.get());
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

template <auto Draw>
void cairo(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        auto cr = canvas.cairo();
        Draw(cr.get());
        // Cairo may hold back drawing, so the surface is flushed before the pixel memory is looked
        // at directly.
        cairo_surface_flush(cairo_get_target(cr.get()));
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

// Pastes the suffixes onto the name: rectangles registers ours<rectanglesOurs> as
// "rectangles/Ours" and cairo<rectanglesCairo> as "rectangles/Cairo".
#define ZKG_DRAWING_BENCHMARK(name)                                                                                    \
    BENCHMARK(ours<name##Ours>)->Name(#name "/Ours");                                                                  \
    BENCHMARK(cairo<name##Cairo>)->Name(#name "/Cairo");

// A new workload needs both functions, with the endings Ours and Cairo, before its line here will
// compile.
ZKG_DRAWING_BENCHMARK(rectangles)
ZKG_DRAWING_BENCHMARK(smoothShapes)
ZKG_DRAWING_BENCHMARK(strokes)
ZKG_DRAWING_BENCHMARK(gradients)
ZKG_DRAWING_BENCHMARK(images)
ZKG_DRAWING_BENCHMARK(text)

} // namespace
