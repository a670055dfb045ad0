// The properties of images, as scripts read and set them.
#include "controls/image/image.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "runloop/display_connection.h"
#include "support/names.h"

#include <vector>

namespace {

using Code = ZKPropertyCode;

// Script names on the left, engine values on the right; ZK_DEFINE_ENUM_TYPE below ties the table
// to the type, so a new quality needs a row here to have a name.
constexpr ZKEnumTypeElement kResizeQualities[] = {
    {"normal", ZKImageResizeQuality::Normal},
    {"good", ZKImageResizeQuality::Good},
    {"best", ZKImageResizeQuality::Best},
};

// Metafile goes by the name "pict". The property that uses this table has no setter, so scripts
// see these names but cannot choose one through it.
constexpr ZKEnumTypeElement kCompressions[] = {
    {"png", ZKCompressedImageKind::PNG}, {"jpeg", ZKCompressedImageKind::JPEG},
    {"gif", ZKCompressedImageKind::GIF}, {"pict", ZKCompressedImageKind::Metafile},
    {"rle", ZKCompressedImageKind::RLE},
};

// One byte of alpha and three of colour, in the image data that scripts read as well as in what
// they set.
constexpr size_t kArgbBytes = 4;

// The pixels of the current frame at the rectangle's size, straight; transparent black without content.
ZKImageBitmapPtr shownPixels(ZKImage& image)
{
    ZKImageBitmapPtr bitmap;
    if (image.copyBitmap(ZKAlphaForm::Straight, bitmap))
        return bitmap;
    // Whether this succeeds is not looked at here: makeData tests the pointer and turns a missing
    // bitmap into empty data.
    ZKImageBitmapCreateCleared(image.rect().width, image.rect().height, bitmap);
    return bitmap;
}

// Every byte of a pixel that cannot be seen is 0.
uint32_t visiblePixel(uint32_t pixel)
{
    // A pixel of alpha 0 with red 255 reads as four zero bytes, while one of alpha 1 keeps its
    // colours.
    return ZKPixelAlpha(pixel) == 0 ? 0 : pixel;
}

// Shared by the three pixel getters. Rows go from 0 upwards, pixels from x 0, with no padding
// between rows. `each` must append exactly `bytesPerPixel` bytes, as the reservation counts on it:
// 3 by 2 pixels at 4 bytes make 24.
template <typename Each>
void makeData(ZKImage& image, size_t bytesPerPixel, ZKDataRef& data, Each each)
{
    ZKImageBitmapPtr bitmap = shownPixels(image);
    std::vector<uint8_t> bytes;
    if (bitmap) {
        // Widening the width first makes the whole product a size_t, so a large bitmap does not
        // overflow 32 bits.
        bytes.reserve(size_t(bitmap->width) * bitmap->height * bytesPerPixel);
        for (uint32_t y = 0; y < bitmap->height; y++) {
            const uint32_t* row = bitmap->row(y);
            for (uint32_t x = 0; x < bitmap->width; x++)
                each(visiblePixel(row[x]), bytes);
        }
    }
    ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data);
}

// The bitmap that new pixel data is laid over: the current one, or opaque black.
ZKImageBitmapPtr pixelsToChange(ZKImage& image)
{
    ZKImageBitmapPtr bitmap;
    if (image.rep() && image.copyBitmap(ZKAlphaForm::Straight, bitmap))
        return bitmap;
    // Opaque, unlike the clear bitmap of shownPixels: applyColorData keeps the alpha that it
    // finds, so colours laid over a clear bitmap would stay invisible. If the bitmap cannot be
    // made, setPixels reports the failure.
    if (ZKImageBitmapCreate(image.rect().width, image.rect().height, bitmap))
        ZKImageBitmapFill(*bitmap, kZKPixelOpaqueBlack);
    return bitmap;
}

