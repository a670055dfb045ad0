// The image control's content, its frames and the picture it shows at its rectangle's size.
#include "controls/image/image.h"

#include "controls/image/image_painting.h"
#include "controls/magnifier/magnifier.h"

#include "controls/image/image_patterns.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap_raster.h"
#include "image/bitmap_transforms.h"
#include "image/formats.h"
#include "image/resample.h"
#include "image/run_length.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "support/names.h"
#include "support/paths.h"
#include "system/io_handle.h"
#include "system/services.h"

#include <cmath>

// What was last drawn, and what it was made from.
struct ZKImage::Shown {
    struct Key {
        const ZKImageRep* rep = nullptr;
        uint32_t frame = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint16_t angle = 0;
        uint8_t flips = 0;
        ZKImageResizeQuality quality = ZKImageResizeQuality::Normal;
        bool atContentSize = false; // For drawing in nine parts.
        float density = 1;          // Pixels to each point where it is drawn; more than 1 only for a file's variant.

        bool operator==(const Key&) const = default;
    };

    Shown() = default;
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    ~Shown()
    {
        if (image)
            ZKGImageRelease(image);
    }

    Key key;
    ZKImageBitmapPtr bitmap; // Premultiplied.
    ZKGImageRef image = nullptr;
};

namespace {

constexpr uint8_t kFlipHorizontal = 1;

// A record of somebody else's pixels.
ZKImageBitmapPtr viewOf(const ZKImageBitmap& pixels)
{
    auto view = std::make_unique<ZKImageBitmap>();
    view->width = pixels.width;
    view->height = pixels.height;
    view->stride = pixels.stride;
    view->data = pixels.data;
    view->hasTransparency = pixels.hasTransparency;
    view->hasAlpha = pixels.hasAlpha;
    return view;
}
constexpr uint8_t kFlipVertical = 2;
constexpr int32_t kFullTurn = 360;

ZKResampleQuality resampleQuality(ZKImageResizeQuality quality)
{
    switch (quality) {
    case ZKImageResizeQuality::Normal:
        return ZKResampleQuality::Nearest;
    case ZKImageResizeQuality::Good:
        return ZKResampleQuality::Bilinear;
    case ZKImageResizeQuality::Best:
        return ZKResampleQuality::Spline;
    }
    return ZKResampleQuality::Nearest;
}

// The rectangle of the new size with the same centre.
ZKRectangle keepingCentre(const ZKRectangle& rect, uint32_t width, uint32_t height)
{
    auto dx = int16_t(int32_t(rect.width) - int32_t(width));
    auto dy = int16_t(int32_t(rect.height) - int32_t(height));
    return ZKRectangleMake(rect.x + (dx >> 1), rect.y + (dy >> 1), int32_t(width), int32_t(height));
}

// The box of a turned picture about the same centre. Each half is rounded up, so that turning back to the angle 0
// puts an odd-sized picture where it was before it turned.
ZKRectangle keepingTurnedCentre(const ZKRectangle& rect, uint32_t width, uint32_t height)
{
    auto halfUp = [](uint32_t size) { return int32_t((size + 1) / 2); };
    auto dx = int16_t(halfUp(rect.width) - halfUp(width));
    auto dy = int16_t(halfUp(rect.height) - halfUp(height));
    return ZKRectangleMake(rect.x + dx, rect.y + dy, int32_t(width), int32_t(height));
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "file:" and "binfile:" say no more than the path that follows them.
std::string withoutFilePrefix(std::string path)
{
    for (std::string_view prefix : {std::string_view("file:"), std::string_view("binfile:")}) {
        if (path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return path.substr(prefix.size());
    }
    return path;
}

bool hasGeometry(const ZKImageRepPtr& rep)
{
    uint32_t width = 0;
    uint32_t height = 0;
    return rep && rep->getGeometry(width, height);
}

// A URL is fetched here, where a script may run, and never while the image draws. A relative path is looked for
// beside the stack's file, and else as the system resolves it (from the current folder, or the home folder for
// "~"). Images that name the same file share its representation.
} // namespace

ZKImageRepPtr ZKImageResolveFile(ZKStringRef name, ZKStack* stack)
{
    std::string path = withoutFilePrefix(ZKStringToStdUTF8(name));
    ZKRef<ZKStringRef> given;
    if (!ZKStringCreateWithUTF8(path, given.out()))
        return nullptr;
    if (ZKStringIsURL(given)) {
        ZKImageRepPtr rep = ZKImageRepGetReferenced(path);
        hasGeometry(rep);
        return rep;
    }
    std::vector<std::string> candidates;
    if (!path.empty() && path[0] != '/' && stack && stack->fileName())
        candidates.push_back(folderOf(ZKStringToStdUTF8(stack->fileName())) + path);
    ZKRef<ZKStringRef> resolved;
    candidates.push_back(ZKServicesResolvePath(given.get(), resolved.out()) ? ZKStringToStdUTF8(resolved.get()) : path);
    // A file that reads comes first; one that exists but does not read yet is kept, and read when next asked for.
    ZKImageRepPtr unread;
    for (const std::string& candidate : candidates) {
        ZKImageRepPtr rep = ZKImageRepGetForFileName(candidate);
        if (hasGeometry(rep))
            return rep;
        if (!unread)
            unread = std::move(rep);
    }
    return unread;
}

namespace {

bool encodeWith(bool (*write)(const ZKImageBitmap&, ZKIOHandle&, uint32_t&), const ZKImageBitmap& bitmap,
                std::vector<uint8_t>& data)
{
    ZKIOHandlePtr stream = ZKServicesCreateMemoryHandle();
    uint32_t count = 0;
    std::string bytes;
    if (!stream || !write(bitmap, *stream, count) || ZKServicesTakeHandleBuffer(stream, bytes) != ZKIOStatus::Normal)
        return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

// JPEG and GIF when the paint compression says so, and PNG for anything else, run-length included: that is for
// bitmaps without partial alpha.
bool encodeInPaintCompression(const ZKImageBitmap& bitmap, bool dither, ZKCompressedImage& record)
{
    switch (gZKPaint.compression) {
    case ZKPaintCompression::JPEG:
        record.compression = ZKCompressedImageKind::JPEG;
        return encodeWith(
            [](const ZKImageBitmap& source, ZKIOHandle& stream, uint32_t& count) {
                return ZKJPEGWriteBitmap(source, nullptr, gZKPaint.jpegQuality, stream, count);
            },
            bitmap, record.data);
    case ZKPaintCompression::GIF:
        record.compression = ZKCompressedImageKind::GIF;
        return dither ? encodeWith(
                            [](const ZKImageBitmap& source, ZKIOHandle& stream, uint32_t& count) {
                                return ZKGIFWriteBitmap(source, stream, ZKDithering::On, count);
                            },
                            bitmap, record.data)
                      : encodeWith(
                            [](const ZKImageBitmap& source, ZKIOHandle& stream, uint32_t& count) {
                                return ZKGIFWriteBitmap(source, stream, ZKDithering::Off, count);
                            },
                            bitmap, record.data);
    case ZKPaintCompression::PNG:
    case ZKPaintCompression::RLE:
        break;
    }
    record.compression = ZKCompressedImageKind::PNG;
    return encodeWith(
        [](const ZKImageBitmap& source, ZKIOHandle& stream, uint32_t& count) {
            return ZKPNGWriteBitmap(source, nullptr, gZKAppearance.screenGamma, stream, count);
        },
        bitmap, record.data);
}

} // namespace

bool ZKImageEncodePNG(const ZKImageBitmap& bitmap, ZKDataRef& data)
{
    std::vector<uint8_t> bytes;
    return encodeWith(
               [](const ZKImageBitmap& source, ZKIOHandle& stream, uint32_t& count) {
                   return ZKPNGWriteBitmap(source, nullptr, gZKAppearance.screenGamma, stream, count);
               },
               bitmap, bytes) &&
           ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data);
}

namespace {

// The bitmap in the global paint compression, dithered unless told not to.
bool ZKImageCompressBitmap(const ZKImageBitmap& bitmap, bool dither, ZKCompressedImagePtr& record)
{
    // Run-length records hold no partial alpha.
    if (gZKPaint.compression == ZKPaintCompression::RLE && !ZKImageBitmapHasPartialAlpha(bitmap))
        return ZKImageBitmapCompressRLE(bitmap, record);
    auto encoded = std::make_unique<ZKCompressedImage>();
    if (!encodeInPaintCompression(bitmap, dither, *encoded))
        return false;
    encoded->width = bitmap.width;
    encoded->height = bitmap.height;
    record = std::move(encoded);
    return true;
}

} // namespace

void ZKImageBitmapApplyAlphaData(ZKImageBitmap& bitmap, std::span<const uint8_t> bytes, ZKAlphaBytes form)
{
    if (bitmap.height == 0 || bitmap.data == nullptr)
        return;
    const bool mask = form == ZKAlphaBytes::Mask;
    size_t perRow = std::min<size_t>(bytes.size() / bitmap.height, bitmap.width);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        const uint8_t* source = bytes.data() + size_t(y) * perRow;
        for (size_t x = 0; x < perRow; x++) {
            uint32_t alpha = mask ? (source[x] != 0 ? kZKAlphaOpaque : 0) : source[x];
            row[x] = (row[x] & kZKPixelColorMask) | alpha << kZKPixelAlphaShift;
        }
    }
    ZKImageBitmapCheckTransparency(bitmap);
}

// Construction

ZKImage::ZKImage()
{
    setFlag(ZKBits(ZKObjectFlag::ShowBorder, ZKObjectFlag::TraversalOn), false);
    ZKStringCreateWithCString("", m_filename.out());
}

// A copy shows the content unflipped: flips of a file that the image only names are how the original shows it, and
// are no more kept by a copy than by the stack file.
ZKImage::ZKImage(const ZKImage& other)
    : ZKControl(other), m_rep(other.m_rep), m_filename(other.m_filename), m_centerRect(other.m_centerRect),
      m_xHot(other.m_xHot), m_yHot(other.m_yHot), m_angle(other.m_angle), m_repeatCount(other.m_repeatCount),
      m_loopsLeft(other.m_repeatCount), m_resizeQuality(other.m_resizeQuality)
{}

ZKImage::~ZKImage()
{
    if (gZKMagnify.image == this)
        gZKMagnify.image = nullptr;
    if (gZKPaint.editingImage == this)
        gZKPaint.editingImage = nullptr;
    if (gZKPaint.activeImage == this)
        gZKPaint.activeImage = nullptr;
    notifyUsers(true);
}

ZKControl* ZKImage::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    compressEdits();
    auto* copy = new ZKImage(*this);
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

void ZKImage::open()
{
    ZKControl::open();
    if (openCount() != 1)
        return;
    if (m_rep && frameCount() > 1) {
        m_loopsLeft = m_repeatCount;
        setState(ZKImageState::ArmAnimation, true);
    }
    // A buffered image is held prepared while it is open, shown or not.
    if (gZKPaint.bufferHiddenImages || hasFlag(ZKImageFlag::AlwaysBuffer))
        resetRectFromRep();
}

void ZKImage::close()
{
    if (hasState(ZKImageState::Magnifying))
        endMagnify(true);
    setState(ZKImageState::LiveResize, false);
    m_liveResize.reset();
    compressEdits();
    if (openCount() == 1 && m_prepareCount > 0)
        cancelAnimation();
    if (openCount() == 1 && gZKDisplay) {
        gZKDisplay->cancelMessages(this, kZKNameInternal);
        m_framePending = false;
    }
    ZKControl::close();
}

// Users

void ZKImage::addReferrer(ZKObject* object)
{
    removeReferrer(object);
    m_referrers.emplace_back(object);
}

void ZKImage::removeReferrer(ZKObject* object)
{
    std::erase_if(m_referrers, [object](const ZKObjectHandle& each) { return !each || each.get() == object; });
}

void ZKImage::notifyUsers(bool deleting)
{
    ZKPatternCacheImageChanged(this, deleting);
    std::vector<ZKObjectHandle> users = m_referrers;
    for (const ZKObjectHandle& user : users) {
        if (ZKObject* object = user.get())
            object->imageChanged(this, deleting);
    }
    if (deleting)
        m_referrers.clear();
}

// Content

void ZKImage::setRep(ZKImageRepPtr rep)
{
    if (rep == m_rep)
        return;
    m_rep = std::move(rep);
    m_resampled.reset();
    dropShown();
    if (m_currentFrame != 0)
        setCurrentFrame(m_currentFrame);
    notifyUsers();
}

bool ZKImage::setFilename(ZKStringRef name)
{
    setFlag(kZKImageContentFlags, false);
    m_filename = ZKRetain(name);
    if (ZKStringGetLength(name) == 0) {
        setRep(nullptr);
        return true;
    }
    setFlag(ZKImageFlag::HasFileName, true);
    ZKImageRepPtr rep = ZKImageResolveFile(name, getStack());
    bool resolved = hasGeometry(rep);
    setRep(std::move(rep));
    return resolved;
}

bool ZKImage::setCompressedData(ZKCompressedImagePtr record)
{
    ZKCompressedImageKind kind = record->compression;
    bool oneBlock = kind == ZKCompressedImageKind::RLE && record->colors.empty();
    ZKImageRepPtr rep = ZKImageRepCreateForCompressed(std::move(record));
    if (!rep)
        return false;
    setRep(std::move(rep));
    setFlag(kZKImageContentFlags, false);
    setFlag(ZKBits(uint32_t(kind)), true);
    setFlag(ZKImageFlag::OneBlock, oneBlock);
    ZKStringCreateWithCString("", m_filename.out());
    return true;
}

bool ZKImage::setBitmap(const ZKImageBitmap& bitmap, ZKImageSizing sizing)
{
    ZKCompressedImagePtr record;
    if (!ZKImageCompressBitmap(bitmap, !hasFlag(ZKImageFlag::DontDither), record) ||
        !setCompressedData(std::move(record)))
        return false;
    m_angle = 0;
    setFlag(ZKImageFlag::HasAngle, false);
    m_flipFlags = 0;
    if (sizing == ZKImageSizing::TakeContentSize && !hasFlag(ZKObjectFlag::LockLocation))
        setRectWithRedraw(keepingCentre(m_rect, bitmap.width, bitmap.height));
    return true;
}

bool ZKImage::setText(std::span<const uint8_t> bytes)
{
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKDecodedImage decoded;
    if (!stream || !ZKImageDecodeStream(*stream, nullptr, decoded, {gZKAppearance.screenGamma}))
        return false;
    if (decoded.compressed) {
        // A header that cannot be read is no picture.
        auto probe = ZKImageRepCreateForCompressed(std::make_unique<ZKCompressedImage>(*decoded.compressed));
        uint32_t width = 0;
        uint32_t height = 0;
        if (!probe || !probe->getGeometry(width, height))
            return false;
        return setCompressedData(std::move(decoded.compressed));
    }
    return decoded.bitmap && setBitmap(*decoded.bitmap);
}

ZKCompressedImageKind ZKImage::getCompression() const
{
    return m_rep ? m_rep->getDataCompression() : ZKCompressedImageKind::RLE;
}

bool ZKImage::getRepGeometry(uint32_t& width, uint32_t& height) const
{
    return m_rep && m_rep->getGeometry(width, height);
}

void ZKImage::getFrameSize(uint32_t& width, uint32_t& height) const
{
    if (m_liveResize && m_liveResize->bitmap) {
        width = m_liveResize->bitmap->width;
        height = m_liveResize->bitmap->height;
        return;
    }
    if (!getRepGeometry(width, height)) {
        width = m_rect.width;
        height = m_rect.height;
    }
}

uint32_t ZKImage::frameCount() const
{
    return m_rep ? m_rep->getFrameCount() : 0;
}

void ZKImage::takeContentSize(uint32_t width, uint32_t height)
{
    // A turned picture takes the box that holds it.
    if (m_angle != 0) {
        int32_t turnedWidth = 0;
        int32_t turnedHeight = 0;
        ZKImageRotatedBounds(width, height, m_angle, turnedWidth, turnedHeight);
        width = uint32_t(turnedWidth);
        height = uint32_t(turnedHeight);
    }
    if ((width != m_rect.width || height != m_rect.height) && !hasFlag(ZKObjectFlag::LockLocation))
        setRectWithRedraw(keepingCentre(m_rect, width, height), ZKContentChange::Changed);
}

void ZKImage::fitToContent()
{
    uint32_t width = 0;
    uint32_t height = 0;
    getFrameSize(width, height);
    takeContentSize(width, height);
    restartAnimation();
    dropShown();
    redrawIfOpen();
}

void ZKImage::resetRectFromRep()
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Only the first of nested preparations fits the image.
    if (m_prepareCount++ != 0 || !getRepGeometry(width, height))
        return;
    takeContentSize(width, height);
    if (frameCount() > 1) {
        m_loopsLeft = m_repeatCount;
        setState(ZKImageState::ArmAnimation, true);
    }
}

