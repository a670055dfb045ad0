// PNG through libpng. Library errors long-jump back into the function that set the jump point, so those functions
// hold nothing with a destructor: what needs releasing is made by their callers.
#include "image/codec_plug_ins.h"
#include "image/color_transform.h"
#include "image/formats.h"
#include "image/image_stream.h"
#include "image/png_library.h"

#include <csetjmp>

#include <cmath>
#include <vector>

namespace {

constexpr double kMetresPerInch = 0.0254;
// The file gamma assumed when a file has no gAMA chunk.
constexpr double kDefaultFileGamma = 0.45;
constexpr uint8_t kOpaqueFiller = 0xFF;
// Deflate expands one byte into at most 1032.
constexpr double kDeflateExpansion = 1032;

// Null when the plug-in can't be opened, so loadHeader and WriteStructs::create test the result
// before anything goes through lib(), which dereferences it unchecked.
const ZKPNGLibrary* openLibrary()
{
    return ZKCodecLibraryOpen<ZKPNGLibrary, kZKPNGLibraryFileName, kZKPNGLibraryExportName>();
}

// Every way in opens the library before it calls one of these.
const ZKPNGLibrary& lib()
{
    return *openLibrary();
}

// What png_jmpbuf says, through the table.
jmp_buf& jumpBuffer(png_structp png)
{
    // The call both installs longjmp and returns the buffer kept inside the png struct. There is
    // one buffer for each struct, so the latest setjmp wins, and it is dead once the function that
    // made it returns. That is why readInfo, readImage and both writers each set their own first.
    return *lib().png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf));
}

// libpng expects exactly count bytes and has no way to be told of a short read. A failure must
// therefore leave through png_error, which doesn't return but jumps to the setjmp of readInfo or
// readImage.
void readData(png_structp png, png_bytep bytes, size_t count)
{
    auto* stream = static_cast<ZKIOHandle*>(lib().png_get_io_ptr(png));
    if (!ZKImageReadExact(*stream, bytes, count))
        lib().png_error(png, "pnglib read error");
}

// What writeData needs, reached through libpng's io pointer. It lives in the functions that call
// the writers, so it outlasts the jump point and its count can be read once the write has
// finished.
struct WriteContext {
    ZKIOHandle& stream;
    uint32_t count = 0;
};

void writeData(png_structp png, png_bytep bytes, size_t count)
{
    auto* context = static_cast<WriteContext*>(lib().png_get_io_ptr(png));
    if (!ZKImageWrite(context->stream, bytes, count, context->count))
        lib().png_error(png, "pnglib write error");
}

// Does nothing, but has to be given: with a null flush function, a libpng built with stdio falls
// back to its own, which would take the WriteContext for a FILE.
void flushData(png_structp) {}

class PNGLoader final : public ZKImageLoader {
public:
    PNGLoader(ZKIOHandle& stream, const ZKImageDecodeSettings& settings) : ZKImageLoader(stream), m_settings(settings)
    {}

    // The one place that frees the structs, whichever step of loading failed. The info pointers
    // may still be null here, which libpng accepts.
    ~PNGLoader() override
    {
        if (m_png) // Only made when the library is open.
            lib().png_destroy_read_struct(&m_png, &m_info, &m_endInfo);
    }

