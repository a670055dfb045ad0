// Writing a bitmap in one of the export formats, with an optional palette and mask.
#include "image/image_export.h"

#include "image/quantize.h"

#include <algorithm>

namespace {

// Flattens alpha that the indexed form cannot hold: partial alpha always, and transparency too when the format has
// no transparent entry.
void flattenAlpha(ZKImageBitmap& bitmap, bool canHoldTransparency)
{
    // Read before the flags are changed below, where it decides whether transparency remains.
    bool hadAlpha = bitmap.hasAlpha;
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            uint32_t alpha = ZKPixelAlpha(row[x]);
            if (alpha == kZKAlphaOpaque)
                continue;
            if (alpha == 0) {
                // Pixel 0 is the fully transparent one. Where the format cannot hold it, it turns
                // black, in keeping with the blend below.
                row[x] = canHoldTransparency ? 0 : kZKPixelOpaqueBlack;
                continue;
            }
            // Blends over black by scaling each channel with alpha: a red of 200 at alpha 128
            // becomes 200 * 128 / 255, about 100, and the pixel is then opaque.
            auto channel = [&](uint32_t shift) { return ZKDivideBy255((row[x] >> shift & 0xFF) * alpha) << shift; };
            row[x] = kZKPixelOpaqueBlack | channel(kZKPixelRedShift) | channel(kZKPixelGreenShift) | channel(0);
        }
    }
    bitmap.hasTransparency = hadAlpha && canHoldTransparency;
    bitmap.hasAlpha = false;
}

// Rounds up to the index widths 1, 2, 4 and 8: 2 colours need 1 bit, 3 need 2, 5 need 4 and 17
// need 8.
uint32_t bitsForColors(uint32_t count)
{
    if (count < 3)
        return 1;
    if (count < 5)
        return 2;
    return count <= 16 ? 4 : 8;
}

// `room` is the number of entries that the palette may take. It limits optimised and custom
// palettes; the web-safe one is filled without regard to it. The Default kind gives no palette and
// returns false.
bool makePalette(const ZKImageBitmap& bitmap, const ZKImagePaletteSettings& settings, uint32_t room,
                 std::vector<ZKColor>& palette)
{
    switch (settings.kind) {
    case ZKImagePaletteKind::WebSafe:
        ZKImagePaletteCreateWebSafe(palette);
        return true;
    case ZKImagePaletteKind::Optimized:
        return ZKImagePaletteCreateOptimal(bitmap, std::min(settings.count, room), palette);
    case ZKImagePaletteKind::Custom:
        // The smallest of the three limits keeps the end of the range within the list, even though
        // count may be larger than the list, as its default of 256 often is.
        palette.assign(settings.colors.begin(),
                       settings.colors.begin() + std::min<size_t>({settings.count, room, settings.colors.size()}));
        return !palette.empty();
    case ZKImagePaletteKind::Default:
        break;
    }
    return false;
}

bool writeBitmap(const ZKImageBitmap& bitmap, ZKImageExportFormat format, ZKDithering dithering,
                 const ZKImageExportOptions* options, const ZKImageExportSettings& settings, ZKIOHandle& stream)
{
    // The writers need somewhere to put their byte count, but it is not passed on.
    uint32_t count = 0;
    switch (format) {
    case ZKImageExportFormat::GIF:
        // Of the writers here this one alone takes the dithering, as it has to reduce the colours
        // itself.
        return ZKGIFWriteBitmap(bitmap, stream, dithering, count);
    case ZKImageExportFormat::JPEG:
        return ZKJPEGWriteBitmap(bitmap, options, settings.jpegQuality, stream, count);
    case ZKImageExportFormat::PNG:
        return ZKPNGWriteBitmap(bitmap, options, settings.screenGamma, stream, count);
    case ZKImageExportFormat::RawARGB:
    case ZKImageExportFormat::RawABGR:
    case ZKImageExportFormat::RawRGBA:
    case ZKImageExportFormat::RawBGRA:
        // The cast works because both enumerations number the four orders 18 to 21. A change to
        // one must be made in the other.
        return ZKImageWriteRawPixels(bitmap, stream, ZKRawPixelOrder(format), count);
    case ZKImageExportFormat::RawIndexed:
        return ZKImageWriteRawIndices(bitmap, stream, count);
    case ZKImageExportFormat::BMP:
        return ZKBMPWriteBitmap(bitmap, stream, count);
    default:
        return ZKNetpbmWritePixmap(bitmap, stream, count);
    }
}