void ZKImage::cancelAnimation()
{
    if (m_prepareCount == 0)
        return;
    m_prepareCount--;
    // An image that is being shown goes on with its animation: nothing would draw it to start the timer again.
    if (gZKDisplay && !(isOpen() && isVisible())) {
        gZKDisplay->cancelMessages(this, kZKNameInternal);
        m_framePending = false;
    }
    if (isOpen() && isEditing()) {
        compressEdits();
        setState(ZKImageState::LiveResize, false);
    }
}

ZKImagePreparation::ZKImagePreparation(ZKImage& image) : m_image(image)
{
    m_lockedHere = !image.isOpen() && !image.hasFlag(ZKObjectFlag::LockLocation);
    if (m_lockedHere)
        image.setFlag(ZKObjectFlag::LockLocation, true);
    image.resetRectFromRep();
}

ZKImagePreparation::~ZKImagePreparation()
{
    m_image.cancelAnimation();
    if (m_lockedHere)
        m_image.setFlag(ZKObjectFlag::LockLocation, false);
}

void ZKImage::fitToImportedContent(uint32_t width, uint32_t height)
{
    if (!hasFlag(ZKObjectFlag::LockLocation))
        setRect(ZKRectangleMake(m_rect.x, m_rect.y, int32_t(width), int32_t(height)));
    restartAnimation();
}