// Rows are four bytes for each pixel of the width; pixels past the end of the data keep their colours.
// Row by row, as the alpha and the mask are set: each row takes its share of the data, at most one row of it, so data
// for fewer rows is spread over all of them. Only whole groups of four bytes set a pixel.
void applyColorData(ZKImageBitmap& bitmap, std::span<const uint8_t> bytes)
{
    // The height divides the length of the data below.
    if (bitmap.height == 0)
        return;
    // A 2 by 3 bitmap has rows of 8 bytes. With 24 bytes of data every pixel is set; with 12, each
    // row gets 4, so its first pixel changes and its second keeps its colour. With 20, each row
    // gets 6: one whole group, and two bytes that set nothing.
    const size_t perRow = std::min<size_t>(bytes.size() / bitmap.height, size_t(bitmap.width) * kArgbBytes);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        const uint8_t* source = bytes.data() + size_t(y) * perRow;
        for (size_t x = 0; x < perRow / kArgbBytes; x++) {
            const uint8_t* group = source + x * kArgbBytes;
            // The first byte of the group is skipped and the pixel's own alpha stays, so setting
            // colours never changes what is transparent.
            row[x] =
                (row[x] & kZKPixelAlphaMask) | (ZKPixelMakeOpaque(group[1], group[2], group[3]) & kZKPixelColorMask);
        }
    }
    ZKImageBitmapCheckTransparency(bitmap);
}

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKImageResizeQuality, "Interface.ImageResizeQuality", kResizeQualities)
ZK_DEFINE_ENUM_TYPE(ZKCompressedImageKind, "Interface.ImagePaintCompression", kCompressions)

class ZKImageProperties {
public:
    // Hot spots count from 1. In a frame 32 wide, 50 becomes 32 and 0 becomes 1. A limit of 0
    // still gives 1, because the inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires. Cutting the limit to INT16_MAX makes the final cast lossless.
    static int16_t clampHot(int32_t value, uint32_t limit)
    {
        return int16_t(
            std::clamp<int32_t>(value, 1, std::max<int32_t>(1, int32_t(std::min<uint32_t>(limit, INT16_MAX)))));
    }

    static int16_t getXHot(ZKImage& image) { return image.m_xHot; }
    static int16_t getYHot(ZKImage& image) { return image.m_yHot; }
    static ZKPoint getHotSpot(ZKImage& image) { return {image.m_xHot, image.m_yHot}; }

    static void setXHot(ZKImage& image, int16_t value)
    {
        // Should getFrameSize leave these at 0, clampHot answers 1.
        uint32_t width = 0, height = 0;
        image.getFrameSize(width, height);
        image.m_xHot = clampHot(value, width);
    }

    static void setYHot(ZKImage& image, int16_t value)
    {
        uint32_t width = 0, height = 0;
        image.getFrameSize(width, height);
        image.m_yHot = clampHot(value, height);
    }

    static void setHotSpot(ZKImage& image, ZKPoint point)
    {
        setXHot(image, point.x);
        setYHot(image, point.y);
    }

    static ZKStringRef getFilename(ZKImage& image)
    {
        return image.hasFlag(ZKImageFlag::HasFileName) ? image.m_filename.get() : nullptr;
    }

    static void setFilename(ZKImage& image, ZKExecutionContext& context, ZKStringRef name)
    {
        bool empty = ZKStringGetLength(name) == 0;
        bool same = ZKStringIsEqualTo(name, image.m_filename.get(), kZKStringOptionCompareExact);
        // Setting the name it already has does nothing and leaves the result as it was. The
        // exception is an empty name while the image still counts as a file reference: that goes
        // on, so that the reference is ended.
        if (same && !(empty && image.hasFlag(ZKImageFlag::HasFileName)))
            return;
        bool resolved = image.setFilename(name);
        image.fitToContent();
        // An empty name is a way to drop the file, not a failure, so it clears the result whatever
        // setFilename answered.
        if (resolved || empty)
            return context.clearTheResult();
        ZKRef<ZKStringRef> message;
        ZKStringCreateWithCString("could not open image", message.out());
        context.setTheResult(message.get());
    }

    // Both choices are made in the property table, at compile time. Of the flags there, DontDither
    // is the one that asks for no redraw.
    template <ZKImageFlag flag, bool redraws>
    static void setFlag(ZKImage& image, bool on)
    {
        if (image.changeFlag(flag, on) && redraws)
            image.redrawIfOpen();
    }

    // Pictures are no longer kept as server pixmaps; the id is always 0.
    static std::optional<uint16_t> getPixmapId(ZKImage&) { return 0; }
    // Takes any value and drops it, so a script that sets either pixmap id carries on without an
    // error.
    static void setPixmapId(ZKImage&, std::optional<uint16_t>) {}

