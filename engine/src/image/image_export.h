// Writing a bitmap in one of the export formats, with an optional palette and mask.
#pragma once

#include "image/bitmap.h"
#include "image/formats.h"
#include "support/color.h"

#include <vector>

class ZKIOHandle;

// The codes of the export formats, as scripts name them. Stack files and the language share these numbers.
enum class ZKImageExportFormat : uint32_t {
    GIF = 4,
    JPEG = 5,
    Netpbm = 6,
    PNG = 7,
    Raw = 17,
    RawARGB = 18,
    RawABGR = 19,
    RawRGBA = 20,
    RawBGRA = 21,
    RawIndexed = 26,
    BMP = 27,
};

bool ZKImageExportFormatIsRaw(ZKImageExportFormat format);

enum class ZKImagePaletteKind : uint32_t { Default = 0, WebSafe = 1, Optimized = 2, Custom = 3 };

constexpr uint32_t kZKImageOptimizedPaletteDefaultSize = 256;

struct ZKImagePaletteSettings {
    ZKImagePaletteKind kind = ZKImagePaletteKind::Default;
    std::vector<ZKColor> colors; // Custom palettes only.
    uint32_t count = kZKImageOptimizedPaletteDefaultSize;
};

struct ZKImageExportSettings {
    double screenGamma = 2.2;
    uint32_t jpegQuality = 100;
};

// Writes the bitmap in the format, and its alpha as a mask when a mask stream is given. False when a writer or the
// palette fails.
bool ZKImageExport(const ZKImageBitmap& bitmap, ZKImageExportFormat format, const ZKImagePaletteSettings* palette,
                   ZKDithering dithering, const ZKImageExportOptions* options, const ZKImageExportSettings& settings,
                   ZKIOHandle& stream, ZKIOHandle* maskStream);