void ZKImage::restartAnimation()
{
    if (frameCount() <= 1)
        return;
    if (!hasFlag(ZKImageFlag::HasRepeatCount))
        m_repeatCount = -1;
    m_loopsLeft = m_repeatCount;
    setState(ZKImageState::ArmAnimation, true);
}

// The picture as shown

void ZKImage::dropShown()
{
    m_shown.reset();
    m_denseShown.reset();
}

// Turned, then stretched to the rectangle, then flipped. Stretching works on premultiplied pixels so that no colour
// bleeds out of transparent ones.
// At a density above 1 the picture is made from the file's variant for it, with as many more pixels as that has.
bool ZKImage::renderShown(ZKImageBitmapPtr& bitmap, ZKAlphaForm alpha, ShownSize size, float density)
{
    const bool atContentSize = size == ShownSize::Content;
    uint32_t width = 0;
    uint32_t height = 0;
    bool stretched = getRepGeometry(width, height) && (width != m_rect.width || height != m_rect.height);
    if (!atContentSize && !isEditing() && density == 1 && m_angle == 0 &&
        m_resizeQuality == ZKImageResizeQuality::Best && (stretched || m_flipFlags != 0))
        return renderResampled(bitmap, alpha);
    float scale = 1;
    const ZKImageBitmap* frame = !m_rep         ? nullptr
                                 : density == 1 ? m_rep->getBitmapFrame(m_currentFrame)
                                                : m_rep->getBitmapFrameForDensity(m_currentFrame, density, scale);
    const auto shownWidth = uint32_t(std::lround(float(m_rect.width) * scale));
    const auto shownHeight = uint32_t(std::lround(float(m_rect.height) * scale));
    if (!frame || shownWidth == 0 || shownHeight == 0)
        return false;
    ZKImageBitmapPtr picture;
    if (!ZKImageBitmapCopyRect(*frame, ZKRectangleMake(0, 0, int32_t(frame->width), int32_t(frame->height)), picture))
        return false;
    ZKImageBitmapCheckTransparency(*picture);
    // Shown as it is stored, the frame's own straight colours are the answer: multiplying them by their alpha and
    // dividing again would lose the low bits of every partly transparent pixel.
    const bool asStored = m_angle == 0 && m_flipFlags == 0 &&
                          (atContentSize || (picture->width == shownWidth && picture->height == shownHeight));
    if (asStored && alpha == ZKAlphaForm::Straight) {
        bitmap = std::move(picture);
        return true;
    }
    if (m_angle != 0) {
        ZKImageBitmapPtr turned;
        if (!ZKImageBitmapRotate(*picture, m_resizeQuality != ZKImageResizeQuality::Normal, 0, turned, m_angle))
            return false;
        picture = std::move(turned);
    }
    ZKImageBitmapPremultiply(*picture);
    if (!atContentSize && (picture->width != shownWidth || picture->height != shownHeight)) {
        ZKImageBitmapPtr stretched;
        if (!ZKImageBitmapResample(*picture, shownWidth, shownHeight, resampleQuality(m_resizeQuality), stretched))
            return false;
        picture = std::move(stretched);
    }
    ZKImageBitmapFlipInPlace(picture.get(), (m_flipFlags & kFlipHorizontal) != 0, (m_flipFlags & kFlipVertical) != 0);
    ZKImageBitmapCheckTransparency(*picture);
    if (alpha == ZKAlphaForm::Straight)
        ZKImageBitmapUnpremultiply(*picture);
    bitmap = std::move(picture);
    return true;
}

