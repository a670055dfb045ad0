// The engine measures and draws the same short texts over and over, so shaped lines and glyph masks are remembered.
#include "graphics/text/text_caches.h"

#include "graphics/raster/filler.h"

#include <bit>

namespace {

// Counted in UTF-16 units. Longer texts are shaped on every call.
constexpr size_t kLongestCachedText = 32767;
constexpr size_t kMostLines = 32767;
constexpr size_t kMostLineBytes = 16 << 20;
constexpr size_t kMostGlyphBytes = 8 << 20;
// Roughly what the containers add to each entry.
constexpr size_t kEntryOverhead = 160;

// Above this size, fitting to pixels no longer makes text look sharper.
constexpr float kLargestHintedSize = 36;
// Glyphs are small, and show errors in their curves sooner than other shapes.
constexpr double kGlyphCurveDetail = 4;
// A damaged font may have outlines of any size.
constexpr int32_t kGlyphMaskReach = 2048;

size_t lineBytes(std::u16string_view text)
{
    // An estimate that assumes one glyph for each character. It depends on the text alone, so
    // evicting a line subtracts exactly what adding it put in.
    return kEntryOverhead + text.size() * (sizeof(char16_t) + sizeof(ZKGShapedGlyph));
}

ZKGMask renderGlyph(ZKGFace& face, uint32_t glyph, const ZKGAffineTransform& toDevice)
{
    // Hinting fits a glyph to the pixel rows, which helps only while it stands straight. Upright
    // text at 12 pixels is hinted for 12; at 48 pixels, or when rotated, a size of 0 asks for the
    // plain outline.
    const bool hinted = ZKGAffineTransformIsRectangular(toDevice) && std::abs(toDevice.d) <= kLargestHintedSize;
    const ZKGMatrix matrix = ZKGMatrix::from(toDevice);
    ZKGPolylines polygons;
    polygons.addPath(ZKGFaceGetOutline(face, glyph, hinted ? std::abs(toDevice.d) : 0),
                     matrix.maximumScale() * kGlyphCurveDetail);
    polygons.transform(matrix);

    // Limits a mask to 4096 pixels each way around the origin.
    const ZKGBox bounds = polygons.bounds().roundedOut().intersected(ZKGBox{}.grown(kGlyphMaskReach, kGlyphMaskReach));
    const std::optional<ZKGMask> mask = ZKGMask::allocate(bounds);
    if (!mask)
        return {};
    ZKGMaskSink sink(*mask);
    ZKGFillPolygons(polygons, ZKGFillRule::NonZero, ZKGCoverage::Antialiased, bounds, sink);
    return *mask;
}

} // namespace

const ZKGShapedLine& ZKGTextMeasureCache::find(const ZKGTypeface& typeface, std::u16string_view text,
                                               ZKGTextDirection direction)
{
    // One slot holds the latest long line, so the next long text overwrites it.
    if (text.size() > kLongestCachedText)
        return m_uncached = typeface.shape(text, direction);
    if (const auto found = m_lines.find(Key<std::u16string_view>{typeface.serial(), direction, text});
        found != m_lines.end())
        return found->second;

    // Runs only on a miss, so finding a line never evicts one. An empty cache counts no bytes and
    // thus never reaches evictOne(), whose search needs at least one entry to end.
    while (m_bytes >= kMostLineBytes || m_lines.size() >= kMostLines)
        evictOne();
    m_bytes += lineBytes(text);
    return m_lines[{typeface.serial(), direction, std::u16string(text)}] = typeface.shape(text, direction);
}

void ZKGTextMeasureCache::evictOne()
{
    // Starts at a random bucket and walks on, wrapping round, to the first one in use.
    size_t bucket = m_random() % m_lines.bucket_count();
    while (m_lines.bucket_size(bucket) == 0)
        bucket = (bucket + 1) % m_lines.bucket_count();
    // The lookup turns the bucket's iterator into one that erase() accepts.
    const auto victim = m_lines.find(m_lines.begin(bucket)->first);
    m_bytes -= lineBytes(victim->first.text);
    m_lines.erase(victim);
}

size_t ZKGGlyphCache::KeyHash::operator()(const Key& key) const
{
    constexpr size_t kMultiplier = 0x9E3779B97F4A7C15;
    size_t hash = key.face;
    // The last two matrix values are left out of the hash but still compared, so glyphs that
    // differ only there share a bucket without being confused.
    for (uint32_t part : {key.glyph, key.phase, key.matrixBits[0], key.matrixBits[1]})
        hash = (hash + part) * kMultiplier;
    // Multiplying carries differences upwards, so the upper half is the better mixed.
    return hash >> 32;
}

const ZKGMask& ZKGGlyphCache::find(ZKGFace& face, uint32_t glyph, const ZKGAffineTransform& toDevice, int32_t phaseX,
                                   int32_t phaseY)
{
    const std::array<float, 4> matrix = {toDevice.a, toDevice.b, toDevice.c, toDevice.d};
    // The two phases pack into one number from 0 to 15: 3 across and 2 down give 11. Matrix values
    // are compared bit for bit, so the slightest change of scale makes a new mask.
    const Key key = {face.serial(), glyph, static_cast<uint32_t>(phaseY * kZKGGlyphPhases + phaseX),
                     std::bit_cast<std::array<uint32_t, 4>>(matrix)};
    if (const auto found = m_masks.find(key); found != m_masks.end())
        return found->second;

    // Checked before adding, so the total can pass the limit by one mask until the next miss.
    // Clearing also resets the count, and ends the life of every mask handed out.
    if (m_bytes > kMostGlyphBytes)
        *this = {};
    ZKGAffineTransform placed = toDevice;
    // The caller's translation gives way to the phase, so phase 3 draws the glyph 0.75 pixels into
    // its pixel.
    placed.tx = static_cast<float>(phaseX) / kZKGGlyphPhases;
    placed.ty = static_cast<float>(phaseY) / kZKGGlyphPhases;
    const ZKGMask& mask = m_masks[key] = renderGlyph(face, glyph, placed);
    m_bytes += kEntryOverhead + mask.bitmap.stride * mask.bitmap.height;
    return mask;
}
