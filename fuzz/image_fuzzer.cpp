// Reads arbitrary bytes with each image loader, chosen by the first byte, and as run-length image data. Nothing
// may crash, leak or exhaust memory; what loads must be as large as its header said.
#include "image/formats.h"
#include "image/run_length.h"
#include "system/memory_handle.h"

#include "foundation/base.h"

#include <cstdlib>

namespace {

constexpr uint32_t kFormatCount = 10;

// A loader may refuse at any step, and that is a normal end. Only frames that were delivered are
// held to the announced width and height.
void readWithLoader(ZKImageFormat format, std::string_view bytes)
{
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    if (!ZKImageLoaderCreate(stream, format, loader))
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t count = 0;
    if (!loader->getGeometry(width, height) || !loader->getFrameCount(count))
        return;
    ZKImageFrameList frames;
    if (!loader->takeFrames(frames))
        return;
    for (const ZKImageFrame& frame : frames)
        if (frame.image->width != width || frame.image->height != height)
            std::abort();
}

// Builds a record by hand: width, height and a byte for colours and mask, then three equal blocks
// for data, mask and planes. With 12 bytes each block has 3, starting at 3, 6 and 9; with 4 bytes
// the blocks are empty.
void readAsRunLengths(std::string_view bytes)
{
    if (bytes.size() < 4)
        return;
    ZKCompressedImage record;
    // One byte each, so a side is at most 255 and may be zero.
    record.width = uint8_t(bytes[0]);
    record.height = uint8_t(bytes[1]);
    record.colorCount = uint8_t(bytes[2]) % 20;
    for (uint32_t i = 0; i < record.colorCount; i++)
        record.colors.push_back(ZKColorFromPixel(i * 0x102030));
    size_t third = (bytes.size() - 3) / 3;
    auto block = [&](size_t index) {
        std::string_view part = bytes.substr(3 + index * third, third);
        return std::vector<uint8_t>(part.begin(), part.end());
    };
    record.data = block(0);
    // The top bit of the colour byte also decides the mask: 0x85 gives 133 % 20 = 13 colours and a
    // mask.
    record.mask = bytes[2] & 0x80 ? block(1) : std::vector<uint8_t>();
    // At most eight planes, all with the same bytes, even when there are up to 19 colours.
    for (uint32_t i = 0; i < record.colorCount && i < 8; i++)
        record.planes.push_back(block(2));
    ZKImageBitmapPtr bitmap;
    ZKImageBitmapDecompressRLE(record, bitmap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = ZKInitialize();
    if (size == 0)
        return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto format = ZKImageFormat(data[0] % kFormatCount);
    readWithLoader(format, bytes);
    // These inputs are read twice, by the loader and then as run lengths.
    if (format == ZKImageFormat::Metafile)
        readAsRunLengths(bytes);
    return 0;
}