// At the best quality, every frame is stretched once to the rectangle's size and kept, which animations need.
bool ZKImage::renderResampled(ZKImageBitmapPtr& bitmap, ZKAlphaForm alpha)
{
    if (!m_rep || m_rect.width == 0 || m_rect.height == 0)
        return false;
    bool horizontal = (m_flipFlags & kFlipHorizontal) != 0;
    bool vertical = (m_flipFlags & kFlipVertical) != 0;
    if (!m_resampled || !m_resampled->matches(m_rect.width, m_rect.height, horizontal, vertical, m_rep.get()))
        m_resampled = std::make_shared<ZKResampledImageRep>(m_rect.width, m_rect.height, horizontal, vertical, m_rep);
    const ZKImageBitmap* frame = m_resampled->getBitmapFrame(m_currentFrame);
    ZKImageBitmapPtr picture;
    if (!frame || !ZKImageBitmapCopyRect(*frame, ZKRectangleMake(0, 0, frame->width, frame->height), picture))
        return false;
    ZKImageBitmapCheckTransparency(*picture);
    if (alpha == ZKAlphaForm::Premultiplied)
        ZKImageBitmapPremultiply(*picture);
    bitmap = std::move(picture);
    return true;
}

// Live resizing

// The picture keeps the size it had, anchored to the edges that do not move.
ZKPoint liveResizeOrigin(const ZKRectangle& rect, const ZKImageBitmap& picture, bool fromLeft, bool fromTop)
{
    return ZKPointMake(rect.x + (fromLeft ? int32_t(rect.width) - int32_t(picture.width) : 0),
                       rect.y + (fromTop ? int32_t(rect.height) - int32_t(picture.height) : 0));
}