    ZKImageFormat getFormat() const override { return ZKImageFormat::PNG; }

protected:
    // Makes the structs and reads everything up to the pixel data. On failure it just returns
    // false and leaves what it made to the destructor. loadFrames relies on m_png, m_info,
    // m_bitDepth and m_colorType as set here.
    bool loadHeader(ZKImageHeader& header) override
    {
        if (!openLibrary())
            return false;
        // The library's own handlers report errors and warnings on standard error, then jump back.
        m_png = lib().png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!m_png)
            return false;
        m_info = lib().png_create_info_struct(m_png);
        m_endInfo = lib().png_create_info_struct(m_png);
        if (!m_info || !m_endInfo || !readInfo(header))
            return false;
        // The last argument is the fewest file bytes a pixel can take. With four channels of 8
        // bits it is 32 / 8 / 1032, about 0.0039, so a claim of 4000 by 4000 pixels needs some
        // 62,000 bytes of data. This runs before loadFrames makes the bitmap, so a tiny file can't
        // ask for a huge one.
        double bitsPerPixel = double(lib().png_get_channels(m_png, m_info)) * m_bitDepth;
        return ZKImageClaimIsPlausible(header.width, header.height, ZKImageRemainingBytes(m_stream),
                                       bitsPerPixel / 8 / kDeflateExpansion);
    }

    // Owns the row pointers and the colour transform, because readImage may be left by a long jump
    // and gets only plain pointers and a flag.
    bool loadFrames(ZKImageFrameList& frames) override
    {
        if (!makeSingleFrame(frames))
            return false;
        ZKImageBitmap& bitmap = *frames.front().image;
        std::vector<png_bytep> rows(bitmap.height);
        for (uint32_t y = 0; y < bitmap.height; y++)
            rows[y] = reinterpret_cast<png_bytep>(bitmap.row(y));
        // Made before the pixels are read, because readImage applies gamma only when there is no
        // transform. Doing both would correct the colours twice.
        ZKColorTransformPtr transform = colorTransform();
        if (!readImage(rows.data(), transform != nullptr, bitmap))
            return false;
        // An alpha channel says that the picture has alpha, even where every pixel is opaque, so that it is written
        // back with one; a tRNS chunk may give some entries partial alpha.
        if (bitmap.hasTransparency && !bitmap.hasAlpha)
            bitmap.hasAlpha = ZKImageBitmapHasPartialAlpha(bitmap);
        if (transform)
            ZKColorTransformApply(*transform, bitmap);
        return true;
    }

