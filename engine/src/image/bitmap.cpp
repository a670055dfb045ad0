// Blocks of 32-bit pixels with the alpha in the top byte, and the 8-bit indexed form that the writers of palette
// formats use.
#include "image/bitmap.h"

#include "image/quantize.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

// Allocates, copies, clears and converts pixel blocks, and turns them into palette indices and
// back. New bitmaps are built in a local pointer and moved to the caller's slot only once
// complete, so a failed creation or copy leaves the slot as it was. The two transparency flags are
// a cache of what the pixels hold: some routines set or rescan them, others write pixels and leave
// them alone. Premultiplying, unpremultiplying and the opaque bounds go by hasTransparency without
// looking at the pixels, so it must be brought up to date first.
constexpr uint64_t kLargestPixelBlock = uint64_t(1) << 32;

enum class Contents : bool { Unset, Cleared };

bool allocateBitmap(uint32_t width, uint32_t height, Contents contents, ZKImageBitmapPtr& bitmap)
{
    if (!ZKImageBitmapSizeIsValid(width, height))
        return false;
    auto made = std::unique_ptr<ZKImageBitmap>(new (std::nothrow) ZKImageBitmap);
    if (!made)
        return false;
    made->width = width;
    made->height = height;
    // Cannot wrap, because the size check has kept the width below 2^30.
    made->stride = width * sizeof(uint32_t);
    size_t size = made->byteSize();
    void* block = nullptr;
    if (!(contents == Contents::Cleared ? ZKMemoryNew(size, block) : ZKMemoryAllocate(size, block)))
        return false;
    // From here the record owns the block; `data` is the plain pointer that row() uses, and is
    // also what a record without storage has.
    made->storage = ZKBlockPtr<uint32_t>(static_cast<uint32_t*>(block));
    made->data = made->storage.get();
    bitmap = std::move(made);
    return true;
}

// Both flags from the alpha of one pixel; answers true once both are known.
bool notePixel(uint32_t pixel, bool& hasTransparency, bool& hasAlpha)
{
    uint8_t alpha = ZKPixelAlpha(pixel);
    if (alpha == kZKAlphaOpaque)
        return false;
    hasTransparency = true;
    // A fully transparent pixel settles only the first flag, so the scan has to go on; partial
    // alpha settles both at once.
    if (alpha == 0)
        return false;
    hasAlpha = true;
    return true;
}

// Goes through row() and stops at the width, so any padding at the end of a wider stride is
// neither read nor changed.
template <typename Convert>
void convertPixels(ZKImageBitmap& bitmap, Convert convert)
{
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++)
            row[x] = convert(row[x]);
    }
}

// The clipped overlap of a rectangle and the bitmap, as x, y, right, bottom.
struct Span {
    // Right and bottom are exclusive, so right - left is the number of columns.
    int32_t left, top, right, bottom;
    bool isEmpty() const { return left >= right || top >= bottom; }
};

// The far edges are added in 64 bits so that a large x plus width cannot overflow. With a bitmap
// 100 wide, x = -5 and width 8 give columns 0 to 3; x = 200 gives left 200 and right 100, which
// isEmpty reports.
Span clipToBitmap(const ZKImageBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int64_t right = std::min<int64_t>(int64_t(x) + width, bitmap.width);
    int64_t bottom = std::min<int64_t>(int64_t(y) + height, bitmap.height);
    return {std::max(x, 0), std::max(y, 0), int32_t(std::max<int64_t>(right, 0)),
            int32_t(std::max<int64_t>(bottom, 0))};
}

} // namespace

// In pixels the limit is 2^30: 32768 by 32767 passes, 32768 by 32768 is refused. A side of zero
// passes.
bool ZKImageBitmapSizeIsValid(uint64_t width, uint64_t height)
{
    // Each side first, so that the product cannot wrap; a row's bytes must fit the 32-bit stride.
    return width < kLargestPixelBlock / sizeof(uint32_t) && height < kLargestPixelBlock &&
           width * height < kLargestPixelBlock / sizeof(uint32_t);
}

bool ZKImageBitmapCreate(uint32_t width, uint32_t height, ZKImageBitmapPtr& bitmap)
{
    return allocateBitmap(width, height, Contents::Unset, bitmap);
}

bool ZKImageBitmapCreateCleared(uint32_t width, uint32_t height, ZKImageBitmapPtr& bitmap)
{
    return allocateBitmap(width, height, Contents::Cleared, bitmap);
}

