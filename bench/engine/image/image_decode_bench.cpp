// Decoding a large PNG and JPEG through the loaders, against the bare libraries reading the same files into the
// same pixel layout.
#include "image/formats.h"
#include "system/memory_handle.h"

#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Builds one synthetic picture, encodes it as PNG and as JPEG, and times decoding those bytes back
// to 32-bit pixels. The two files come from one lazily filled pair, so the first benchmark to ask
// for either pays for both, ahead of its timed loop. One function serves both formats through the
// loader, while the bare cases drive libpng and libjpeg by hand. The bare loops take their row
// width from these constants, so the picture must be encoded at exactly this size.
constexpr uint32_t kWidth = 3000;
constexpr uint32_t kHeight = 2000;

// A picture with smooth areas and detail, so that both codecs have work of a usual kind.
ZKImageBitmapPtr makePicture()
{
    ZKImageBitmapPtr bitmap;
    ZKImageBitmapCreate(kWidth, kHeight, bitmap);
    for (uint32_t y = 0; y < kHeight; y++)
        for (uint32_t x = 0; x < kWidth; x++) {
            // The sine lies in -1 to 1, so the sum stays within 0 to 254 and the cast never sees a
            // negative number.
            uint32_t red = uint32_t(127 + 127 * std::sin(x * 0.01 + y * 0.003));
            // The mask wraps the growing product into a byte: x = 100, y = 50 gives 5000 / 97 =
            // 51, plus 86 % 7 = 2, so 53.
            uint32_t green = (x * y / 97 + (x ^ y) % 7) & 0xFF;
            // x % 5 is at most 4 and touches just the low three bits, so the result still fits a
            // byte.
            uint32_t blue = uint32_t(127 + 127 * std::cos(y * 0.02)) ^ (x % 5);
            bitmap->row(y)[x] = ZKPixelMakeOpaque(red, green, blue);
        }
    return bitmap;
}

const std::string& encoded(bool jpeg)
{
    // The lambda runs on the first call alone; the strings then live until the program ends, so
    // callers may hold the returned reference.
    static const auto files = [] {
        ZKImageBitmapPtr picture = makePicture();
        std::pair<std::string, std::string> bytes;
        ZKGrowableMemoryHandle png;
        ZKGrowableMemoryHandle jpg;
        uint32_t count = 0;
        ZKPNGWriteBitmap(*picture, nullptr, 2.2, png, count);
        ZKJPEGWriteBitmap(*picture, nullptr, 90, jpg, count);
        png.takeBuffer(bytes.first);
        jpg.takeBuffer(bytes.second);
        return bytes;
    }();
    return jpeg ? files.second : files.first;
}

void decodeWithLoader(benchmark::State& state, bool jpeg)
{
    const std::string& bytes = encoded(jpeg);
    for (auto _ : state) {
        // Stream and loader are new in each pass, so that decoding starts from the first byte
        // again.
        ZKMemoryHandle stream(bytes);
        ZKImageLoaderPtr loader;
        ZKImageFrameList frames;
        // Frames are taken only if a loader was made; a failure marks the run as an error.
        if (!ZKImageLoaderCreateForStream(stream, loader) || !loader->takeFrames(frames))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(frames);
    }
}

// Holds a reference, so the encoded string must outlive the decoding; position counts the bytes
// already handed out.
struct PNGSource {
    const std::string& bytes;
    size_t position = 0;
};

// libpng calls this whenever it wants more input. It asks for the 8 signature bytes first, which
// leaves position at 8 for the first chunk.
void readPNG(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<PNGSource*>(png_get_io_ptr(png));
    std::memcpy(out, source->bytes.data() + source->position, count);
    source->position += count;
}

void decodeBarePNG(benchmark::State& state)
{
    const std::string& bytes = encoded(false);
    for (auto _ : state) {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        PNGSource source{bytes};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &source, readPNG);
        png_read_info(png, info);
        // Together with the BGR swap this turns each RGB triple into the bytes B, G, R, 0xFF.
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        // Puts the two transformations into effect, so it must follow them and precede the rows. A
        // row is then 3000 * 4 = 12000 bytes, one uint32_t per pixel.
        png_read_update_info(png, info);
        for (uint32_t y = 0; y < kHeight; y++)
            png_read_row(png, reinterpret_cast<png_bytep>(&pixels[size_t(y) * kWidth]), nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void decodeBareJPEG(benchmark::State& state)
{
    const std::string& bytes = encoded(true);
    for (auto _ : state) {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        std::vector<JSAMPLE> row(size_t(kWidth) * 3);
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be in place before the decompressor is created, since creation
        // may already report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header sets a default colour space, so the choice comes after it and before
        // decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        JSAMPROW rows[1] = {row.data()};
        while (info.output_scanline < info.output_height) {
            // Reading a line advances output_scanline, so the target row is worked out first.
            uint32_t* target = &pixels[size_t(info.output_scanline) * kWidth];
            jpeg_read_scanlines(&info, rows, 1);
            // Widens packed triples to pixels: x = 2 takes samples 6, 7 and 8.
            for (uint32_t x = 0; x < kWidth; x++)
                target[x] = ZKPixelMakeOpaque(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK_CAPTURE(decodeWithLoader, PNG, false)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBarePNG)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeWithLoader, JPEG, true)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBareJPEG)->Unit(benchmark::kMillisecond);

} // namespace