void ZKImage::beginLiveResize()
{
    if (!shownBitmap(ShownSize::Rectangle))
        return;
    m_liveResize = std::move(m_shown);
    setState(ZKImageState::LiveResize, true);
}

bool ZKImage::drawLiveResize(ZKGraphicsContext& context, const ZKRectangle& area)
{
    if (!m_liveResize || !m_liveResize->bitmap)
        return false;
    const ZKImageBitmap& picture = *m_liveResize->bitmap;
    ZKPoint origin = liveResizeOrigin(m_rect, picture, hasState(ZKControlState::ResizingLeft),
                                      hasState(ZKControlState::ResizingTop));
    ZKRectangle shown =
        ZKRectangleIntersect(area, ZKRectangleMake(origin.x, origin.y, int32_t(picture.width), picture.height));
    if (shown.width == 0 || shown.height == 0)
        return true;
    ZKImageDescriptor descriptor;
    descriptor.image = m_liveResize->image;
    context.drawImage(descriptor, shown.x - origin.x, shown.y - origin.y, shown.width, shown.height, shown.x, shown.y);
    return true;
}

// The content becomes what the rectangle shows of it: cropped where the rectangle shrank, transparent where it grew.
void ZKImage::endLiveResize()
{
    if (!hasState(ZKImageState::LiveResize))
        return;
    setState(ZKImageState::LiveResize, false);
    std::unique_ptr<Shown> live = std::move(m_liveResize);
    if (!live || !live->bitmap || (live->bitmap->width == m_rect.width && live->bitmap->height == m_rect.height))
        return;
    const ZKImageBitmap& picture = *live->bitmap;
    uint32_t oldWidth = picture.width;
    uint32_t oldHeight = picture.height;
    ZKPoint origin = liveResizeOrigin(m_rect, picture, hasState(ZKControlState::ResizingLeft),
                                      hasState(ZKControlState::ResizingTop));
    ZKImageBitmapPtr resized;
    if (!ZKImageBitmapCreateCleared(m_rect.width, m_rect.height, resized))
        return;
    int32_t toX = std::max(0, origin.x - m_rect.x);
    int32_t toY = std::max(0, origin.y - m_rect.y);
    int32_t fromX = std::max(0, m_rect.x - origin.x);
    int32_t fromY = std::max(0, m_rect.y - origin.y);
    ZKImageBitmapCopyArea(picture, *resized, fromX, fromY, toX, toY, int32_t(picture.width) - fromX,
                          int32_t(picture.height) - fromY);
    ZKImageBitmapCheckTransparency(*resized);
    ZKImageBitmapUnpremultiply(*resized);
    if (!setBitmap(*resized))
        return;
    // A hot spot in the middle stays in the middle.
    if (m_xHot == int16_t(oldWidth / 2))
        m_xHot = int16_t(m_rect.width / 2);
    if (m_yHot == int16_t(oldHeight / 2))
        m_yHot = int16_t(m_rect.height / 2);
    dropShown();
    redrawIfOpen();
}

// The centre rectangle stretches and the corners keep their size, when the image is not turned.
bool ZKImage::drawsInNineParts() const
{
    uint32_t width = 0;
    uint32_t height = 0;
    return m_centerRect && m_angle == 0 && getRepGeometry(width, height) &&
           (width != m_rect.width || height != m_rect.height);
}

const ZKImageBitmap* ZKImage::shownBitmap(ShownSize size)
{
    const Shown* shown = shownAt(m_shown, size, 1);
    return shown ? shown->bitmap.get() : nullptr;
}

const ZKImage::Shown* ZKImage::shownAt(std::unique_ptr<Shown>& slot, ShownSize size, float density)
{
    const bool atContentSize = size == ShownSize::Content;
    Shown::Key key = {m_rep.get(), m_currentFrame,  m_rect.width,  m_rect.height, m_angle,
                      m_flipFlags, m_resizeQuality, atContentSize, density};
    if (slot && slot->key == key)
        return slot.get();
    slot.reset();
    auto shown = std::make_unique<Shown>();
    shown->key = key;
    // While painting, the working bitmap is shown as it stands: a stroke costs no copy of the whole picture.
    const ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    if (resident && m_angle == 0 && m_flipFlags == 0 && resident->working().width == m_rect.width &&
        resident->working().height == m_rect.height)
        shown->bitmap = viewOf(resident->working());
    else if (!renderShown(shown->bitmap, ZKAlphaForm::Premultiplied, size, density))
        return nullptr;
    if (!ZKGImageCreateWithRasterNoCopy(ZKImageBitmapToRaster(*shown->bitmap, ZKAlphaForm::Premultiplied),
                                        shown->image))
        return nullptr;
    slot = std::move(shown);
    return slot.get();
}

bool ZKImage::copyBitmap(ZKAlphaForm alpha, ZKImageBitmapPtr& bitmap)
{
    return renderShown(bitmap, alpha, ShownSize::Rectangle);
}