bool ZKImageBitmapCopy(const ZKImageBitmap* source, ZKImageBitmapPtr& copy)
{
    ZKImageBitmapPtr made;
    if (!source || !ZKImageBitmapCreate(source->width, source->height, made))
        return false;
    // The length is the new bitmap's stride, exactly width times 4, so padding in the source would
    // not be carried over.
    for (uint32_t y = 0; y < source->height; y++)
        std::memcpy(made->row(y), source->row(y), made->stride);
    // The pixels are the same, so the flags are taken over without a scan.
    made->hasTransparency = source->hasTransparency;
    made->hasAlpha = source->hasAlpha;
    copy = std::move(made);
    return true;
}

bool ZKImageBitmapCopyRect(const ZKImageBitmap& source, ZKRectangle rect, ZKImageBitmapPtr& copy)
{
    if (rect.x == 0 && rect.y == 0 && rect.width == source.width && rect.height == source.height)
        return ZKImageBitmapCopy(&source, copy);

    ZKImageBitmapPtr made;
    // Cleared, because the copy below writes only the overlap and the rest must read as
    // transparent. A negative width becomes at least 2^31 as unsigned and is refused by the size
    // check.
    if (!ZKImageBitmapCreateCleared(rect.width, rect.height, made))
        return false;
    Span inside = clipToBitmap(source, rect.x, rect.y, rect.width, rect.height);
    bool covered =
        inside.left == rect.x && inside.top == rect.y && inside.right == rect.right() && inside.bottom == rect.bottom();
    if (!inside.isEmpty()) {
        size_t bytes = size_t(inside.right - inside.left) * sizeof(uint32_t);
        // The overlap keeps its place within the rectangle: with rect.x = -2 and width 5, source
        // columns 0 to 2 land in columns 2 to 4 of the copy.
        for (int32_t y = inside.top; y < inside.bottom; y++)
            std::memcpy(made->row(y - rect.y) + (inside.left - rect.x), source.row(y) + inside.left, bytes);
    }
    // An opaque source that covers the whole rectangle leaves only opaque pixels, for which the
    // new bitmap's false flags are already right.
    if (source.hasTransparency || !covered)
        ZKImageBitmapCheckTransparency(*made);
    copy = std::move(made);
    return true;
}

void ZKImageBitmapCopyArea(const ZKImageBitmap& source, ZKImageBitmap& destination, int32_t sourceX, int32_t sourceY,
                           int32_t destinationX, int32_t destinationY, int32_t width, int32_t height)
{
    sourceX = std::max(sourceX, 0);
    sourceY = std::max(sourceY, 0);
    destinationX = std::max(destinationX, 0);
    destinationY = std::max(destinationY, 0);
    // Taken in 64 bits and signed: an origin beyond an edge gives a negative count, which skips
    // the copy instead of becoming a huge length.
    int64_t columns =
        std::min({int64_t(width), int64_t(source.width) - sourceX, int64_t(destination.width) - destinationX});
    int64_t rows =
        std::min({int64_t(height), int64_t(source.height) - sourceY, int64_t(destination.height) - destinationY});
    if (columns > 0 && rows > 0) {
        // memcpy does not allow overlap, so the two areas must not share pixels.
        for (int64_t y = 0; y < rows; y++)
            std::memcpy(destination.row(destinationY + y) + destinationX, source.row(sourceY + y) + sourceX,
                        size_t(columns) * sizeof(uint32_t));
    }
    // Opaque pixels copied over opaque ones change neither flag. In the other cases the copy may
    // have brought in transparent pixels or covered the last of them, so the flags can go either
    // way.
    if (source.hasTransparency || destination.hasTransparency)
        ZKImageBitmapCheckTransparency(destination);
}

namespace {

// Stops at the first pixel of partial alpha, after which nothing more is to be learnt.
void scanTransparency(const ZKImageBitmap& bitmap, bool& hasTransparency, bool& hasAlpha)
{
    // Both start false because notePixel only ever raises them.
    hasTransparency = false;
    hasAlpha = false;
    // The break below leaves just the current row; the test of hasAlpha here is what ends the
    // whole scan. A bitmap without partial alpha is read to its last pixel.
    for (uint32_t y = 0; y < bitmap.height && !hasAlpha; y++) {
        const uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (notePixel(row[x], hasTransparency, hasAlpha))
                break;
    }
}

} // namespace