private:
    // Reads the chunks before the pixels. An error in any call below comes back as a second return
    // from setjmp and ends in false.
    bool readInfo(ZKImageHeader& header)
    {
        if (setjmp(jumpBuffer(m_png)))
            return false;
        lib().png_set_read_fn(m_png, &m_stream, readData);
        lib().png_read_info(m_png, m_info);
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        lib().png_get_IHDR(m_png, m_info, &width, &height, &m_bitDepth, &m_colorType, nullptr, nullptr, nullptr);
        header.width = width;
        header.height = height;
        header.frameCount = 1;
        png_uint_32 xDensity = 0;
        png_uint_32 yDensity = 0;
        int unit = PNG_RESOLUTION_UNKNOWN;
        // Without a unit the two numbers give only the shape of a pixel, so the header keeps its
        // density unset. Otherwise the horizontal value is turned into dots per inch and rounded:
        // 2834 * 0.0254 = 71.98 becomes 72.
        if (lib().png_get_pHYs(m_png, m_info, &xDensity, &yDensity, &unit) && unit != PNG_RESOLUTION_UNKNOWN)
            header.density = {true, std::floor(xDensity * kMetresPerInch + 0.5)};
        return true;
    }

    // Tries the descriptions from the most to the least exact: embedded profile, sRGB, then gamma
    // with chromaticities. A profile or sRGB chunk that yields no transform falls through to the
    // next. Null means that readImage should correct by gamma alone.
    ZKColorTransformPtr colorTransform()
    {
        ZKColorSpaceInfo info;
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (lib().png_get_iCCP(m_png, m_info, &name, &compression, &profile, &length)) {
            info = {.kind = ZKColorSpaceKind::ICCProfile, .profile = profile, .profileLength = length};
            if (ZKColorTransformPtr transform = ZKColorTransformCreate(info))
                return transform;
        }
        int intent = 0;
        if (lib().png_get_sRGB(m_png, m_info, &intent)) {
            info = {.kind = ZKColorSpaceKind::SRGB, .intent = intent};
            if (ZKColorTransformPtr transform = ZKColorTransformCreate(info))
                return transform;
        }
        // Both chunks are needed for a calibrated space. A file with gAMA alone gets null here and
        // its gamma is used in readImage.
        double gamma = 0;
        if (lib().png_get_gAMA(m_png, m_info, &gamma) &&
            lib().png_get_cHRM(m_png, m_info, &info.whiteX, &info.whiteY, &info.redX, &info.redY, &info.greenX,
                               &info.greenY, &info.blueX, &info.blueY)) {
            info.kind = ZKColorSpaceKind::Calibrated;
            info.gamma = gamma;
            return ZKColorTransformCreate(info);
        }
        return nullptr;
    }

    // Asks libpng to turn every colour type and depth into 8-bit blue, green, red and a fourth
    // byte, the layout of a bitmap row. It must run before png_read_update_info and inside
    // readImage's jump point.
    void setTransformations(ZKImageBitmap& bitmap)
    {
        if (m_colorType == PNG_COLOR_TYPE_PALETTE)
            lib().png_set_palette_to_rgb(m_png);
        if (m_colorType == PNG_COLOR_TYPE_GRAY || m_colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            if (m_bitDepth < 8)
                lib().png_set_expand_gray_1_2_4_to_8(m_png);
            lib().png_set_gray_to_rgb(m_png);
        }
        bool hasTRNS = lib().png_get_valid(m_png, m_info, PNG_INFO_tRNS);
        if (hasTRNS) {
            lib().png_set_tRNS_to_alpha(m_png);
            bitmap.hasTransparency = true;
        }
        if (m_colorType & PNG_COLOR_MASK_ALPHA) {
            bitmap.hasTransparency = true;
            // Set for a real alpha channel only. For a tRNS chunk, loadFrames settles hasAlpha by
            // looking at the decoded pixels.
            bitmap.hasAlpha = true;
        } else if (!hasTRNS)
            lib().png_set_filler(m_png, kOpaqueFiller, PNG_FILLER_AFTER);
        if (m_bitDepth == 16)
            lib().png_set_strip_16(m_png);
        lib().png_set_bgr(m_png);
    }

    bool readImage(png_bytep* rows, bool transformed, ZKImageBitmap& bitmap)
    {
        if (setjmp(jumpBuffer(m_png)))
            return false;
        // Gives 7 for an interlaced file and 1 for a plain one. It has to be called before
        // png_read_update_info for libpng to merge the passes itself.
        int passes = lib().png_set_interlace_handling(m_png);
        setTransformations(bitmap);
        if (!transformed) {
            // png_get_gAMA leaves the variable alone when the chunk is absent, so the default
            // stays in force.
            double fileGamma = kDefaultFileGamma;
            lib().png_get_gAMA(m_png, m_info, &fileGamma);
            lib().png_set_gamma(m_png, m_settings.screenGamma, fileGamma);
        }
        lib().png_read_update_info(m_png, m_info);
        png_uint_32 height = lib().png_get_image_height(m_png, m_info);
        // Each pass goes over every row with the same buffers, since a later pass adds its pixels
        // to those that earlier ones left there.
        for (int pass = 0; pass < passes; pass++)
            for (png_uint_32 y = 0; y < height; y++)
                lib().png_read_row(m_png, rows[y], nullptr);
        // Reads the chunks after the pixels, so a file cut off there fails too, although its rows
        // are complete.
        lib().png_read_end(m_png, m_endInfo);
        return true;
    }

    ZKImageDecodeSettings m_settings;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    png_infop m_endInfo = nullptr;
    int m_bitDepth = 0;
    int m_colorType = 0;
};

// Owner of the libpng structs for a write. It is held by the callers of writeTruecolor and
// writeIndexed, so that it is destroyed normally after an error has jumped back into those
// functions.
struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~WriteStructs()
    {
        if (png)
            lib().png_destroy_write_struct(&png, &info);
    }

    bool create()
    {
        if (!openLibrary())
            return false;
        png = lib().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info = png ? lib().png_create_info_struct(png) : nullptr;
        return info != nullptr;
    }
};