// The bytes as they are stored; a picture that holds none of its own, such as a referenced file, as a PNG file.
bool ZKImage::copyEncodedData(ZKDataRef& data)
{
    compressEdits();
    if (std::span<const uint8_t> bytes = m_rep ? m_rep->getData() : std::span<const uint8_t>();
        !bytes.empty() && getCompression() != ZKCompressedImageKind::RLE)
        return ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data);
    ZKImageBitmapPtr bitmap;
    return copyBitmap(ZKAlphaForm::Straight, bitmap) && ZKImageEncodePNG(*bitmap, data);
}

void ZKImage::setRect(const ZKRectangle& rect)
{
    bool resized = rect.width != m_rect.width || rect.height != m_rect.height;
    ZKControl::setRect(rect);
    if (resized && m_rep)
        notifyUsers();
}

bool ZKImage::intersectsRect(const ZKRectangle& rect)
{
    if (!isVisibleOrShown() || !ZKRectangleIntersects(rect, m_rect))
        return false;
    if (rect.width != 1 || rect.height != 1 || isSelected() || !m_rep)
        return true;
    const ZKImageBitmap* shown = shownBitmap(ShownSize::Rectangle);
    if (!shown)
        return true;
    uint32_t pixel = ZKImageBitmapGetPixel(shown, uint32_t(rect.x - m_rect.x), uint32_t(rect.y - m_rect.y));
    return ZKPixelAlpha(pixel) != 0;
}

bool ZKImage::getShape(ZKObjectShape& shape)
{
    shape = {.kind = ZKObjectShape::Kind::Rectangle, .bounds = m_rect, .rectangle = m_rect};
    if (hasFlag(ZKObjectFlag::ShowBorder) || hasState(ZKObjectState::Focused) || !m_rep ||
        getCompression() == ZKCompressedImageKind::Metafile)
        return true;
    const ZKImageBitmap* shown = shownBitmap(ShownSize::Rectangle);
    if (!shown)
        return false;
    if (shown->hasTransparency)
        shape = {.kind = ZKObjectShape::Kind::Mask, .bounds = m_rect, .mask = shown, .origin = {m_rect.x, m_rect.y}};
    return true;
}

void ZKImage::applyInkAndBlend(ZKGraphicsContext& context) const
{
    constexpr uint32_t kPercent = 100;
    context.setInk(ink());
    context.setOpacity(uint8_t(std::min<uint32_t>(opacity(), kPercent) * kZKOpacityOpaque / kPercent));
}

void ZKImage::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    if (how == ZKControlDrawing::OnCard)
        applyInkAndBlend(context);
    bool layered = how != ZKControlDrawing::Isolated &&
                   (hasFlag(ZKObjectFlag::ShowBorder) || hasState(ZKObjectState::Focused) ||
                    getCompression() == ZKCompressedImageKind::Metafile || getBitmapEffects());
    ZKRectangle area = ZKRectangleIntersect(dirty, m_rect);
    if (layered && getBitmapEffects()) {
        if (!context.beginLayerWithEffects(*getBitmapEffects(), m_rect))
            return;
        area = ZKRectangleIntersect(context.getClip(), m_rect);
    } else if (layered) {
        context.beginLayer();
    }
    if (area.width > 0 && area.height > 0)
        drawContent(context, area);
    armAnimationAfterDraw();
    if (hasFlag(ZKObjectFlag::ShowBorder)) {
        if (hasFlag(ZKObjectFlag::ThreeD))
            drawBorder(context, m_rect, ZKBorderStyle::Sunken, borderWidth());
        else
            drawBorderOutline(context, m_rect, borderWidth());
    }
    if (hasState(ZKObjectState::Focused))
        drawFocusBorder(context, dirty);
    if (layered)
        context.endLayer();
    // The paint selection and the magnifier's frame lie over the border and take none of the image's effects.
    if (ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get()))
        resident->drawOverlay(context, m_rect);
    if (hasState(ZKImageState::Magnifying))
        drawMagnifierFrame(context);
}

void ZKImage::drawContent(ZKGraphicsContext& context, const ZKRectangle& area)
{
    if (hasState(ZKImageState::LiveResize)) {
        drawLiveResize(context, area);
        return;
    }
    bool nineParts = drawsInNineParts();
    // A denser file that does not decode leaves the plain one to be shown.
    float density = nineParts ? 1 : drawingDensity(context);
    const Shown* shown = density > 1 ? shownAt(m_denseShown, ShownSize::Rectangle, density) : nullptr;
    if (!shown) {
        density = 1;
        shown = shownAt(m_shown, nineParts ? ShownSize::Content : ShownSize::Rectangle, 1);
    }
    if (!shown) {
        // Content that cannot be decoded shows as a missing file does.
        if (m_rep || ZKStringGetLength(m_filename.get()) != 0)
            drawPlaceholder(context, area);
        return;
    }
    ZKImageDescriptor descriptor;
    descriptor.image = shown->image;
    descriptor.scaleX = float(shown->bitmap->width) / float(m_rect.width);
    descriptor.scaleY = float(shown->bitmap->height) / float(m_rect.height);
    if (nineParts) {
        const ZKImageBitmap& picture = *shown->bitmap;
        descriptor.scaleX = descriptor.scaleY = 1;
        descriptor.center = ZKGRectangle{float(m_centerRect->x), float(m_centerRect->y), float(m_centerRect->width),
                                         float(m_centerRect->height)};
        descriptor.transform = ZKGAffineTransformMakeScale(float(m_rect.width) / float(picture.width),
                                                           float(m_rect.height) / float(picture.height));
    }
    descriptor.filter = ZKImageFilterForQuality(m_resizeQuality);
    std::vector<uint8_t> fileBytes;
    if (!nineParts && density == 1)
        attachEncodedBytes(descriptor, context.getType() == ZKContextType::Meta ? &fileBytes : nullptr);
    context.drawImage(descriptor, area.x - m_rect.x, area.y - m_rect.y, area.width, area.height, area.x, area.y);
}

