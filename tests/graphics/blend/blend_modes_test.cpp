// The Porter-Duff and separable blend modes, judged by pixman through cairo, which composites them by the same W3C
// formulas. The pairs include the extremes, where the formulas have cases of their own.
#include "graphics/blend/transfer_mode.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Blends one row of pixel pairs twice for each mode, once with the kit's transfer function and
// once with cairo, and compares the two rows channel by channel. Both blends overwrite their
// destination, so each works on its own copy of the shared pairs. Pixels are premultiplied 32-bit
// ARGB throughout, the layout of cairo's ARGB32 format, so both sides read the same buffers
// without conversion.
struct ModePair {
    ZKGBlendMode mode;
    cairo_operator_t judge;
};

// Each row becomes a test case of its own, so a further mode needs only a row here.
constexpr ModePair kModes[] = {
    {ZKGBlendMode::Clear, CAIRO_OPERATOR_CLEAR},
    {ZKGBlendMode::SourceIn, CAIRO_OPERATOR_IN},
    {ZKGBlendMode::SourceOut, CAIRO_OPERATOR_OUT},
    {ZKGBlendMode::SourceAtop, CAIRO_OPERATOR_ATOP},
    {ZKGBlendMode::DestinationOver, CAIRO_OPERATOR_DEST_OVER},
    {ZKGBlendMode::DestinationIn, CAIRO_OPERATOR_DEST_IN},
    {ZKGBlendMode::DestinationOut, CAIRO_OPERATOR_DEST_OUT},
    {ZKGBlendMode::DestinationAtop, CAIRO_OPERATOR_DEST_ATOP},
    {ZKGBlendMode::Xor, CAIRO_OPERATOR_XOR},
    {ZKGBlendMode::PlusLighter, CAIRO_OPERATOR_ADD},
    {ZKGBlendMode::Multiply, CAIRO_OPERATOR_MULTIPLY},
    {ZKGBlendMode::Screen, CAIRO_OPERATOR_SCREEN},
    {ZKGBlendMode::Overlay, CAIRO_OPERATOR_OVERLAY},
    {ZKGBlendMode::Darken, CAIRO_OPERATOR_DARKEN},
    {ZKGBlendMode::Lighten, CAIRO_OPERATOR_LIGHTEN},
    {ZKGBlendMode::ColorDodge, CAIRO_OPERATOR_COLOR_DODGE},
    {ZKGBlendMode::ColorBurn, CAIRO_OPERATOR_COLOR_BURN},
    {ZKGBlendMode::SoftLight, CAIRO_OPERATOR_SOFT_LIGHT},
    {ZKGBlendMode::HardLight, CAIRO_OPERATOR_HARD_LIGHT},
    {ZKGBlendMode::Difference, CAIRO_OPERATOR_DIFFERENCE},
    {ZKGBlendMode::Exclusion, CAIRO_OPERATOR_EXCLUSION},
};

// Arguments must lie in 0 to 255. Division truncates, and no colour channel comes out above alpha,
// as premultiplied pixels require: alpha 100 with level 200 gives 20000 / 255 = 78.
uint32_t premultiplied(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return alpha << 24 | (red * alpha / 255) << 16 | (green * alpha / 255) << 8 | blue * alpha / 255;
}

// Entry i of one vector is blended with entry i of the other, so both must stay equally long.
struct Pairs {
    std::vector<uint32_t> sources;
    std::vector<uint32_t> destinations;
};

// Grey levels at and beside the ends and the middle, at three alphas each, then random colours.
Pairs makePairs()
{
    Pairs pairs;
    constexpr uint32_t kLevels[] = {0, 1, 64, 127, 128, 200, 254, 255};
    // Three by three alphas and eight by eight levels give 576 pairs; with the 5000 random ones a
    // row holds 5576 pixels.
    for (uint32_t sourceAlpha : {255u, 128u, 0u})
        for (uint32_t destinationAlpha : {255u, 100u, 0u})
            for (uint32_t source : kLevels)
                for (uint32_t destination : kLevels) {
                    pairs.sources.push_back(premultiplied(sourceAlpha, source, source, source));
                    pairs.destinations.push_back(
                        premultiplied(destinationAlpha, destination, destination, destination));
                }
    // The fixed seed makes each run of a build test the same pairs, so a failure can be repeated.
    std::mt19937 random(5);
    auto channel = [&random] { return static_cast<uint32_t>(random() % 256); };
    for (int i = 0; i < 5000; ++i) {
        pairs.sources.push_back(premultiplied(channel(), channel(), channel(), channel()));
        pairs.destinations.push_back(premultiplied(channel(), channel(), channel(), channel()));
    }
    return pairs;
}

std::vector<uint32_t> judged(const Pairs& pairs, cairo_operator_t judge)
{
    std::vector<uint32_t> result = pairs.destinations;
    // Copied because cairo takes a pointer to writable pixels, while the pairs are const.
    std::vector<uint32_t> sources = pairs.sources;
    const auto count = static_cast<int>(result.size());
    // The surface draws straight into the vector's memory, so the vector must not be resized or
    // freed before the surface is destroyed. The image is one row high, with four bytes per pixel
    // as its stride.
    cairo_surface_t* destination = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(result.data()),
                                                                       CAIRO_FORMAT_ARGB32, count, 1, count * 4);
    cairo_surface_t* source = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(sources.data()),
                                                                  CAIRO_FORMAT_ARGB32, count, 1, count * 4);
    cairo_t* cr = cairo_create(destination);
    cairo_set_operator(cr, judge);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the vector before its pixels are read.
    cairo_surface_flush(destination);
    cairo_surface_destroy(source);
    cairo_surface_destroy(destination);
    return result;
}

// Alpha counts like the colours: 0x80400010 against 0x7F400012 differs by 1 in alpha and 2 in
// blue, which gives 2. The channels become signed before the subtraction, since an unsigned
// difference would wrap.
int largestChannelDifference(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest =
            std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}

class BlendModes : public testing::TestWithParam<ModePair> {};

TEST_P(BlendModes, AgreeWithPixmanToOneLevel)
{
    // Built once, by the first mode to run, and shared unchanged by the others.
    static const Pairs pairs = makePairs();
    const ZKGTransferMode transfer = ZKGBlendModeGetTransfer(GetParam().mode);
    // Ends the case here, before a null function could be called.
    ASSERT_NE(transfer, nullptr);
    std::vector<uint32_t> ours = pairs.destinations;
    transfer(ours.data(), pairs.sources.data(), nullptr, static_cast<uint32_t>(ours.size()));
    const std::vector<uint32_t> theirs = judged(pairs, GetParam().judge);
    for (size_t i = 0; i < ours.size(); ++i) {
        // One level leaves room for different rounding to eight bits. The assertion stops at the
        // first pair beyond that, so a wrong mode reports one pair, not thousands.
        ASSERT_LE(largestChannelDifference(ours[i], theirs[i]), 1)
            << std::hex << "source " << pairs.sources[i] << " over " << pairs.destinations[i] << ": ours " << ours[i]
            << ", pixman's " << theirs[i];
    }
}

// Cases are numbered by their row in the table, so PlusLighter runs as case 9, and reordering rows
// renumbers them.
INSTANTIATE_TEST_SUITE_P(KitModes, BlendModes, testing::ValuesIn(kModes));

} // namespace