// Has to come before png_write_info, which writes these chunks out. The file gamma is the inverse
// of the screen's: 2.2 gives about 0.4545.
void writeCommonChunks(png_structp png, png_infop info, const ZKImageExportOptions* options, double screenGamma)
{
    lib().png_set_gAMA(png, info, 1 / screenGamma);
    if (options && options->hasDensity() && options->density > 0) {
        // The fraction is dropped: 72 per inch is 2834.6 and is stored as 2834, which readInfo
        // rounds back to 72.
        auto perMetre = png_uint_32(options->density / kMetresPerInch);
        lib().png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
}

bool writeTruecolor(png_structp png, png_infop info, const ZKImageBitmap& bitmap, const ZKImageExportOptions* options,
                    double screenGamma, WriteContext& context)
{
    if (setjmp(jumpBuffer(png)))
        return false;
    lib().png_set_write_fn(png, &context, writeData, flushData);
    int colorType = bitmap.hasTransparency ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    lib().png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, colorType, PNG_INTERLACE_NONE,
                       PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    writeCommonChunks(png, info, options, screenGamma);
    lib().png_write_info(png, info);
    // Bitmap pixels are four bytes even without transparency. When writing, the filler setting
    // makes libpng skip the fourth byte, and it is set after png_write_info so that the header
    // still describes plain RGB.
    if (!bitmap.hasTransparency)
        lib().png_set_filler(png, 0, PNG_FILLER_AFTER);
    lib().png_set_bgr(png);
    for (uint32_t y = 0; y < bitmap.height; y++)
        lib().png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap.row(y)));
    lib().png_write_end(png, info);
    return true;
}

bool writeIndexed(png_structp png, png_infop info, const ZKImageIndexedBitmap& indexed,
                  const ZKImageExportOptions* options, double screenGamma, WriteContext& context)
{
    // Plain arrays, which a long jump may abandon without harm.
    png_color palette[kZKMaximumPaletteSize];
    png_byte alphas[kZKMaximumPaletteSize];
    if (setjmp(jumpBuffer(png)))
        return false;
    lib().png_set_write_fn(png, &context, writeData, flushData);
    lib().png_set_IHDR(png, info, indexed.width, indexed.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                       PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    writeCommonChunks(png, info, options, screenGamma);
    // libpng takes 8-bit components, so the high byte of each 16-bit one is kept. Alpha is 0 at
    // the transparent index and opaque elsewhere, and is handed over only if the image has such an
    // entry.
    for (uint32_t i = 0; i < indexed.colorCount; i++) {
        palette[i] = {png_byte(indexed.colors[i].red >> 8), png_byte(indexed.colors[i].green >> 8),
                      png_byte(indexed.colors[i].blue >> 8)};
        alphas[i] = i == indexed.transparentIndex ? 0 : kOpaqueFiller;
    }
    lib().png_set_PLTE(png, info, palette, int(indexed.colorCount));
    if (indexed.hasTransparency())
        lib().png_set_tRNS(png, info, alphas, int(indexed.colorCount), nullptr);
    lib().png_write_info(png, info);
    for (uint32_t y = 0; y < indexed.height; y++)
        lib().png_write_row(png, indexed.row(y));
    lib().png_write_end(png, info);
    return true;
}

} // namespace

ZKImageLoaderPtr ZKPNGImageLoaderCreate(ZKIOHandle& stream, const ZKImageDecodeSettings& settings)
{
    return std::make_unique<PNGLoader>(stream, settings);
}

bool ZKPNGWriteBitmap(const ZKImageBitmap& bitmap, const ZKImageExportOptions* options, double screenGamma,
                      ZKIOHandle& stream, uint32_t& count)
{
    // A bitmap that converts exactly to a palette is written as an indexed file, and no colour is
    // lost by it. The rest go out as truecolour.
    if (ZKImageIndexedBitmapPtr indexed; ZKImageBitmapToIndexedExact(bitmap, indexed))
        return ZKPNGWriteIndexed(*indexed, options, screenGamma, stream, count);
    WriteStructs structs;
    WriteContext context{stream};
    if (!structs.create() || !writeTruecolor(structs.png, structs.info, bitmap, options, screenGamma, context))
        return false;
    // Set only after a complete write, so after a failure the caller's count is unchanged.
    count = context.count;
    return true;
}

bool ZKPNGWriteIndexed(const ZKImageIndexedBitmap& indexed, const ZKImageExportOptions* options, double screenGamma,
                       ZKIOHandle& stream, uint32_t& count)
{
    WriteStructs structs;
    WriteContext context{stream};
    if (!structs.create() || !writeIndexed(structs.png, structs.info, indexed, options, screenGamma, context))
        return false;
    count = context.count;
    return true;
}
