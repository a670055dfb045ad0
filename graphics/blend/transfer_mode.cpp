// Rows of premultiplied pixels, composited through a blend mode.
#include "graphics/blend/transfer_mode.h"

#include "graphics/blend/blend_procs.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// A null coverage means full coverage. Pixels with a coverage of 0 are skipped whatever the mode,
// so even Clear leaves them alone; at 128, Clear takes an alpha of 255 down to 127. Dodge and burn
// come from ZKGBlendAsMode here and so keep the backdrop's extremes, unlike in the surface
// combiners.
template <ZKGBlendMode Mode>
void transferRow(uint32_t* destination, const uint32_t* source, const uint8_t* coverage, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t weight = coverage ? coverage[i] : kZKGChannelMax;
        if (weight == 0)
            continue;
        const uint32_t result = ZKGBlendAsMode<Mode>(destination[i], source[i]);
        destination[i] = weight == kZKGChannelMax ? result : ZKGPixelInterpolate(destination[i], result, weight);
    }
}

// Entries stand in the order of the mode numbers, so that a mode can index the table directly.
template <uint32_t... Modes>
constexpr auto makeTransferTable(std::integer_sequence<uint32_t, Modes...>)
{
    return std::array<ZKGTransferMode, sizeof...(Modes)>{transferRow<static_cast<ZKGBlendMode>(Modes)>...};
}

constexpr auto kTransfers = makeTransferTable(std::make_integer_sequence<uint32_t, kZKGBlendModeCount>());

// Four pixels, and the same bits as eight lanes. The arithmetic is that of pixel.h.
using Quad = uint32_t __attribute__((vector_size(16)));
using QuadLanes = uint16_t __attribute__((vector_size(16)));
using QuadCoverage = uint8_t __attribute__((vector_size(4)));
constexpr uint32_t kQuadPixels = 4;
// Four coverage bytes of 255 read as one word, which is the same in either byte order.
constexpr uint32_t kQuadFullCoverage = UINT32_MAX;

// Copying through memcpy allows addresses that are not aligned to 16 bytes, and reads pixels as
// another type without breaking the aliasing rules.
template <typename T>
[[gnu::always_inline]] inline T load(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

[[gnu::always_inline]] inline void store(uint32_t* address, Quad pixels)
{
    std::memcpy(address, &pixels, sizeof pixels);
}

[[gnu::always_inline]] inline Quad repeat(uint32_t value)
{
    return Quad{value, value, value, value};
}

[[gnu::always_inline]] inline Quad loadCoverage(const uint8_t* coverage)
{
    return __builtin_convertvector(load<QuadCoverage>(coverage), Quad);
}

// Each factor, from 0 to 255, sits in the low bits of its pixel and is copied to the upper half so
// that both 16-bit lanes get it. The largest sum, 255 * 255 + 0x80 plus its own high byte, is
// 65407 and still fits a lane. The high channels stay in their upper bytes, so they are masked
// instead of shifted down and back.
[[gnu::always_inline]] inline Quad scale(Quad pixels, Quad factors)
{
    const auto lanes = reinterpret_cast<QuadLanes>(pixels);
    const auto weights = reinterpret_cast<QuadLanes>(factors | factors << 16);
    const QuadLanes low = (lanes & 0xFF) * weights + 0x80;
    const QuadLanes high = (lanes >> 8) * weights + 0x80;
    return reinterpret_cast<Quad>((low + (low >> 8)) >> 8 | ((high + (high >> 8)) & 0xFF00));
}

// Inverting and shifting gives 255 minus each pixel's alpha: 0xC0 becomes 0x3F. The source must be
// premultiplied, or the sum may carry into the next channel.
[[gnu::always_inline]] inline void storeOver(uint32_t* destination, Quad source)
{
    store(destination, source + scale(load<Quad>(destination), ~source >> 24));
}

} // namespace

// Null stands for source over, which has its own row functions below, and for numbers past the
// table, so the result must be tested before it is called.
ZKGTransferMode ZKGBlendModeGetTransfer(ZKGBlendMode mode)
{
    const auto index = static_cast<uint32_t>(mode);
    return mode == ZKGBlendMode::SourceOver || index >= kZKGBlendModeCount ? nullptr : kTransfers[index];
}

void ZKGRowSourceOver(uint32_t* destination, const uint32_t* source, uint32_t count, uint32_t opacity)
{
    // Covers the alphas of two pixels in a 64-bit word; ANDing both words first tests four pixels
    // at once.
    constexpr uint64_t kTwoAlphas = uint64_t{kZKGAlphaMask} << 32 | kZKGAlphaMask;
    uint32_t i = 0;
    for (; i + kQuadPixels <= count; i += kQuadPixels) {
        const auto first = load<uint64_t>(source + i);
        const auto second = load<uint64_t>(source + i + 2);
        const auto pixels = load<Quad>(source + i);
        if ((first | second) == 0)
            continue;
        // The opacity is tested first, since opaque pixels may replace the destination only at
        // full opacity.
        if (opacity != kZKGChannelMax)
            storeOver(destination + i, scale(pixels, repeat(opacity)));
        else if ((first & second & kTwoAlphas) == kTwoAlphas)
            store(destination + i, pixels);
        else
            storeOver(destination + i, pixels);
    }
    // Takes the last pixels, two of them for a count of 10. The rounding matches that of scale(),
    // so no seam shows where the quads end.
    for (; i < count; ++i)
        destination[i] = ZKGPixelSourceOver(destination[i], ZKGPixelScale(source[i], opacity));
}

// Coverage is read without a null test, unlike in transferRow. A coverage of 0 needs no branch:
// the source scales to 0 and the destination is kept in full.
void ZKGRowSourceOverMasked(uint32_t* destination, const uint32_t* source, const uint8_t* coverage, uint32_t count)
{
    uint32_t i = 0;
    for (; i + kQuadPixels <= count; i += kQuadPixels)
        storeOver(destination + i, scale(load<Quad>(source + i), loadCoverage(coverage + i)));
    for (; i < count; ++i)
        destination[i] = ZKGPixelSourceOver(destination[i], ZKGPixelScale(source[i], coverage[i]));
}

void ZKGRowColorOver(uint32_t* destination, uint32_t color, uint32_t count)
{
    // An opaque colour hides whatever lies below, so the destination need not be read.
    if (ZKGPixelAlpha(color) == kZKGChannelMax) {
        std::fill_n(destination, count, color);
        return;
    }
    uint32_t i = 0;
    for (; i + kQuadPixels <= count; i += kQuadPixels)
        storeOver(destination + i, repeat(color));
    for (; i < count; ++i)
        destination[i] = ZKGPixelSourceOver(destination[i], color);
}

void ZKGRowColorOverMasked(uint32_t* destination, uint32_t color, const uint8_t* coverage, uint32_t count)
{
    const bool opaque = ZKGPixelAlpha(color) == kZKGChannelMax;
    uint32_t i = 0;
    for (; i + kQuadPixels <= count; i += kQuadPixels) {
        // The four coverage bytes are tested as one word: all zero leaves the quad untouched, and
        // all full with an opaque colour stores it without blending.
        const auto weights = load<uint32_t>(coverage + i);
        if (weights == kQuadFullCoverage && opaque)
            store(destination + i, repeat(color));
        else if (weights != 0)
            storeOver(destination + i, scale(repeat(color), loadCoverage(coverage + i)));
    }
    for (; i < count; ++i)
        destination[i] = ZKGPixelSourceOver(destination[i], ZKGPixelScale(color, coverage[i]));
}
