// The run-length image data of stack files: pixel words, a block of colour indices, or one bit plane for each palette
// colour, each with an optional opacity mask.
#include "image/run_length.h"

#include "image/bit_planes.h"
#include "image/image_loader.h"

#include <cstring>

namespace {

constexpr uint32_t kLongestPacket = 127;
constexpr uint8_t kRunFlag = 0x80;
constexpr uint8_t kCountMask = 0x7F;
constexpr uint32_t kLargestPlaneCount = 8;
constexpr uint32_t kLargestNibbleCount = 16;
constexpr uint32_t kIndexedDepth = 8;
constexpr uint32_t kWordDepth = 32;

// The most pixels that a byte of each form's code can stand for: runs of 127 elements in two or five bytes.
constexpr double kLeastWordBytesPerPixel = 5.0 / kLongestPacket;
// Two pixels a byte is the densest index form, so this bound holds for whole-byte indices too.
constexpr double kLeastIndexBytesPerPixel = 2.0 / (kLongestPacket * 2);
constexpr double kLeastPlaneBytesPerPixel = 2.0 / (kLongestPacket * 8);

// In the code of words a literal packet never takes the last element, which then goes into a packet of its own.
enum class LastElement : bool { InLiterals, Apart };

// Both codes, over elements that compare and write themselves.
template <typename Element, typename Write>
void encode(const Element* elements, uint32_t count, LastElement last, std::vector<uint8_t>& code, Write write)
{
    const bool literalsSpareTheLast = last == LastElement::Apart;
    uint32_t p = 0;
    while (p < count) {
        // Two equal elements are enough for a run, and literals stop before such a pair. As bytes,
        // 5 5 5 7 8 8 becomes 83 05, 01 07, 82 08.
        if (p + 1 < count && elements[p + 1] == elements[p]) {
            uint32_t run = 1;
            while (p + run < count && run < kLongestPacket && elements[p + run] == elements[p])
                run++;
            code.push_back(uint8_t(kRunFlag | run));
            write(elements[p]);
            p += run;
            continue;
        }
        uint32_t end = p + 1;
        // With LastElement::Apart, three different words become a literal packet of 2 and then one
        // of 1.
        while (end < count && end - p < kLongestPacket && !(end + 1 < count && elements[end] == elements[end + 1]) &&
               !(literalsSpareTheLast && end + 1 == count))
            end++;
        code.push_back(uint8_t(end - p));
        for (uint32_t i = p; i < end; i++)
            write(elements[i]);
        p = end;
    }
}

template <size_t kElementSize, typename Store>
bool decode(const std::vector<uint8_t>& code, size_t capacity, Store store)
{
    // The capacity and `written` count bytes, while `store` gets an element index. `written` never
    // exceeds the capacity, so the subtraction below cannot wrap.
    size_t position = 0;
    size_t written = 0;
    while (position < code.size()) {
        uint8_t control = code[position++];
        size_t count = control & kCountMask;
        bool run = (control & kRunFlag) != 0;
        size_t dataSize = run ? kElementSize : count * kElementSize;
        // Both checks come before the copy: room for the elements, then enough code behind the
        // control byte. A count of 0 stores nothing, though 0x80 still uses up one element.
        if (count * kElementSize > capacity - written || code.size() - position < dataSize)
            return false;
        for (size_t i = 0; i < count; i++)
            store(written / kElementSize + i, &code[position + (run ? 0 : i * kElementSize)]);
        written += count * kElementSize;
        position += dataSize;
    }
    // A code that ends early is no failure; the rest of the output keeps what it held.
    return true;
}

struct PlaneImage {
    uint32_t rowBytes = 0;
    std::vector<uint8_t> bits;
};

PlaneImage emptyPlane(uint32_t width, uint32_t height)
{
    PlaneImage plane;
    plane.rowBytes = ZKBitPlaneRowBytes(width);
    plane.bits.assign(size_t(plane.rowBytes) * height, 0);
    return plane;
}

void setBit(PlaneImage& plane, uint32_t x, uint32_t y)
{
    // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1 of its row.
    plane.bits[size_t(y) * plane.rowBytes + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
}

void invert(PlaneImage& plane)
{
    // Bits past the width flip as well, so the padding of an inverted plane ends up set.
    for (uint8_t& byte : plane.bits)
        byte = uint8_t(~byte);
}

std::vector<uint8_t> encodePlane(const PlaneImage& plane)
{
    std::vector<uint8_t> code;
    ZKImageRLEEncodeBytes(plane.bits.data(), uint32_t(plane.bits.size()), code);
    return code;
}

// The mask of an indexed image: set where a pixel is not the transparent entry.
PlaneImage maskOf(const ZKImageIndexedBitmap& indexed)
{
    // Marking the transparent pixels and inverting gives the same bits that compressPlanes gets
    // from the transparent entry's own plane, padding included.
    PlaneImage plane = emptyPlane(indexed.width, indexed.height);
    for (uint32_t y = 0; y < indexed.height; y++)
        for (uint32_t x = 0; x < indexed.width; x++)
            if (indexed.row(y)[x] == indexed.transparentIndex)
                setBit(plane, x, y);
    invert(plane);
    return plane;
}

void compressIndexBlock(const ZKImageIndexedBitmap& indexed, uint32_t opaque, ZKCompressedImage& record)
{
    bool transparent = indexed.hasTransparency();
    uint32_t t = indexed.transparentIndex;
    bool nibbles = opaque <= kLargestNibbleCount;
    // An odd width leaves the last high nibble of each row 0.
    uint32_t rowBytes = nibbles ? (indexed.width + 1) / 2 : indexed.width;
    std::vector<uint8_t> rows(size_t(rowBytes) * indexed.height, 0);
    for (uint32_t y = 0; y < indexed.height; y++) {
        uint8_t* row = rows.data() + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < indexed.width; x++) {
            // Brings each index below `opaque`, to match the swapped palette. With 17 colours and
            // entry 4 transparent, `opaque` is 16: pixels of 16 become 4, which fits a nibble, and
            // transparent pixels stay 4, hidden by the mask. If 16 is the transparent entry, its
            // pixels become 0.
            uint32_t index = indexed.row(y)[x];
            // The last colour takes the transparent entry's place.
            if (transparent && index == opaque)
                index = t == opaque ? 0 : t;
            // Even columns take the low nibble: 3 followed by 10 gives 0xA3.
            if (nibbles)
                row[x / 2] |= uint8_t(index << (x % 2 == 0 ? 0 : 4));
            else
                row[x] = uint8_t(index);
        }
    }
    ZKImageRLEEncodeBytes(rows.data(), uint32_t(rows.size()), record.data);
    if (transparent)
        record.mask = encodePlane(maskOf(indexed));
}

void compressPlanes(const ZKImageIndexedBitmap& indexed, uint32_t opaque, ZKCompressedImage& record)
{
    // One plane for each entry, the transparent one too, so each index must be below colorCount.
    std::vector<PlaneImage> planes(indexed.colorCount, emptyPlane(indexed.width, indexed.height));
    for (uint32_t y = 0; y < indexed.height; y++)
        for (uint32_t x = 0; x < indexed.width; x++)
            setBit(planes[indexed.row(y)[x]], x, y);
    if (indexed.hasTransparency()) {
        uint32_t t = indexed.transparentIndex;
        // The transparent plane, inverted, is the mask. It is encoded before the last plane moves
        // into its slot, a move that matches the palette's swap. When the transparent entry is the
        // last one, its plane simply falls outside the loop below.
        invert(planes[t]);
        record.mask = encodePlane(planes[t]);
        if (t != opaque)
            planes[t] = std::move(planes[opaque]);
    }
    for (uint32_t i = 0; i < opaque; i++)
        record.planes.push_back(encodePlane(planes[i]));
}

bool plausible(const ZKCompressedImage& record)
{
    // Adds up all the blocks, to be held against the least that the record's form could need for
    // the claimed size. The choice of form has to match the one in ZKImageBitmapDecompressRLE.
    size_t bytes = record.data.size() + record.mask.size();
    for (const auto& plane : record.planes)
        bytes += plane.size();
    double least = record.colorCount == 0                   ? kLeastWordBytesPerPixel
                   : record.colorCount > kLargestPlaneCount ? kLeastIndexBytesPerPixel
                                                            : kLeastPlaneBytesPerPixel;
    return ZKImageClaimIsPlausible(record.width, record.height, bytes, least);
}

bool decompressIndices(const ZKCompressedImage& record, ZKImageBitmap& bitmap)
{
    bool nibbles = record.colorCount <= kLargestNibbleCount;
    uint32_t rowBytes = nibbles ? (bitmap.width + 1) / 2 : bitmap.width;
    // Sized for one byte per pixel even when the code holds nibbles, so that the rows can be
    // spread out in place.
    std::vector<uint8_t> indices(size_t(bitmap.width) * bitmap.height, 0);
    if (!ZKImageRLEDecodeBytes(record.data, indices.data(), size_t(rowBytes) * bitmap.height))
        return false;
    uint8_t* work = indices.data();
    // Bottom row first, so that no packed row is overwritten before it is read. At width 5, packed
    // row 1 lies at bytes 3 to 5 and unpacks to 5 to 9, clear of row 0 at 0 to 2. Source and
    // target of a single row can overlap, so this relies on ZKImageUnpackSamples coping with that.
    if (nibbles)
        for (uint32_t y = bitmap.height; y-- > 0;)
            ZKImageUnpackSamples(work + size_t(y) * bitmap.width, work + size_t(y) * rowBytes, bitmap.width, 4,
                                 ZKSampleOrder::LowBitsFirst);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            uint32_t index = work[size_t(y) * bitmap.width + x];
            // An index without a colour gives 0 instead of failing the whole picture.
            row[x] =
                index < record.colorCount && index < record.colors.size() ? ZKPixelFromColor(record.colors[index]) : 0;
        }
    }
    return true;
}

