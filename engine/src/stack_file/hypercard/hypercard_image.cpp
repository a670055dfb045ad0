// The image of a HyperCard picture, icon or cursor: black where the picture is set, white where only the mask is,
// and transparent elsewhere.
#include "controls/control_factory.h"
#include "controls/image/image.h"
#include "foundation/name.h"
#include "image/bitmap.h"
#include "stack_file/hypercard/hypercard_builder.h"
#include "support/text_bridge.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The bit image laid into a zero-filled one of `into`'s size, at its place there. Left edges are whole words, so the
// offset is whole bytes.
std::vector<uint8_t> widen(const std::vector<uint8_t>& bits, const ZKRectangle& from, const ZKRectangle& into)
{
    uint32_t fromRow = ZKHyperCardRowBytes(from.width);
    uint32_t intoRow = ZKHyperCardRowBytes(into.width);
    std::vector<uint8_t> widened(size_t(intoRow) * into.height);
    size_t byteOffset = size_t(from.x - into.x) / 8;
    for (uint32_t row = 0; row < from.height; ++row) {
        size_t target = size_t(row + uint32_t(from.y - into.y)) * intoRow + byteOffset;
        std::copy_n(bits.begin() + ptrdiff_t(size_t(row) * fromRow), fromRow, widened.begin() + ptrdiff_t(target));
    }
    return widened;
}

// Mask and picture on one rectangle: every black pixel is opaque, and white is the opaque rest.
void unite(ZKHyperCardBitmap& bitmap, std::vector<uint8_t>& white)
{
    const ZKRectangle& a = bitmap.rect;
    const ZKRectangle& b = bitmap.maskRect;
    int32_t left = std::min<int32_t>(a.x, b.x);
    int32_t top = std::min<int32_t>(a.y, b.y);
    int32_t width = std::max(a.right(), b.right()) - left;
    int32_t height = std::max(a.bottom(), b.bottom()) - top;
    // A mask far from its picture would make a rectangle larger than any card: the picture is shown without it.
    bool tooLarge = width > kZKHyperCardLargestSide || height > kZKHyperCardLargestSide;
    ZKRectangle both = ZKRectangleMake(left, top, width, height);
    if (bitmap.mask.empty() || bitmap.maskRect.isEmpty() || tooLarge) {
        bitmap.mask = bitmap.image;
        white.assign(bitmap.image.size(), 0);
        return;
    }
    if (bitmap.rect != both)
        bitmap.image = widen(bitmap.image, bitmap.rect, both);
    if (bitmap.maskRect != both)
        bitmap.mask = widen(bitmap.mask, bitmap.maskRect, both);
    bitmap.rect = bitmap.maskRect = both;
    white.resize(bitmap.image.size());
    for (size_t index = 0; index < bitmap.image.size(); ++index) {
        bitmap.mask[index] |= bitmap.image[index];
        white[index] = bitmap.mask[index] ^ bitmap.image[index];
    }
}

bool bitAt(const std::vector<uint8_t>& bits, uint32_t rowBytes, uint32_t x, uint32_t y)
{
    return (bits[size_t(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

ZKImageBitmapPtr makeBitmap(const ZKHyperCardBitmap& bitmap, const std::vector<uint8_t>& white)
{
    ZKImageBitmapPtr pixels;
    if (!ZKImageBitmapCreateCleared(bitmap.rect.width, bitmap.rect.height, pixels))
        return nullptr;
    uint32_t rowBytes = ZKHyperCardRowBytes(bitmap.rect.width);
    for (uint32_t y = 0; y < pixels->height; ++y) {
        uint32_t* row = pixels->row(y);
        for (uint32_t x = 0; x < pixels->width; ++x) {
            if (!bitAt(bitmap.mask, rowBytes, x, y))
                row[x] = 0;
            else if (bitAt(bitmap.image, rowBytes, x, y))
                row[x] = kBlack;
            else
                row[x] = bitAt(white, rowBytes, x, y) ? kWhite : kBlack;
        }
    }
    pixels->hasTransparency = std::any_of(pixels->data, pixels->data + size_t(pixels->width) * pixels->height,
                                          [](uint32_t pixel) { return pixel == 0; });
    return pixels;
}

} // namespace

ZKImage* ZKHyperCardBitmap::makeImage()
{
    if (image.empty() || rect.isEmpty())
        return nullptr;
    std::vector<uint8_t> white;
    unite(*this, white);
    ZKImageBitmapPtr pixels = makeBitmap(*this, white);
    ZKControl* model = ZKControlTemplate(ZKObjectType::Image);
    if (!pixels || !model)
        return nullptr;
    auto* control = static_cast<ZKImage*>(model->clone(ZKCloneOwner::Caller));
    control->storeId(id);
    control->setRect(rect);
    control->setFlag(ZKObjectFlag::Visible, visible);
    control->setBitmap(*pixels);
    control->storeName(ZKNameFromString(ZKStringFromNative(name)));
    control->setHotSpot(hotSpot);
    image = {};
    mask = {};
    return control;
}