    static bool getMagnify(ZKImage& image) { return image.hasState(ZKImageState::Magnifying); }
    static void setMagnify(ZKImage& image, bool on)
    {
        // Without this, setting true twice would begin a second magnification over the first.
        if (on == getMagnify(image))
            return;
        // Measured from the image's own corner, not the card's: a 200 by 100 image opens at 100,
        // 50 wherever it lies.
        if (on)
            image.beginMagnify(int16_t(image.rect().width / 2), int16_t(image.rect().height / 2));
        else
            image.endMagnify(true);
    }

    // Not limited to 16 bits.
    static uint32_t getSize(ZKImage& image)
    {
        if (!image.m_rep)
            return 0;
        if (auto* record = ZKImageRepAsCompressed(image.m_rep.get())) {
            size_t size = record->record().data.size();
            // Planes count only when there is no single block of data, so nothing is added twice.
            // A file reference is measured too, though its text reads as empty.
            for (const std::vector<uint8_t>& plane : record->record().planes)
                size += record->record().data.empty() ? plane.size() : 0;
            return uint32_t(size);
        }
        return uint32_t(image.m_rep->getData().size());
    }

    // Scripts count frames from 1, the image from 0. A script's 0 arrives at the image as -1.
    static uint16_t getCurrentFrame(ZKImage& image) { return uint16_t(image.m_currentFrame + 1); }
    static void setCurrentFrame(ZKImage& image, uint16_t value) { image.setCurrentFrame(int32_t(value) - 1); }

    static int16_t getFrameCount(ZKImage& image)
    {
        uint32_t count = image.frameCount();
        // A still picture answers 0, not 1, so a script can test the property for animation.
        return count < 2 ? 0 : int16_t(std::min<uint32_t>(count, INT16_MAX));
    }

    static int16_t getRepeatCount(ZKImage& image) { return image.m_repeatCount; }
    static void setRepeatCount(ZKImage& image, int16_t value)
    {
        image.m_repeatCount = image.m_loopsLeft = value;
        // A negative count clears the flag; 0 is a count of its own and sets it.
        image.setFlag(ZKImageFlag::HasRepeatCount, value >= 0);
        uint32_t count = image.frameCount();
        if (!image.isOpen() || count < 2 || value == 0)
            return;
        // Steps on at once, and from the last frame to the first: with 5 frames, index 4 goes to
        // 0.
        image.setCurrentFrame(image.m_currentFrame + 1 >= int32_t(count) ? 0 : image.m_currentFrame + 1);
        // Internal messages still waiting are cancelled before a frame is queued, so that setting
        // the property again does not leave two sequences running side by side.
        if (gZKDisplay)
            gZKDisplay->cancelMessages(&image, kZKNameInternal);
        image.queueNextFrame();
    }

    static int16_t getFormattedWidth(ZKImage& image)
    {
        uint32_t width = 0, height = 0;
        return image.getRepGeometry(width, height) ? int16_t(width) : int16_t(0);
    }

    static int16_t getFormattedHeight(ZKImage& image)
    {
        uint32_t width = 0, height = 0;
        return image.getRepGeometry(width, height) ? int16_t(height) : int16_t(0);
    }