// The pixels to each point of the context where a file kept at several densities has a variant with more pixels than
// points for it; 1 otherwise, and for printers, which take the picture at its own size.
float ZKImage::drawingDensity(ZKGraphicsContext& context)
{
    if (!m_rep || isEditing() || context.getType() == ZKContextType::Meta)
        return 1;
    ZKGContextRef graphics = nullptr;
    if (!context.lock(graphics))
        return 1;
    ZKGAffineTransform device = ZKGContextGetDeviceTransform(graphics);
    context.unlock(graphics);
    float density = std::max(std::abs(device.a) + std::abs(device.c), std::abs(device.b) + std::abs(device.d));
    return density > 1 && m_rep->getScaleForDensity(density) > 1 ? density : 1;
}

// A picture shown as its file's bytes decode, unturned, unflipped and at their size, hands those bytes to printers,
// which may embed them as they are. A file that the image only names is read into `fileBytes` for that, when given.
void ZKImage::attachEncodedBytes(ZKImageDescriptor& descriptor, std::vector<uint8_t>* fileBytes) const
{
    static constexpr std::pair<ZKCompressedImageKind, ZKImageDataKind> kKinds[] = {
        {ZKCompressedImageKind::PNG, ZKImageDataKind::PNG},
        {ZKCompressedImageKind::GIF, ZKImageDataKind::GIF},
        {ZKCompressedImageKind::JPEG, ZKImageDataKind::JPEG},
    };
    uint32_t width = 0, height = 0;
    if (!m_rep || !m_shown || !m_shown->bitmap || m_angle != 0 || m_flipFlags != 0 || frameCount() != 1 ||
        ZKImageRepAsResident(m_rep.get()) || !m_rep->getGeometry(width, height) || width != m_shown->bitmap->width ||
        height != m_shown->bitmap->height)
        return;
    std::span<const uint8_t> data = m_rep->getData();
    if (data.empty() && fileBytes && m_rep->readData(*fileBytes))
        data = *fileBytes;
    for (const auto& [compression, kind] : kKinds) {
        if (compression != m_rep->getDataCompression())
            continue;
        descriptor.dataKind = kind;
        descriptor.data = data;
    }
}

// A file that cannot be shown is a stipple of the background colour over white.
void ZKImage::drawPlaceholder(ZKGraphicsContext& context, const ZKRectangle& area)
{
    ZKScopedGraphicsState state(context);
    context.setForeground(getEffectiveColor(ZKColorSlot::Background).color);
    context.setBackground(kZKColorWhite);
    context.setFillStyle(ZKFillStyle::OpaqueStippled);
    context.fillRect(area);
    context.setBackground(kZKColorBlack);
    context.setFillStyle(ZKFillStyle::Solid);
}

void ZKImage::drawAsIcon(ZKGraphicsContext& context, const ZKRectangle& destination, bool hilited)
{
    // The opacity of a hilited icon: it darkens over the button's hilite.
    constexpr uint8_t kHilitedOpacity = 160;
    if (destination.width == 0 || destination.height == 0 || m_rect.width == 0 || m_rect.height == 0 ||
        !shownBitmap(ShownSize::Rectangle))
        return;
    ZKImageDescriptor descriptor;
    descriptor.image = m_shown->image;
    if (destination.width != m_rect.width || destination.height != m_rect.height) {
        descriptor.transform = ZKGAffineTransformMakeScale(float(destination.width) / float(m_rect.width),
                                                           float(destination.height) / float(m_rect.height));
        descriptor.filter = ZKGImageFilter::Medium;
    }
    // The icon is drawn with the image's own ink and blend level, as the image is on a card.
    ZKScopedGraphicsState state(context);
    applyInkAndBlend(context);
    if (hilited)
        context.setOpacity(static_cast<uint8_t>(context.getOpacity() * kHilitedOpacity / kZKOpacityOpaque));
    context.drawImage(descriptor, 0, 0, destination.width, destination.height, destination.x, destination.y);
    // An animation that no card shows runs for the objects that draw it.
    armAnimationAfterDraw();
}

// Frames

void ZKImage::setCurrentFrame(int32_t index)
{
    uint32_t count = frameCount();
    if (count < 2) {
        m_currentFrame = 0;
        return;
    }
    auto frame = uint16_t(std::clamp<int32_t>(index, 0, int32_t(count) - 1));
    if (frame == m_currentFrame)
        return;
    m_currentFrame = frame;
    notifyUsers();
    if (owner())
        redrawIfOpen();
}

void ZKImage::advanceFrame()
{
    auto count = int32_t(frameCount());
    if (count < 2)
        return;
    bool backwards = hasState(ZKImageState::Backwards);
    int32_t next = backwards ? m_currentFrame - 1 : m_currentFrame + 1;
    if (next < 0 || next >= count) {
        if (m_loopsLeft > 0 && --m_loopsLeft == 0)
            return;
        if (hasFlag(ZKImageFlag::PalindromeFrames)) {
            backwards = !backwards;
            setState(ZKImageState::Backwards, backwards);
            next = backwards ? count - 2 : 1;
        } else {
            next = backwards ? count - 1 : 0;
        }
    }
    setCurrentFrame(next);
}

void ZKImage::queueNextFrame()
{
    uint32_t duration = 0;
    if (!gZKDisplay || !m_rep || !m_rep->getFrameDuration(m_currentFrame, duration))
        return;
    gZKDisplay->addTimer(this, kZKNameInternal, duration);
    m_framePending = true;
}

void ZKImage::armAnimationAfterDraw()
{
    if (hasState(ZKImageState::ArmAnimation) && !m_framePending)
        queueNextFrame();
    setState(ZKImageState::ArmAnimation, false);
}

