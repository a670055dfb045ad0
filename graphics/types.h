// The handles and enumerations of the graphics library. Headers that only pass these along need nothing else.
#pragma once

#include <cstdint>

using ZKGContextRef = struct __ZKGContext*;
using ZKGImageRef = struct __ZKGImage*;
using ZKGPathRef = struct __ZKGPath*;
using ZKGRegionRef = struct __ZKGRegion*;
using ZKGPlatformFontRef = struct __ZKGPlatformFont*;

// Alpha in the top byte, then red, green and blue; not premultiplied.
using ZKGColor = uint32_t;

constexpr ZKGColor kZKGColorBlack = 0xFF000000;
constexpr ZKGColor kZKGColorWhite = 0xFFFFFFFF;

enum class ZKGFillRule : uint32_t { NonZero, EvenOdd };
enum class ZKGPaintStyle : uint32_t { Solid, Stippled };
enum class ZKGJoinStyle : uint32_t { Bevel, Round, Miter };
enum class ZKGCapStyle : uint32_t { Butt, Round, Square };
enum class ZKGImageFilter : uint32_t { None, Low, Medium, High };
enum class ZKGGradientFunction : uint32_t { Linear, Radial, Conical, Diamond, Spiral, XY, SqrtXY };

// Whether a layer is made where it would change nothing: only when needed it is not.
enum class ZKGLayerMaking : bool { WhenNeeded, Always };

enum class ZKGBlendMode : uint32_t {
    Clear,
    Copy,
    SourceOver,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    Xor,
    PlusDarker,
    PlusLighter,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,

    // The bitwise and arithmetic inks of the scripting language.
    LegacyClear,
    LegacySrcAnd,
    LegacySrcAndReverse,
    LegacySrcCopy,
    LegacyNotSrcAnd,
    LegacyNoop,
    LegacySrcXor,
    LegacySrcOr,
    LegacyNotSrcAndReverse,
    LegacyNotSrcXor,
    LegacyReverse,
    LegacySrcOrReverse,
    LegacyNotSrcCopy,
    LegacyNotSrcOr,
    LegacyNotSrcOrReverse,
    LegacySet,
    LegacyBlend,
    LegacyAddPin,
    LegacyAddOver,
    LegacySubPin,
    LegacyTransparent,
    LegacyAddMax,
    LegacySubOver,
    LegacyAdMin,
    LegacyBlendSrc,
    LegacyBlendDst,
};

constexpr uint32_t kZKGBlendModeCount = static_cast<uint32_t>(ZKGBlendMode::LegacyBlendDst) + 1;

// 32-bit pixels are words in host order with alpha in the top byte, then red, green and blue.
enum class ZKGRasterFormat : uint32_t { Opaque, Premultiplied, Unpremultiplied, Alpha };
// Whether a context's pixels are opaque, or transparent with premultiplied alpha.
enum class ZKGContextAlpha : bool { Opaque, Transparent };

// Describes pixels that somebody else owns.
struct ZKGRaster {
    ZKGRasterFormat format = ZKGRasterFormat::Premultiplied;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0; // Bytes from one row to the next.
    void* pixels = nullptr;
};