    static void getText(ZKImage& image, ZKDataRef& data)
    {
        // The span only borrows the content's bytes, so they are handed to the data before
        // anything can replace the content.
        std::span<const uint8_t> bytes = encodedContent(image);
        ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data);
    }

    // Nothing for a file reference; run-length content kept as colour planes gives its first plane.
    static std::span<const uint8_t> encodedContent(ZKImage& image)
    {
        if (!image.m_rep || image.hasFlag(ZKImageFlag::HasFileName))
            return {};
        std::span<const uint8_t> bytes = image.m_rep->getData();
        ZKCompressedImageRep* compressed = ZKImageRepAsCompressed(image.m_rep.get());
        if (bytes.empty() && compressed && !compressed->record().planes.empty())
            return compressed->record().planes.front();
        return bytes;
    }

    static void setText(ZKImage& image, ZKDataRef data)
    {
        std::span<const uint8_t> bytes = ZKDataGetBytes(data);
        if (bytes.empty()) {
            // Empty text removes embedded content but leaves a file reference in place; either way
            // the image is fitted again.
            if (!image.hasFlag(ZKImageFlag::HasFileName)) {
                image.setFlag(kZKImageContentFlags, false);
                image.setRep(nullptr);
            }
            return image.fitToContent();
        }
        if (image.setText(bytes))
            image.fitToContent();
    }

    static void getImageData(ZKImage& image, ZKDataRef& data)
    {
        // Alpha comes first, then the colours, the order in which applyColorData reads them. The
        // shift is signed because the loop ends by going below 0; an unsigned one would wrap and
        // never end.
        makeData(image, kArgbBytes, data, [](uint32_t pixel, std::vector<uint8_t>& bytes) {
            for (int shift = int(kZKPixelAlphaShift); shift >= 0; shift -= 8)
                bytes.push_back(uint8_t(pixel >> shift));
        });
    }

    static void getAlphaData(ZKImage& image, ZKDataRef& data)
    {
        makeData(image, 1, data,
                 [](uint32_t pixel, std::vector<uint8_t>& bytes) { bytes.push_back(ZKPixelAlpha(pixel)); });
    }

    static void getMaskData(ZKImage& image, ZKDataRef& data)
    {
        makeData(image, 1, data, [](uint32_t pixel, std::vector<uint8_t>& bytes) {
            // Any alpha above 0 counts as solid: 1 and 255 read alike, and only 0 reads as 0.
            bytes.push_back(ZKPixelAlpha(pixel) != 0 ? kZKAlphaOpaque : 0);
        });
    }

    // The one path by which colour, mask and alpha data are set. `apply` changes a straight copy,
    // which then replaces the content through setBitmap, so parts that the data does not cover
    // come from what was there before.
    template <auto apply>
    static void setPixels(ZKImage& image, ZKExecutionContext& context, ZKDataRef data)
    {
        std::span<const uint8_t> bytes = ZKDataGetBytes(data);
        // Nothing to lay down, or nowhere to lay it: ignored without an error.
        if (bytes.empty() || image.rect().width == 0 || image.rect().height == 0)
            return;
        ZKImageBitmapPtr bitmap = pixelsToChange(image);
        if (!bitmap)
            return void(context.fail());
        apply(*bitmap, bytes);
        if (!image.setBitmap(*bitmap))
            return void(context.fail());
        image.fitToContent();
        image.redrawIfOpen();
    }

    static ZKImageResizeQuality getResizeQuality(ZKImage& image) { return image.m_resizeQuality; }
    static void setResizeQuality(ZKImage& image, ZKImageResizeQuality quality)
    {
        image.m_resizeQuality = quality;
        // After the assignment, so that what is made next already uses the new quality.
        image.dropShown();
    }

    static ZKCompressedImageKind getPaintCompression(ZKImage& image) { return image.getCompression(); }

    static int16_t getAngle(ZKImage& image) { return int16_t(image.m_angle); }
    static void setAngle(ZKImage& image, int16_t angle) { image.setAngle(angle); }

    static std::optional<ZKRectangle> getCenterRect(ZKImage& image) { return image.m_centerRect; }
    static void setCenterRect(ZKImage& image, std::optional<ZKRectangle> rect)
    {
        // Only the origin is pulled onto the picture; the size stays as the script gave it.
        if (rect) {
            // An x of -5 with a width of 20 becomes 0 with a width of 20, so the right edge moves
            // from 15 to 20. No rectangle at all is stored as it is.
            rect->x = std::max<int16_t>(rect->x, 0);
            rect->y = std::max<int16_t>(rect->y, 0);
        }
        image.m_centerRect = rect;
        image.notifyUsers();
        image.redrawIfOpen();
    }

    static void getMetadata(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& value)
    {
        auto& image = static_cast<ZKImage&>(*target.object);
        ZKImageDensity density;
        bool has = image.m_rep && image.m_rep->getDensity(density);
        ZKRef<ZKNumberRef> number;
        // Without a density the number stays null, and asking for that element sets the value to
        // null.
        if (has)
            ZKNumberCreateWithReal(density.density, number.out());
        if (target.key && !ZKNameIsEmpty(target.key)) {
            // Density is the only element; any other key names an element that is not there.
            if (ZKNameIsEqualToCaseless(target.key, ZKNAME("density")))
                value.set(number.get());
            return;
        }
        // Asked for as a whole, the metadata is an array, empty when the density is unknown.
        ZKRef<ZKArrayRef> array;
        if (!ZKArrayCreateMutable(array.out()))
            return void(context.fail());
        if (has)
            ZKArrayStoreValue(array.get(), ZKKeyCase::Insensitive, ZKNAME("density"), number.get());
        value.set(array);
    }
};