// Needed after pixels are written by routines that leave the flags alone, such as
// ZKImageBitmapSetPixel and ZKImageBitmapFill.
void ZKImageBitmapCheckTransparency(ZKImageBitmap* bitmap)
{
    if (bitmap)
        scanTransparency(*bitmap, bitmap->hasTransparency, bitmap->hasAlpha);
}

bool ZKImageBitmapHasPartialAlpha(const ZKImageBitmap& bitmap)
{
    bool hasTransparency = false;
    bool hasAlpha = false;
    // Scans into locals, so the bitmap's stored flags are not touched.
    scanTransparency(bitmap, hasTransparency, hasAlpha);
    return hasAlpha;
}

void ZKImageBitmapClear(ZKImageBitmap& bitmap)
{
    for (uint32_t y = 0; y < bitmap.height; y++)
        std::memset(bitmap.row(y), 0, size_t(bitmap.width) * sizeof(uint32_t));
    bitmap.hasTransparency = true;
}

void ZKImageBitmapClearRect(ZKImageBitmap& bitmap, ZKRectangle rect)
{
    Span inside = clipToBitmap(bitmap, rect.x, rect.y, rect.width, rect.height);
    for (int32_t y = inside.top; !inside.isEmpty() && y < inside.bottom; y++)
        std::memset(bitmap.row(y) + inside.left, 0, size_t(inside.right - inside.left) * sizeof(uint32_t));
    bitmap.hasTransparency = true;
}

// The flags stay as they were: after filling an opaque bitmap with a translucent pixel,
// ZKImageBitmapPremultiply would skip it until the flags are rescanned.
void ZKImageBitmapFill(ZKImageBitmap& bitmap, uint32_t pixel)
{
    for (uint32_t y = 0; y < bitmap.height; y++)
        std::fill_n(bitmap.row(y), bitmap.width, pixel);
}

// Reads the stored flags without a scan. For no bitmap, hasAlpha is left as the caller set it.
bool ZKImageBitmapGetTransparency(const ZKImageBitmap* bitmap, bool& hasAlpha)
{
    if (!bitmap)
        return false;
    hasAlpha = bitmap->hasAlpha;
    return bitmap->hasTransparency;
}

uint32_t ZKImageBitmapGetPixel(const ZKImageBitmap* bitmap, uint32_t x, uint32_t y)
{
    if (!bitmap || x >= bitmap->width || y >= bitmap->height)
        return 0;
    return bitmap->row(y)[x];
}

// The position must lie inside the bitmap; unlike ZKImageBitmapGetPixel, this does not check it.
void ZKImageBitmapSetPixel(ZKImageBitmap& bitmap, uint32_t x, uint32_t y, uint32_t pixel)
{
    bitmap.row(y)[x] = pixel;
}

uint32_t ZKPixelPremultiply(uint32_t pixel)
{
    uint32_t alpha = ZKPixelAlpha(pixel);
    if (alpha == 0)
        return 0;
    if (alpha == kZKAlphaOpaque)
        return pixel;
    // Red and blue together, then green; the same results as one component at a time.
    constexpr uint32_t kRedBlue = 0xFF00FF;
    constexpr uint32_t kRedBlueRounding = 0x800080;
    constexpr uint32_t kGreen = 0xFF00;
    constexpr uint32_t kGreenRounding = 0x8000;
    // Each product is at most 255 * 255 = 65025, which fits 16 bits, so blue cannot carry into
    // red.
    uint32_t redBlue = (pixel & kRedBlue) * alpha;
    // The rounding of ZKDivideBy255, done on both halves at once; the masks drop the bits that the
    // shift moves from red's half into blue's. Component 200 at alpha 128 is 25600: adding 100 and
    // 128 gives 25828, and the shift leaves 100.
    redBlue = ((redBlue + ((redBlue + kRedBlueRounding) >> 8 & kRedBlue) + kRedBlueRounding) >> 8) & kRedBlue;
    // Green is worked on in place, eight bits up, which is why its rounding constant is 128 << 8.
    uint32_t green = (pixel & kGreen) * alpha;
    green = ((green + ((green + kGreenRounding) >> 8 & kGreen) + kGreenRounding) >> 8) & kGreen;
    return (pixel & kZKPixelAlphaMask) | redBlue | green;
}