bool writeIndexed(const ZKImageIndexedBitmap& indexed, ZKImageExportFormat format, const ZKImageExportOptions* options,
                  const ZKImageExportSettings& settings, ZKIOHandle& stream)
{
    uint32_t count = 0;
    switch (format) {
    case ZKImageExportFormat::GIF:
        return ZKGIFWriteIndexed(indexed, stream, count);
    case ZKImageExportFormat::RawIndexed:
        return ZKImageWriteIndexedRows(indexed, stream, count);
    case ZKImageExportFormat::PNG:
        return ZKPNGWriteIndexed(indexed, options, settings.screenGamma, stream, count);
    default:
        break;
    }
    // The other formats are written from full pixels, so the reduced image is expanded again.
    // Dithering is off because its colours have already been chosen.
    ZKImageBitmapPtr expanded;
    return ZKImageIndexedBitmapToBitmap(indexed, expanded) &&
           writeBitmap(*expanded, format, ZKDithering::Off, options, settings, stream);
}

} // namespace

bool ZKImageExportFormatIsRaw(ZKImageExportFormat format)
{
    // The range test relies on Raw to RawBGRA having consecutive numbers, 17 to 21; RawIndexed, at
    // 26, stands apart.
    return (format >= ZKImageExportFormat::Raw && format <= ZKImageExportFormat::RawBGRA) ||
           format == ZKImageExportFormat::RawIndexed;
}

namespace {

// Reduces a bitmap to the palette of the settings, giving the format's transparency an entry where it can hold one.
bool ZKImageBitmapToIndexedWithPalette(const ZKImageBitmap& bitmap, const ZKImagePaletteSettings& settings,
                                       ZKDithering dithering, bool canHoldTransparency,
                                       ZKImageIndexedBitmapPtr& indexed)
{
    // Flattening changes pixels, and the caller's bitmap must stay as it is, also for the mask
    // that ZKImageExport writes from it later.
    ZKImageBitmapPtr copy;
    if (!ZKImageBitmapCopy(&bitmap, copy))
        return false;
    // Pixels that are merely opaque or fully transparent need no flattening if the format has a
    // transparent entry.
    if (copy->hasTransparency && (copy->hasAlpha || !canHoldTransparency))
        flattenAlpha(*copy, canHoldTransparency);
    // Asked after flattening, which may have cleared hasTransparency.
    bool reserve = canHoldTransparency && copy->hasTransparency;
    uint32_t requested =
        settings.kind == ZKImagePaletteKind::Custom ? uint32_t(settings.colors.size()) : settings.count;
    if (settings.kind == ZKImagePaletteKind::WebSafe)
        requested = kZKMaximumPaletteSize;
    // The transparent entry has to fit in the same index width. For 16 custom colours that is 4
    // bits, so 16 entries, or 15 beside a transparent one, and the last colour is dropped.
    uint32_t room = (1u << bitsForColors(requested)) - (reserve ? 1 : 0);
    std::vector<ZKColor> palette;
    if (!makePalette(*copy, settings, room, palette))
        return false;
    return ZKImageBitmapQuantize(*copy, palette.data(), uint32_t(palette.size()), dithering,
                                 reserve ? ZKTransparentEntry::Added : ZKTransparentEntry::Omitted, indexed);
}

} // namespace

// A palette of a kind other than Default reduces the bitmap first and writes it indexed; otherwise
// the format's writer gets the full bitmap.
bool ZKImageExport(const ZKImageBitmap& bitmap, ZKImageExportFormat format, const ZKImagePaletteSettings* palette,
                   ZKDithering dithering, const ZKImageExportOptions* options, const ZKImageExportSettings& settings,
                   ZKIOHandle& stream, ZKIOHandle* maskStream)
{
    bool written;
    if (palette && palette->kind != ZKImagePaletteKind::Default) {
        bool canHoldTransparency = format == ZKImageExportFormat::GIF || format == ZKImageExportFormat::PNG;
        ZKImageIndexedBitmapPtr indexed;
        if (!ZKImageBitmapToIndexedWithPalette(bitmap, *palette, dithering, canHoldTransparency, indexed))
            return false;
        written = writeIndexed(*indexed, format, options, settings, stream);
    } else {
        written = writeBitmap(bitmap, format, dithering, options, settings, stream);
    }
    // The mask comes after a successful picture only. If the mask then fails, the result is false
    // although the picture has been written.
    if (!written || !maskStream)
        return written;
    uint32_t count = 0;
    // Made from the original bitmap, whose alpha is still whole, and not from the flattened copy.
    return ZKNetpbmWriteMask(bitmap, *maskStream, count);
}
