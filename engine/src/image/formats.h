// The readers and writers of each image file format. Writers add what they wrote to `count`.
#pragma once

#include "image/image_loader.h"

enum class ZKRawPixelOrder : uint32_t { ARGB = 18, ABGR = 19, RGBA = 20, BGRA = 21 };

// Bit 0 of the flags says that a density is given.
struct ZKImageExportOptions {
    static constexpr uint32_t kHasDensity = 1;

    uint32_t flags = 0;
    double density = 0; // Pixels per inch.

    bool hasDensity() const { return (flags & kHasDensity) != 0; }
};

ZKImageLoaderPtr ZKBMPImageLoaderCreate(ZKIOHandle& stream);
ZKImageLoaderPtr ZKNetpbmImageLoaderCreate(ZKIOHandle& stream);
ZKImageLoaderPtr ZKXBMImageLoaderCreate(ZKIOHandle& stream);
ZKImageLoaderPtr ZKXPMImageLoaderCreate(ZKIOHandle& stream);
ZKImageLoaderPtr ZKGIFImageLoaderCreate(ZKIOHandle& stream);
ZKImageLoaderPtr ZKJPEGImageLoaderCreate(ZKIOHandle& stream);
ZKImageLoaderPtr ZKPNGImageLoaderCreate(ZKIOHandle& stream, const ZKImageDecodeSettings& settings);
ZKImageLoaderPtr ZKXWDImageLoaderCreate(ZKIOHandle& stream);

bool ZKBMPWriteBitmap(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count);
// A raw pixmap; alpha is dropped.
bool ZKNetpbmWritePixmap(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count);
// A raw bitmap with black where a pixel is not fully transparent.
bool ZKNetpbmWriteMask(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count);
bool ZKGIFWriteBitmap(const ZKImageBitmap& bitmap, ZKIOHandle& stream, ZKDithering dithering, uint32_t& count);
bool ZKGIFWriteIndexed(const ZKImageIndexedBitmap& indexed, ZKIOHandle& stream, uint32_t& count);
// The quality, the jpegQuality property, is from 0 to 100.
bool ZKJPEGWriteBitmap(const ZKImageBitmap& bitmap, const ZKImageExportOptions* options, uint32_t quality,
                       ZKIOHandle& stream, uint32_t& count);
// With a file gamma of 1 / the screen gamma. Palette files where the bitmap can be indexed without loss.
bool ZKPNGWriteBitmap(const ZKImageBitmap& bitmap, const ZKImageExportOptions* options, double screenGamma,
                      ZKIOHandle& stream, uint32_t& count);
bool ZKPNGWriteIndexed(const ZKImageIndexedBitmap& indexed, const ZKImageExportOptions* options, double screenGamma,
                       ZKIOHandle& stream, uint32_t& count);

bool ZKImageWriteRawPixels(const ZKImageBitmap& bitmap, ZKIOHandle& stream, ZKRawPixelOrder order, uint32_t& count);
// Packed indices, no colour table; fails unless the bitmap can be indexed without loss.
bool ZKImageWriteRawIndices(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count);
bool ZKImageWriteIndexedRows(const ZKImageIndexedBitmap& indexed, ZKIOHandle& stream, uint32_t& count);