uint32_t ZKPixelUnpremultiply(uint32_t pixel)
{
    uint32_t alpha = ZKPixelAlpha(pixel);
    // Must come before the division by alpha.
    if (alpha == 0)
        return 0;
    if (alpha == kZKAlphaOpaque)
        return pixel;
    // Rounds down, so a round trip can lose a step: 200 at alpha 128 premultiplies to 100 and
    // comes back as 25500 / 128 = 199. Components are expected to be no larger than the alpha,
    // which keeps the quotient within 255.
    auto component = [&](uint32_t shift) { return ((pixel >> shift & 0xFF) * 255 / alpha & 0xFF) << shift; };
    return (pixel & kZKPixelAlphaMask) | component(kZKPixelRedShift) | component(kZKPixelGreenShift) | component(0);
}

void ZKImageBitmapCopyRectPremultiplied(const ZKImageBitmap& bitmap, int32_t x, int32_t y, int32_t width,
                                        int32_t height, uint32_t destinationStride, uint32_t* destination)
{
    Span inside = clipToBitmap(bitmap, x, y, width, height);
    if (inside.isEmpty())
        return;
    // Skips the rows above the bitmap, as the column offset below skips those to its left. Buffer
    // pixels outside the overlap are not written, so the caller must prepare them. The stride is
    // in bytes.
    auto* firstRow = reinterpret_cast<uint8_t*>(destination) + size_t(inside.top - y) * destinationStride;
    for (int32_t row = inside.top; row < inside.bottom; row++) {
        auto* target =
            reinterpret_cast<uint32_t*>(firstRow + size_t(row - inside.top) * destinationStride) + (inside.left - x);
        const uint32_t* source = bitmap.row(row);
        for (int32_t column = inside.left; column < inside.right; column++)
            *target++ = ZKPixelPremultiply(source[column]);
    }
}

// Nothing in the bitmap records which form its pixels are in, so the caller must keep track: a
// second call would scale the colours again.
void ZKImageBitmapPremultiply(ZKImageBitmap& bitmap)
{
    if (bitmap.hasTransparency)
        convertPixels(bitmap, ZKPixelPremultiply);
}

void ZKImageBitmapUnpremultiply(ZKImageBitmap& bitmap)
{
    if (bitmap.hasTransparency)
        convertPixels(bitmap, ZKPixelUnpremultiply);
}

void ZKImageBitmapSetAlpha(ZKImageBitmap& bitmap, uint8_t alpha)
{
    uint32_t top = uint32_t(alpha) << kZKPixelAlphaShift;
    convertPixels(bitmap, [top](uint32_t pixel) { return (pixel & kZKPixelColorMask) | top; });
    // One alpha for all pixels makes a scan needless: 255 clears both flags, 0 sets only the
    // first, 128 sets both.
    bitmap.hasTransparency = alpha < kZKAlphaOpaque;
    bitmap.hasAlpha = alpha > 0 && alpha < kZKAlphaOpaque;
}

