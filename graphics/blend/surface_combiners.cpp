// Combiners composite a rectangle of premultiplied pixels into another for one ink, without a drawing context.
#include "graphics/blend/surface_combiners.h"

#include "graphics/blend/blend_procs.h"
#include "graphics/blend/transfer_mode.h"

#include <array>
#include <utility>

namespace {

// Calls combineRow(destination, source, opacity) for each row, unless there is nothing to do.
template <typename RowCombiner>
void forEachRow(void* destination, int32_t destinationStride, const void* source, uint32_t sourceStride,
                uint32_t height, uint32_t opacity, RowCombiner combineRow)
{
    // Strides are in bytes but the pointers step in pixels, so 4096 bytes become 1024 pixels. The
    // signed type lets a negative destination stride walk upwards through memory.
    constexpr ptrdiff_t kPixelSize = sizeof(uint32_t);
    // Masked before the loop tests it, so 0x1FF counts as 255, while 0x100 counts as 0 and draws
    // no row.
    opacity &= kZKGChannelMax;
    for (ptrdiff_t y = 0; opacity != 0 && y < height; ++y) {
        combineRow(static_cast<uint32_t*>(destination) + y * (destinationStride / kPixelSize),
                   static_cast<const uint32_t*>(source) + y * (sourceStride / kPixelSize), opacity);
    }
}

// The pixel function is a template argument, so each instantiation is a plain function that fits
// SurfaceCombiner, with no call through a pointer for each pixel. At an opacity below 255 the full
// result is computed first and then mixed with the old pixel.
template <ZKGBlendProc Proc>
void combine(void* destination, int32_t destinationStride, const void* source, uint32_t sourceStride, uint32_t width,
             uint32_t height, uint32_t opacity)
{
    auto combineRow = [width](uint32_t* to, const uint32_t* from, uint32_t weight) {
        if (weight == kZKGChannelMax) {
            for (uint32_t x = 0; x < width; ++x)
                to[x] = Proc(to[x], from[x]);
        } else {
            for (uint32_t x = 0; x < width; ++x)
                to[x] = ZKGPixelInterpolate(to[x], Proc(to[x], from[x]), weight);
        }
    };
    forEachRow(destination, destinationStride, source, sourceStride, height, opacity, combineRow);
}

// The ink's result is laid over the destination with the source's alpha as its coverage.
template <ZKGBlendMode Mode>
uint32_t blendLegacyOverOpaque(uint32_t d, uint32_t s)
{
    if (ZKGPixelAlpha(s) == 0)
        return d;
    // The destination counts as opaque, so its channels already are its colour and only the source
    // is unpremultiplied. The operation leaves a meaningless alpha, which is replaced by 255
    // before the mix. With LegacyNotSrcCopy, 0x80800000 unpremultiplies to a full red, inverts to
    // cyan, and at a weight of 128 over white gives 0xFF7FFFFF.
    const uint32_t color = ZKGLegacyOperation<Mode>(ZKGPixelUnpremultiply(s), d);
    return ZKGPixelInterpolate(d, color | kZKGAlphaMask, ZKGPixelAlpha(s));
}

// The blend with the terms left out that a destination alpha below 255 would add.
template <ZKGBlendMode Mode>
uint32_t blendOverOpaque(uint32_t d, uint32_t s)
{
    using enum ZKGBlendMode;
    // Each shortcut follows from setting the destination's alpha to 255 in the formula in
    // ZKGBlend. Source atop, for instance, is s * da + d * (255 - sa), which becomes source over,
    // and in xor the source's term vanishes. From Overlay to Exclusion the colour is computed
    // against a forced alpha of 255, but the alpha written comes from the byte really stored. The
    // range tests depend on the order of the ZKGBlendMode values.
    if constexpr (Mode == SourceOut)
        return 0;
    else if constexpr (Mode == SourceIn)
        return s;
    else if constexpr (Mode == DestinationOver)
        return d;
    else if constexpr (Mode == SourceAtop)
        return ZKGBlend<SourceOver>(d, s);
    else if constexpr (Mode == DestinationAtop)
        return ZKGBlend<DestinationIn>(d, s);
    else if constexpr (Mode == Xor)
        return ZKGBlend<DestinationOut>(d, s);
    else if constexpr (Mode == Multiply)
        return ZKGBlend<DestinationOut>(d, s) + ZKGPixelMultiply(s, d);
    else if constexpr (Mode >= Overlay && Mode <= Exclusion)
        return (ZKGBlend<Mode>(d | kZKGAlphaMask, s) & kZKGColorMask) | ZKGAlphaOfUnion(d, s);
    else if constexpr (Mode >= LegacyClear && Mode <= LegacyAdMin)
        return blendLegacyOverOpaque<Mode>(d, s);
    else
        return ZKGBlend<Mode>(d, s);
}

// Two inks that a drawing context has no mode for do have an operation here.
constexpr ZKGBlendMode combinerMode(ZKInk ink)
{
    // Must stay constexpr, since combinerFor takes the result as a template argument.
    if (ink == ZKInk::SrcBic)
        return ZKGBlendMode::LegacySrcAndReverse;
    if (ink == ZKInk::NotSrcBic)
        return ZKGBlendMode::LegacySrcAnd;
    return ZKInkGetBlendMode(ink);
}

// Source over needs no opaque variant, because its formula reads only the source's alpha as a
// factor. Both tables therefore share the one row function.
template <ZKGBlendMode Mode, bool OpaqueDestination>
constexpr SurfaceCombiner combinerFor()
{
    if constexpr (Mode == ZKGBlendMode::SourceOver)
        return ZKSurfaceCombineSourceOver;
    else if constexpr (OpaqueDestination)
        return combine<blendOverOpaque<Mode>>;
    else
        return combine<ZKGBlend<Mode>>;
}

// Builds one table for each value of OpaqueDestination, with an entry for every number below
// kZKInkCount. Gaps in the numbering are filled too, since ZKInkGetBlendMode turns them into
// source over. The bounds test covers the larger numbers that a ZKInk can still hold.
template <bool OpaqueDestination, uint32_t... Inks>
SurfaceCombiner lookUp(ZKInk ink, std::integer_sequence<uint32_t, Inks...>)
{
    static constexpr SurfaceCombiner kTable[] = {
        combinerFor<combinerMode(static_cast<ZKInk>(Inks)), OpaqueDestination>()...};
    const auto index = static_cast<uint32_t>(ink);
    return index < kZKInkCount ? kTable[index] : ZKSurfaceCombineSourceOver;
}

constexpr auto kAllInks = std::make_integer_sequence<uint32_t, kZKInkCount>();

} // namespace