void ZKImage::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (name == kZKNameInternal2)
        return stepMagnifier();
    if (name != kZKNameInternal)
        return ZKControl::handleTimerMessage(name, parameters);
    // While part of the picture is selected, the timer moves the ants around it instead.
    if (ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get()); resident && resident->hasSelection()) {
        resident->stepAnts();
        invalidateEditRect(ZKRectangleInset(resident->selectionRect(m_rect), -1));
        if (gZKDisplay)
            gZKDisplay->addTimer(this, kZKNameInternal, gZKRunLoop.moveSpeed);
        return;
    }
    m_framePending = false;
    if ((!isVisible() && m_referrers.empty()) || m_loopsLeft == 0 || frameCount() < 2)
        return;
    advanceFrame();
    if (m_loopsLeft != 0)
        queueNextFrame();
}

void ZKImage::setVisible(ZKExecutionContext& context, uint32_t part, bool on)
{
    bool was = isVisible();
    ZKControl::setVisible(context, part, on);
    bool now = isVisible();
    if (!now && was) {
        // The animation is not stopped here: buttons may show the picture as their icon, and for them it goes on. The
        // next frame's timer finds nothing to show it otherwise, and stops.
        if (!gZKPaint.bufferHiddenImages && !hasFlag(ZKImageFlag::AlwaysBuffer) && m_rep)
            cancelAnimation();
    } else if (now && !was && frameCount() > 1 && isOpen() && !m_framePending) {
        queueNextFrame();
    }
}

void ZKImage::setInk(ZKExecutionContext& context, ZKInk ink)
{
    ZKControl::setInk(context, ink);
    notifyUsers();
}

void ZKImage::setBlendLevel(ZKExecutionContext& context, uint16_t level)
{
    ZKControl::setBlendLevel(context, level);
    notifyUsers();
}

// Editing

void ZKImage::flip(bool horizontal)
{
    compressEdits();
    ZKImageBitmapPtr bitmap;
    const ZKImageBitmap* frame = hasFlag(ZKImageFlag::HasFileName) || !m_rep ? nullptr : m_rep->getBitmapFrame(0);
    if (frame &&
        ZKImageBitmapCopyRect(*frame, ZKRectangleMake(0, 0, int32_t(frame->width), int32_t(frame->height)), bitmap)) {
        ZKImageBitmapCheckTransparency(*bitmap);
        ZKImageBitmapFlipInPlace(bitmap.get(), horizontal, !horizontal);
        uint8_t flips = m_flipFlags;
        uint16_t angle = m_angle;
        if (setBitmap(*bitmap)) {
            m_flipFlags = flips;
            m_angle = angle;
            setFlag(ZKImageFlag::HasAngle, angle != 0);
        }
    } else {
        m_flipFlags ^= horizontal ? kFlipHorizontal : kFlipVertical;
    }
    dropShown();
    redrawIfOpen();
    notifyUsers();
}

void ZKImage::setAngle(int32_t angle)
{
    auto normal = uint16_t(((angle % kFullTurn) + kFullTurn) % kFullTurn);
    if (normal == m_angle)
        return;
    m_angle = normal;
    setFlag(ZKImageFlag::HasAngle, normal != 0);
    uint32_t width = 0;
    uint32_t height = 0;
    getFrameSize(width, height);
    int32_t turnedWidth = 0;
    int32_t turnedHeight = 0;
    ZKImageRotatedBounds(width, height, m_angle, turnedWidth, turnedHeight);
    if ((uint32_t(turnedWidth) != m_rect.width || uint32_t(turnedHeight) != m_rect.height) &&
        !hasFlag(ZKObjectFlag::LockLocation))
        setRectWithRedraw(keepingTurnedCentre(m_rect, uint32_t(turnedWidth), uint32_t(turnedHeight)),
                          ZKContentChange::Changed);
    dropShown();
    redrawIfOpen();
    notifyUsers();
}

bool ZKImage::rotate(int32_t angle)
{
    compressEdits();
    ZKImageBitmapPtr shown;
    ZKImageBitmapPtr turned;
    if (!copyBitmap(ZKAlphaForm::Straight, shown) ||
        !ZKImageBitmapRotate(*shown, m_resizeQuality != ZKImageResizeQuality::Normal, 0, turned, angle))
        return false;
    ZKImageBitmapCheckTransparency(*turned);
    return setBitmap(*turned, ZKImageSizing::TakeContentSize);
}

// Without content, or for a metafile, only the size changes. A hot spot in the middle stays in the middle.
bool ZKImage::crop(const ZKRectangle& rect)
{
    compressEdits();
    if (rect.width == 0 || rect.height == 0)
        return false;
    if (!m_rep || getCompression() == ZKCompressedImageKind::Metafile) {
        setRectWithRedraw(ZKRectangleMake(m_rect.x, m_rect.y, rect.width, rect.height), ZKContentChange::Changed);
        return true;
    }
    ZKImageBitmapPtr shown;
    ZKImageBitmapPtr cropped;
    if (!copyBitmap(ZKAlphaForm::Straight, shown) ||
        !ZKImageBitmapCopyRect(*shown, ZKRectangleOffset(rect, -m_rect.x, -m_rect.y), cropped))
        return false;
    ZKImageBitmapCheckTransparency(*cropped);
    uint32_t oldWidth = 0;
    uint32_t oldHeight = 0;
    getFrameSize(oldWidth, oldHeight);
    if (!setBitmap(*cropped))
        return false;
    if (m_xHot == int16_t(oldWidth / 2))
        m_xHot = int16_t(rect.width / 2);
    if (m_yHot == int16_t(oldHeight / 2))
        m_yHot = int16_t(rect.height / 2);
    setRectWithRedraw(ZKRectangleMake(rect.x, rect.y, rect.width, rect.height), ZKContentChange::Changed);
    dropShown();
    redrawIfOpen();
    return true;
}