ZKRectangle ZKImageBitmapGetOpaqueBounds(const ZKImageBitmap& bitmap, uint8_t threshold)
{
    // Decided by the flag alone, whatever the threshold.
    if (!bitmap.hasTransparency)
        return ZKRectangleMake(0, 0, int32_t(bitmap.width), int32_t(bitmap.height));
    // The edges start inside out, so the first pixel found sets all four; a right edge still at -1
    // means that none was found.
    int64_t left = bitmap.width;
    int64_t right = -1;
    int64_t top = bitmap.height;
    int64_t bottom = -1;
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            if (ZKPixelAlpha(row[x]) <= threshold)
                continue;
            left = std::min<int64_t>(left, x);
            right = std::max<int64_t>(right, x);
            top = std::min<int64_t>(top, y);
            bottom = std::max<int64_t>(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // The edges are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    return ZKRectangleMake(int32_t(left), int32_t(top), int32_t(right - left + 1), int32_t(bottom - top + 1));
}

bool ZKImageIndexedBitmapCreate(uint32_t width, uint32_t height, ZKImageIndexedBitmapPtr& bitmap)
{
    if (!ZKImageBitmapSizeIsValid(width, height))
        return false;
    auto made = std::unique_ptr<ZKImageIndexedBitmap>(new (std::nothrow) ZKImageIndexedBitmap);
    if (!made)
        return false;
    made->width = width;
    made->height = height;
    made->stride = width;
    void* block = nullptr;
    if (!ZKMemoryNew(size_t(width) * height, block))
        return false;
    made->data = ZKBlockPtr<uint8_t>(static_cast<uint8_t*>(block));
    bitmap = std::move(made);
    return true;
}

bool ZKImageIndexedBitmapAddTransparentColor(ZKImageIndexedBitmap& bitmap)
{
    if (bitmap.hasTransparency())
        return true;
    if (bitmap.colorCount == kZKMaximumPaletteSize)
        return false;
    // Taken before the count grows: with 3 colours the entry gets index 3 and the count becomes 4,
    // which makes hasTransparency() true.
    bitmap.transparentIndex = bitmap.colorCount;
    bitmap.colors[bitmap.colorCount++] = kZKColorWhite;
    return true;
}

bool ZKImageBitmapToIndexedExact(const ZKImageBitmap& bitmap, ZKImageIndexedBitmapPtr& indexed)
{
    ZKImageIndexedBitmapPtr made;
    if (!ZKImageIndexedBitmapCreate(bitmap.width, bitmap.height, made))
        return false;
    // Colours are numbered in the order in which the scan first meets them.
    std::unordered_map<uint32_t, uint8_t> indices;
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = bitmap.row(y);
        uint8_t* target = made->row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            uint32_t pixel = row[x];
            uint8_t alpha = ZKPixelAlpha(pixel);
            // A palette entry here is either opaque or the transparent one, so partial alpha
            // cannot be kept.
            if (alpha != 0 && alpha != kZKAlphaOpaque)
                return false;
            if (alpha == 0) {
                // The first transparent pixel adds the entry and later ones reuse it, whatever
                // their colour bits. It is not in the map, so opaque white still gets its own:
                // red, transparent, white become 0, 1, 2.
                if (!ZKImageIndexedBitmapAddTransparentColor(*made))
                    return false;
                target[x] = uint8_t(made->transparentIndex);
                continue;
            }
            auto found = indices.find(pixel);
            if (found == indices.end()) {
                // Checked before adding, so the new index is at most 255 and fits a byte.
                if (made->colorCount == kZKMaximumPaletteSize)
                    return false;
                made->colors[made->colorCount] = ZKColorFromPixel(pixel);
                found = indices.emplace(pixel, uint8_t(made->colorCount++)).first;
            }
            target[x] = found->second;
        }
    }
    indexed = std::move(made);
    return true;
}

bool ZKImageIndexedBitmapToBitmap(const ZKImageIndexedBitmap& indexed, ZKImageBitmapPtr& bitmap)
{
    ZKImageBitmapPtr made;
    if (!ZKImageBitmapCreate(indexed.width, indexed.height, made))
        return false;
    // Has a word for every value a byte can take, so an index past colorCount reads 0 rather than
    // beyond the table.
    uint32_t words[kZKMaximumPaletteSize] = {};
    for (uint32_t i = 0; i < indexed.colorCount; i++)
        words[i] = i == indexed.transparentIndex ? 0 : ZKPixelFromColor(indexed.colors[i]);
    for (uint32_t y = 0; y < indexed.height; y++) {
        const uint8_t* source = indexed.row(y);
        uint32_t* target = made->row(y);
        for (uint32_t x = 0; x < indexed.width; x++) {
            target[x] = words[source[x]];
            // Only this flag can arise, since the words are either opaque or 0. Without a
            // transparent entry the index is 256, which no byte equals.
            made->hasTransparency |= source[x] == indexed.transparentIndex;
        }
    }
    bitmap = std::move(made);
    return true;
}

bool ZKImageBitmapToIndexed(const ZKImageBitmap& bitmap, ZKDithering dithering, ZKImageIndexedBitmapPtr& indexed)
{
    // Any failure leads on to the quantiser, which starts again from the bitmap because the failed
    // attempt left `indexed` alone.
    if (ZKImageBitmapToIndexedExact(bitmap, indexed))
        return true;
    // One entry of the built-in palette is left for the transparent colour.
    constexpr uint32_t kFallbackColors = kZKMaximumPaletteSize - 1;
    ZKColor palette[kFallbackColors];
    for (uint32_t i = 0; i < kFallbackColors; i++)
        palette[i] = ZKColorFromDefaultPalette(i);
    return ZKImageBitmapQuantize(bitmap, palette, kFallbackColors, dithering, ZKTransparentEntry::Added, indexed);
}