bool decodePlane(const std::vector<uint8_t>& code, const ZKImageBitmap& bitmap, std::vector<uint8_t>& bits)
{
    uint32_t rowBytes = (bitmap.width + 7) / 8;
    // Zeroed on each call, as the buffer is reused from plane to plane and a short code may leave
    // its end unwritten.
    bits.assign(size_t(rowBytes) * bitmap.height, 0);
    return ZKImageRLEDecodeRows(code, rowBytes, bitmap.height, bits.data(), bits.size());
}

bool decompressPlanes(const ZKCompressedImage& record, ZKImageBitmap& bitmap)
{
    if (record.planes.size() < record.colorCount || record.colors.size() < record.colorCount)
        return false;
    std::vector<uint8_t> bits;
    for (uint32_t i = 0; i < record.colorCount; i++) {
        if (!decodePlane(record.planes[i], bitmap, bits))
            return false;
        ZKImageBitmapFillFromBitPlane(bitmap, bits.data(), (bitmap.width + 7) / 8, ZKPixelFromColor(record.colors[i]));
    }
    return true;
}

} // namespace

void ZKImageRLEEncodeBytes(const uint8_t* bytes, uint32_t length, std::vector<uint8_t>& code)
{
    code.clear();
    encode(bytes, length, LastElement::InLiterals, code, [&](uint8_t byte) { code.push_back(byte); });
}