// Bypasses combine() because ZKGRowSourceOver applies the opacity itself, by scaling the source
// before it is laid over.
void ZKSurfaceCombineSourceOver(void* destination, int32_t destinationStride, const void* source, uint32_t sourceStride,
                                uint32_t width, uint32_t height, uint32_t opacity)
{
    forEachRow(
        destination, destinationStride, source, sourceStride, height, opacity,
        [width](uint32_t* to, const uint32_t* from, uint32_t weight) { ZKGRowSourceOver(to, from, width, weight); });
}

void ZKSurfaceCombineSourceOverUnpremultiplied(void* destination, int32_t destinationStride, const void* source,
                                               uint32_t sourceStride, uint32_t width, uint32_t height, uint32_t opacity)
{
    // The source's colour is weighed by its alpha and the destination's by what is left, with one rounding.
    auto combineRow = [width](uint32_t* to, const uint32_t* from, uint32_t strength) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t alpha = ZKGPixelAlpha(from[x]);
            if (alpha == 0)
                continue;
            // Alpha and opacity merge into one weight: 128 at a strength of 128 gives 64. With the
            // source's alpha forced to 255, the same mix premultiplies the colour and yields the
            // union of the alphas. Over a transparent pixel, a red of 200 at a weight of 128
            // leaves a red of 100 and an alpha of 128.
            const uint32_t weight = strength == kZKGChannelMax ? alpha : ZKGDivideBy255(alpha * strength);
            to[x] = ZKGPixelMix(from[x] | kZKGAlphaMask, weight, to[x], kZKGChannelMax - weight);
        }
    };
    forEachRow(destination, destinationStride, source, sourceStride, height, opacity, combineRow);
}

SurfaceCombiner ZKSurfaceCombinerForOpaqueDestination(ZKInk ink)
{
    return lookUp<true>(ink, kAllInks);
}

SurfaceCombiner ZKSurfaceCombinerForDestinationWithAlpha(ZKInk ink)
{
    return lookUp<false>(ink, kAllInks);
}
