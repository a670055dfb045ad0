// Reading barcodes in one picture, and loading and writing the pictures that the scanner reads.
#include "externals/tolvZXing/barcode_reading.h"

// Texts come out of the reader as UTF-8.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

constexpr int kRGB = 3;
constexpr int kRGBA = 4;
constexpr int kBitsPerSample = 8;

ZXing::DecodeHints readerHints()
{
    using ZXing::BarcodeFormat;
    ZXing::DecodeHints hints;
    hints.setFormats(BarcodeFormat::EAN8 | BarcodeFormat::EAN13 | BarcodeFormat::UPCA | BarcodeFormat::UPCE |
                     BarcodeFormat::Code39 | BarcodeFormat::Code93 | BarcodeFormat::Code128 | BarcodeFormat::ITF |
                     BarcodeFormat::Codabar | BarcodeFormat::DataMatrix | BarcodeFormat::QRCode);
    return hints;
}

} // namespace

std::optional<BarcodeRead> ReadBarcodeInPicture(GdkPixbuf* picture)
{
    if (!picture || gdk_pixbuf_get_colorspace(picture) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(picture) != kBitsPerSample)
        return std::nullopt;
    const int channels = gdk_pixbuf_get_n_channels(picture);
    if (channels != kRGB && channels != kRGBA)
        return std::nullopt;
    static const ZXing::DecodeHints hints = readerHints();
    const ZXing::ImageView view(
        gdk_pixbuf_read_pixels(picture), gdk_pixbuf_get_width(picture), gdk_pixbuf_get_height(picture),
        channels == kRGB ? ZXing::ImageFormat::RGB : ZXing::ImageFormat::RGBX, gdk_pixbuf_get_rowstride(picture));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return BarcodeRead{result.text(), ZXing::ToString(result.format())};
}

PixbufPtr LoadPicture(const std::string& path)
{
    GError* error = nullptr;
    const PixbufPtr loaded(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (error)
        g_error_free(error);
    if (!loaded)
        return nullptr;
    // A picture taken by a camera is read the way up that its orientation tag says.
    return PixbufPtr(gdk_pixbuf_apply_embedded_orientation(loaded.get()));
}
