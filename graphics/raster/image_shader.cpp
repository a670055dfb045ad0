// The shader that samples a 32-bit bitmap, for images and for patterns.
#include "graphics/raster/image_shader.h"

#include "graphics/blend/pixel.h"

#include <pixman.h>

namespace {

// The sampler computes in 16.16 fixed point. This leaves it room for the width of a filter.
constexpr double kSamplerRange = 32000;
// Beyond this reduction a filter stops growing, so that its cost stays bounded.
constexpr double kLargestFilterScale = 16;
// Up to this reduction, bilinear sampling skips no pixels worth speaking of.
constexpr double kLargestBilinearScale = 4.0 / 3;
constexpr int kFilterPhaseBits = 4;

bool fitsSampler(double value)
{
    return std::abs(value) < kSamplerRange;
}

int64_t toFixed(double value)
{
    return std::llround(value * pixman_fixed_1);
}

} // namespace

// Drops the reference made at creation. pixman does not own the pixels it was given, so the bitmap
// must live as long as the image over it.
void ZKGImageShader::ImageDeleter::operator()(pixman_image* image) const
{
    pixman_image_unref(image);
}

// The area and the inverse must be set before `prepareSampler`, which reads them. An empty bitmap
// is refused because `sourceIndex` needs at least one row and column to choose from. When the
// sampler cannot be set up, `m_source` is left null, which sends `shade` to `shadeNearest`.
bool ZKGImageShader::prepare(const ZKGMatrix& matrix, const ZKGBox& area)
{
    const ZKGMatrix total = matrix * m_local;
    const std::optional<ZKGMatrix> inverse = total.inverted();
    if (!inverse || m_bitmap.bounds().isEmpty())
        return false;

    m_area = area;
    m_inverse = *inverse;
    m_isMoved = total.isTranslation();
    // The move is rounded to whole pixels: with tx = 10.4, device column 10 shows the bitmap's
    // column 0.
    if (m_isMoved)
        m_inverse = ZKGMatrix::translation(-ZKGRoundToCoordinate(total.tx), -ZKGRoundToCoordinate(total.ty));
    else if (!prepareSampler(total))
        m_source.reset();
    return true;
}

// False when the coordinates are beyond the sampler, and the nearest pixels have to do.
bool ZKGImageShader::prepareSampler(const ZKGMatrix& total)
{
    const ZKGMatrix& m = m_inverse;
    const ZKGBox anchor = ZKGExtent{total.tx, total.ty, total.tx, total.ty}.roundedOut();
    const ZKGVector atAnchor = m.map(ZKGVector{double(anchor.left), double(anchor.top)});
    for (double value : {m.a, m.b, m.c, m.d, atAnchor.x, atAnchor.y, double(m_bitmap.width), double(m_bitmap.height),
                         double(m_area.width()), double(m_area.height())}) {
        if (!fitsSampler(value))
            return false;
    }

    // The matrix is rounded at the bitmap's corner and carried to the area's in exact steps, so that a pixel gets the
    // same sample whatever area it is drawn as part of.
    const int64_t dx = m_area.left - anchor.left;
    const int64_t dy = m_area.top - anchor.top;
    // A third of a pixel per column is 21845 in fixed point. An area 100 columns further on starts
    // 2184500 later, just where adding that step 100 times would arrive.
    int64_t x = toFixed(atAnchor.x) + dx * toFixed(m.a) + dy * toFixed(m.c);
    int64_t y = toFixed(atAnchor.y) + dx * toFixed(m.b) + dy * toFixed(m.d);
    // Bringing the start back into the first copy of the bitmap changes no sample, and keeps a
    // pattern that reaches far within the sampler's range.
    if (m_edge == ZKGImageEdge::Repeat) {
        x = ZKGFloorModulo(x, toFixed(m_bitmap.width));
        y = ZKGFloorModulo(y, toFixed(m_bitmap.height));
    }
    const ZKGMatrix rebased = {m.a, m.b, m.c, m.d, double(x) / pixman_fixed_1, double(y) / pixman_fixed_1};
    // Entries that are in range can still multiply out of it: 100 bitmap pixels per column over an
    // area 1000 wide reach 100000. The area is grown by a pixel to leave a margin.
    const ZKGExtent sampled = rebased.map(ZKGExtent::from(m_area.moved(-m_area.left, -m_area.top).grown(1, 1)));
    if (!fitsSampler(sampled.left) || !fitsSampler(sampled.top) || !fitsSampler(sampled.right) ||
        !fitsSampler(sampled.bottom))
        return false;

    m_source.reset(pixman_image_create_bits(m_bitmap.isOpaque() ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, m_bitmap.width,
                                            m_bitmap.height, m_bitmap.words(0), static_cast<int>(m_bitmap.stride)));
    if (!m_source)
        return false;
    auto entry = [](double value) { return static_cast<pixman_fixed_t>(toFixed(value)); };
    // pixman maps from destination to source, so it is given the inverse. It samples at pixel
    // centres by itself, so no half pixel is added here as it is in `shadeNearest`.
    const pixman_transform_t transform = {
        {{entry(m.a), entry(m.c), entry(rebased.tx)}, {entry(m.b), entry(m.d), entry(rebased.ty)}, {0, 0, entry(1)}}};
    pixman_image_set_repeat(m_source.get(), m_edge == ZKGImageEdge::Repeat ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);
    chooseFilter();
    return pixman_image_set_transform(m_source.get(), &transform);
}