namespace {

using Image = ZKImageProperties;
using enum ZKImageFlag;

// Reading goes through the getter that objects share; writing goes through Image::setFlag, which
// adds the redraw.
template <ZKImageFlag flag, bool redraws>
constexpr ZKPropertyEntry flagRow(Code code)
{
    return readWrite<&ZKObject::getFlagProperty<flag>, Image::setFlag<flag, redraws>>(code);
}

// These three give the appliers one signature, so that each can be the template argument of
// setPixels. Mask and alpha data share a routine and differ in how it reads the bytes.
void applyColor(ZKImageBitmap& bitmap, std::span<const uint8_t> bytes)
{
    applyColorData(bitmap, bytes);
}

void applyMask(ZKImageBitmap& bitmap, std::span<const uint8_t> bytes)
{
    ZKImageBitmapApplyAlphaData(bitmap, bytes, ZKAlphaBytes::Mask);
}

void applyAlpha(ZKImageBitmap& bitmap, std::span<const uint8_t> bytes)
{
    ZKImageBitmapApplyAlphaData(bitmap, bytes, ZKAlphaBytes::Levels);
}

// A property set from data pairs its getter with setPixels. Metadata has two rows with one getter,
// which tells an element from the whole by the key; neither row has a setter.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<Image::getXHot, Image::setXHot>(Code::XHot),
    readWrite<Image::getYHot, Image::setYHot>(Code::YHot),
    readWrite<Image::getHotSpot, Image::setHotSpot>(Code::HotSpot),
    readWrite<Image::getFilename, Image::setFilename>(Code::FileName),
    flagRow<AlwaysBuffer, true>(Code::AlwaysBuffer),
    readWrite<Image::getPixmapId, Image::setPixmapId>(Code::ImagePixmapId),
    readWrite<Image::getPixmapId, Image::setPixmapId>(Code::MaskPixmapId),
    flagRow<DontDither, false>(Code::DontDither),
    readWrite<Image::getMagnify, Image::setMagnify>(Code::Magnify),
    readOnly<Image::getSize>(Code::Size),
    readWrite<Image::getCurrentFrame, Image::setCurrentFrame>(Code::CurrentFrame),
    readOnly<Image::getFrameCount>(Code::FrameCount),
    flagRow<PalindromeFrames, true>(Code::PalindromeFrames),
    flagRow<ConstantMask, true>(Code::ConstantMask),
    readWrite<Image::getRepeatCount, Image::setRepeatCount>(Code::RepeatCount),
    readOnly<Image::getFormattedHeight>(Code::FormattedHeight),
    readOnly<Image::getFormattedWidth>(Code::FormattedWidth),
    readWrite<Image::getText, Image::setText>(Code::Text),
    readWrite<Image::getImageData, Image::setPixels<applyColor>>(Code::ImageData),
    readWrite<Image::getMaskData, Image::setPixels<applyMask>>(Code::MaskData),
    readWrite<Image::getAlphaData, Image::setPixels<applyAlpha>>(Code::AlphaData),
    readWrite<Image::getResizeQuality, Image::setResizeQuality>(Code::ResizeQuality),
    readOnly<Image::getPaintCompression>(Code::PaintCompression),
    readWrite<Image::getAngle, Image::setAngle>(Code::Angle),
    readWrite<Image::getCenterRect, Image::setCenterRect>(Code::CenterRect),
    {Code::Metadata, Image::getMetadata, nullptr, true},
    {Code::Metadata, Image::getMetadata, nullptr, false},
};

} // namespace

// Linked to the table of controls, which holds the properties that images share with them. Being
// constinit, it is ready before any constructor of a global runs.
constinit const ZKPropertyTable kZKImagePropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKImage::getPropertyTable() const
{
    return &kZKImagePropertyTable;
}