void ZKImageRLEEncodeWords(const uint32_t* words, uint32_t length, std::vector<uint8_t>& code)
{
    code.clear();
    encode(words, length / 4, LastElement::Apart, code, [&](uint32_t word) {
        // Shifting puts the most significant byte first on any machine: 0x11223344 gives 11 22 33
        // 44.
        for (int shift = 24; shift >= 0; shift -= 8)
            code.push_back(uint8_t(word >> shift));
    });
}

bool ZKImageRLEDecodeBytes(const std::vector<uint8_t>& code, uint8_t* bytes, size_t capacity)
{
    return decode<1>(code, capacity, [&](size_t index, const uint8_t* element) { bytes[index] = *element; });
}

bool ZKImageRLEDecodeWords(const std::vector<uint8_t>& code, uint32_t* words, size_t capacity)
{
    return decode<4>(code, capacity, [&](size_t index, const uint8_t* element) {
        words[index] = uint32_t(element[0]) << 24 | element[1] << 16 | element[2] << 8 | element[3];
    });
}

bool ZKImageRLEDecodeRows(const std::vector<uint8_t>& code, uint32_t rowBytes, uint32_t rowCount, uint8_t* bytes,
                          size_t capacity)
{
    if (capacity < size_t(rowBytes) * rowCount)
        return false;
    // Rounds up to a multiple of 4: rows of 5 bytes become 8 and go through a padded copy, while
    // rows of 8 decode straight into the output.
    uint32_t paddedRow = (rowBytes + 3) & ~3u;
    if (paddedRow == rowBytes)
        return ZKImageRLEDecodeBytes(code, bytes, capacity);
    std::vector<uint8_t> padded(size_t(paddedRow) * rowCount, 0);
    if (!ZKImageRLEDecodeBytes(code, padded.data(), padded.size()))
        return false;
    for (uint32_t y = 0; y < rowCount; y++)
        std::memcpy(bytes + size_t(y) * rowBytes, &padded[size_t(y) * paddedRow], rowBytes);
    return true;
}

