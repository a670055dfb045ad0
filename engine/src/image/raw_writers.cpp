// Bare pixel data in one of four byte orders, and packed colour indices, with no header.
#include "image/formats.h"
#include "image/image_stream.h"

#include <array>
#include <vector>

namespace {

// The shifts of the bytes written for each pixel word 0xAARRGGBB.
std::array<uint32_t, 4> byteShifts(ZKRawPixelOrder order)
{
    // A shift of 24 picks alpha, 16 red, 8 green and 0 blue, listed in output order: RGBA turns
    // 0x11223344 into 22 33 44 11.
    switch (order) {
    case ZKRawPixelOrder::ARGB:
        return {24, 16, 8, 0};
    case ZKRawPixelOrder::ABGR:
        return {24, 0, 8, 16};
    case ZKRawPixelOrder::RGBA:
        return {16, 8, 0, 24};
    case ZKRawPixelOrder::BGRA:
        return {0, 8, 16, 24};
    }
    // An order outside the four cases is written as ARGB.
    return {24, 16, 8, 0};
}

} // namespace

bool ZKImageWriteRawPixels(const ZKImageBitmap& bitmap, ZKIOHandle& stream, ZKRawPixelOrder order, uint32_t& count)
{
    std::array<uint32_t, 4> shifts = byteShifts(order);
    std::vector<uint8_t> row(size_t(bitmap.width) * 4);
    uint32_t written = 0;
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* pixels = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++)
            for (uint32_t i = 0; i < 4; i++)
                row[size_t(x) * 4 + i] = uint8_t(pixels[x] >> shifts[i]);
        if (!ZKImageWrite(stream, row.data(), row.size(), written))
            return false;
    }
    count = written;
    return true;
}

// Fails before anything is written when the bitmap has no exact indexed form.
bool ZKImageWriteRawIndices(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    ZKImageIndexedBitmapPtr indexed;
    return ZKImageBitmapToIndexedExact(bitmap, indexed) && ZKImageWriteIndexedRows(*indexed, stream, count);
}

bool ZKImageWriteIndexedRows(const ZKImageIndexedBitmap& indexed, ZKIOHandle& stream, uint32_t& count)
{
    // Indices take 1, 2, 4 or 8 bits, so that none straddles two bytes: 5 colours give 4 bits, 17
    // give 8.
    uint32_t bits = 1;
    while (bits < 8 && (1u << bits) < indexed.colorCount)
        bits *= 2;
    std::vector<uint8_t> row((uint64_t(bits) * indexed.width + 7) >> 3);
    uint32_t written = 0;
    for (uint32_t y = 0; y < indexed.height; y++) {
        // The packing below ORs into the row, so the bits of the previous row have to go first;
        // unused bits at the end stay 0.
        std::fill(row.begin(), row.end(), 0);
        const uint8_t* indices = indexed.row(y);
        for (uint32_t x = 0; x < indexed.width; x++) {
            uint64_t bit = uint64_t(x) * bits;
            // The leftmost pixel takes the highest bits. With 2 bits, pixel 5 starts at bit 10, so
            // it goes into byte 1, shifted left by 4.
            row[bit >> 3] |= uint8_t(indices[x] << (8 - bits - (bit & 7)));
        }
        if (!ZKImageWrite(stream, row.data(), row.size(), written))
            return false;
    }
    count = written;
    return true;
}