// Low is bilinear. Medium also averages over the pixels that a reduction brings together, and high is bicubic.
void ZKGImageShader::chooseFilter()
{
    // The number of bitmap pixels that one device pixel spans on each axis: 2 when an image is
    // halved. An enlargement counts as 1.
    const double scaleX = std::clamp(ZKGVector{m_inverse.a, m_inverse.c}.length(), 1.0, kLargestFilterScale);
    const double scaleY = std::clamp(ZKGVector{m_inverse.b, m_inverse.d}.length(), 1.0, kLargestFilterScale);
    const bool reduces = std::max(scaleX, scaleY) > kLargestBilinearScale;
    if (m_filter == ZKGImageFilter::None || m_filter > ZKGImageFilter::High)
        return;
    if (m_filter == ZKGImageFilter::Low || (m_filter == ZKGImageFilter::Medium && !reduces)) {
        pixman_image_set_filter(m_source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return;
    }

    // A clear reduction uses the box filter even for high. The cubic serves enlargements and sizes
    // near the original.
    const pixman_kernel_t reconstruct = reduces ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_CUBIC;
    const pixman_kernel_t sample = reduces ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE;
    int count = 0;
    const std::unique_ptr<pixman_fixed_t, decltype(&std::free)> kernel(
        pixman_filter_create_separable_convolution(&count, pixman_double_to_fixed(scaleX),
                                                   pixman_double_to_fixed(scaleY), reconstruct, reconstruct, sample,
                                                   sample, kFilterPhaseBits, kFilterPhaseBits),
        std::free);
    // pixman copies the weights, so the kernel may be freed on return. Without a kernel the image
    // keeps pixman's default, the nearest pixel.
    if (kernel)
        pixman_image_set_filter(m_source.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, kernel.get(), count);
}

const uint32_t* ZKGImageShader::shade(int32_t x, int32_t y, int32_t count, uint32_t* buffer)
{
    if (m_isMoved)
        return shadeMoved(x, y, count, buffer);
    return m_source ? shadeSampled(x, y, count, buffer) : shadeNearest(x, y, count, buffer);
}

// With a size of 100, index -3 gives 97 when repeating and 0 when extending, and 105 gives 5 and
// 99. The size must be positive.
int32_t ZKGImageShader::sourceIndex(int64_t index, int32_t size) const
{
    if (index >= 0 && index < size)
        return static_cast<int32_t>(index);
    return static_cast<int32_t>(m_edge == ZKGImageEdge::Repeat ? ZKGFloorModulo(index, size)
                                                               : std::clamp<int64_t>(index, 0, size - 1));
}

const uint32_t* ZKGImageShader::shadeMoved(int32_t x, int32_t y, int32_t count, uint32_t* buffer) const
{
    const uint32_t* row = m_bitmap.words(sourceIndex(y + static_cast<int64_t>(m_inverse.ty), m_bitmap.height));
    const int64_t first = x + static_cast<int64_t>(m_inverse.tx);
    const uint32_t alpha = m_bitmap.isOpaque() ? kZKGAlphaMask : 0;
    // The pixels are handed out straight from the bitmap here, so the caller must read the
    // returned pointer and not its own buffer.
    if (alpha == 0 && first >= 0 && first + count <= m_bitmap.width)
        return row + first;

    for (int32_t done = 0; done < count;) {
        const int32_t column = sourceIndex(first + done, m_bitmap.width);
        // Repeating copies up to the row's end and starts again, while extending goes pixel by
        // pixel outside the bitmap. For 5 pixels from column 8 of 10, both begin with a run of 2;
        // repeating then copies 3 at once, and extending copies column 9 three times.
        const bool consecutive = m_edge == ZKGImageEdge::Repeat || column == first + done;
        const int32_t length = consecutive ? std::min(count - done, m_bitmap.width - column) : 1;
        std::transform(row + column, row + column + length, buffer + done, [alpha](uint32_t p) { return p | alpha; });
        done += length;
    }
    return buffer;
}

const uint32_t* ZKGImageShader::shadeSampled(int32_t x, int32_t y, int32_t count, uint32_t* buffer)
{
    // The wrapper holds the buffer's address, so it is made anew when the caller passes another
    // one. It is `kZKGSpanChunk` pixels wide, which `count` must not exceed.
    if (buffer != m_rowPixels) {
        m_row.reset(
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kZKGSpanChunk, 1, buffer, kZKGSpanChunk * sizeof *buffer));
        m_rowPixels = buffer;
    }
    if (!m_row)
        return shadeNearest(x, y, count, buffer);
    // The transform starts at the area's corner, so the position is given relative to it.
    pixman_image_composite32(PIXMAN_OP_SRC, m_source.get(), nullptr, m_row.get(), x - m_area.left, y - m_area.top, 0, 0,
                             0, 0, count, 1);

    // A bicubic filter overshoots, which can leave a channel above its alpha.
    for (int32_t i = 0; m_filter == ZKGImageFilter::High && i < count; ++i) {
        const uint32_t pixel = buffer[i];
        const uint32_t alpha = ZKGPixelAlpha(pixel);
        // Premultiplied channels may not exceed alpha: with an alpha of 128, a red of 140 becomes
        // 128.
        buffer[i] = ZKGPixelPack(alpha, std::min(ZKGPixelRed(pixel), alpha), std::min(ZKGPixelGreen(pixel), alpha),
                                 std::min(ZKGPixelBlue(pixel), alpha));
    }
    return buffer;
}

const uint32_t* ZKGImageShader::shadeNearest(int32_t x, int32_t y, int32_t count, uint32_t* buffer) const
{
    const uint32_t alpha = m_bitmap.isOpaque() ? kZKGAlphaMask : 0;
    for (int32_t i = 0; i < count; ++i) {
        const ZKGVector point = m_inverse.map(ZKGVector{x + i + 0.5, y + 0.5});
        const uint32_t* row = m_bitmap.words(sourceIndex(ZKGFloorToCoordinate(point.y), m_bitmap.height));
        buffer[i] = row[sourceIndex(ZKGFloorToCoordinate(point.x), m_bitmap.width)] | alpha;
    }
    return buffer;
}