namespace {

bool ZKImageIndexedBitmapCompressRLE(const ZKImageIndexedBitmap& indexed, ZKCompressedImagePtr& record)
{
    auto made = std::make_unique<ZKCompressedImage>();
    made->width = indexed.width;
    made->height = indexed.height;
    made->depth = kIndexedDepth;
    bool transparent = indexed.hasTransparency();
    // The transparent entry is not counted: 10 colours, one of them transparent, give 9 and so an
    // index block of nibbles. The palette still keeps all 10.
    uint32_t opaque = transparent ? indexed.colorCount - 1 : indexed.colorCount;
    made->colors.assign(indexed.colors, indexed.colors + indexed.colorCount);
    // Moves the transparent colour behind the opaque ones, out of colorCount's range.
    // compressIndexBlock and compressPlanes renumber pixels and planes the same way, so the three
    // must change together.
    if (transparent && indexed.transparentIndex != opaque)
        std::swap(made->colors[indexed.transparentIndex], made->colors[opaque]);
    if (opaque == 0 && transparent) {
        // Every pixel is transparent: one empty plane, and a mask that is the same.
        made->mask = encodePlane(emptyPlane(indexed.width, indexed.height));
        made->planes.push_back(made->mask);
        made->colorCount = 1;
    } else if (opaque > kLargestPlaneCount) {
        // The decoder tells the forms apart by the same limit on colorCount: 9 colours make an
        // index block, 8 make planes.
        compressIndexBlock(indexed, opaque, *made);
        made->colorCount = opaque;
    } else {
        compressPlanes(indexed, opaque, *made);
        made->colorCount = opaque;
    }
    record = std::move(made);
    return true;
}

} // namespace

bool ZKImageBitmapCompressRLE(const ZKImageBitmap& bitmap, ZKCompressedImagePtr& record)
{
    if (ZKImageIndexedBitmapPtr indexed; ZKImageBitmapToIndexedExact(bitmap, indexed))
        return ZKImageIndexedBitmapCompressRLE(*indexed, record);
    return ZKImageBitmapCompressRLEWords(bitmap, record);
}

bool ZKImageBitmapCompressRLEWords(const ZKImageBitmap& bitmap, ZKCompressedImagePtr& record)
{
    // The words are encoded as one stretch from `data`, so the rows have to touch, and the length
    // in bytes has to fit 32 bits.
    if (bitmap.byteSize() > UINT32_MAX || bitmap.stride != bitmap.width * sizeof(uint32_t))
        return false;
    auto made = std::make_unique<ZKCompressedImage>();
    made->width = bitmap.width;
    made->height = bitmap.height;
    made->depth = kWordDepth;
    ZKImageRLEEncodeWords(bitmap.data, uint32_t(bitmap.byteSize()), made->data);
    // Without transparency the mask stays empty, which the decoder reads as fully opaque.
    if (bitmap.hasTransparency) {
        PlaneImage mask = emptyPlane(bitmap.width, bitmap.height);
        ZKBitmapPackMonochrome(bitmap, mask.bits.data(), mask.rowBytes, 0);
        made->mask = encodePlane(mask);
    }
    record = std::move(made);
    return true;
}

bool ZKImageBitmapDecompressRLE(const ZKCompressedImage& record, ZKImageBitmapPtr& bitmap)
{
    ZKImageBitmapPtr made;
    // The claim is checked first, so a size that the blocks cannot back never gets a bitmap.
    if (!plausible(record) || !ZKImageBitmapCreateCleared(record.width, record.height, made))
        return false;
    // A colorCount of 0 means words, 1 to 8 planes, and more an index block.
    bool decoded = record.colorCount == 0 ? ZKImageRLEDecodeWords(record.data, made->data, made->byteSize())
                   : record.colorCount > kLargestPlaneCount ? decompressIndices(record, *made)
                                                            : decompressPlanes(record, *made);
    if (!decoded)
        return false;
    if (record.mask.empty()) {
        ZKImageBitmapSetAlpha(*made, kZKAlphaOpaque);
    } else {
        std::vector<uint8_t> bits;
        if (!decodePlane(record.mask, *made, bits))
            return false;
        ZKBitmapUnpackMonochrome(*made, bits.data(), (made->width + 7) / 8);
        ZKImageBitmapCheckTransparency(*made);
    }
    // Handed over only now, so a failure leaves the caller's bitmap as it was.
    bitmap = std::move(made);
    return true;
}
