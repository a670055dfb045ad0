// What an image shows: a referenced file, encoded file bytes, metafile bytes or a run-length record.
#include "controls/image/image_rep.h"

#include "foundation/data.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "image/resample.h"
#include "image/run_length.h"
#include "lang/execution_context.h"
#include "lang/url_containers.h"
#include "render/appearance_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/global.h"
#include "support/secure_mode.h"
#include "system/io_handle.h"
#include "system/services.h"

#include <optional>
#include <string_view>
#include <unordered_map>

// Loader representations

bool ZKLoaderImageRep::readData(std::vector<uint8_t>& bytes)
{
    // Reads the stream to its end without asking for its size. Contents of no bytes count as a
    // failure, just like a stream that does not open.
    constexpr size_t kChunk = 64 * 1024;
    ZKIOHandlePtr stream = openStream();
    if (!stream)
        return false;
    bytes.clear();
    size_t read = 0;
    do {
        const size_t at = bytes.size();
        // Room for a whole chunk is made first and cut back to what arrived. A short read is not
        // taken for the end; only a read of nothing is. A file of 100000 bytes may come as 65536,
        // 34464 and 0.
        bytes.resize(at + kChunk);
        if (!stream->read(bytes.data() + at, kChunk, read))
            return false;
        bytes.resize(at + read);
    } while (read != 0);
    return !bytes.empty();
}

bool ZKLoaderImageRep::loadHeader(Header& header)
{
    // Declared before the loader, so it is destroyed after it and outlives the loader that was
    // created on it.
    ZKIOHandlePtr stream = openStream();
    ZKImageLoaderPtr loader;
    if (!stream || !ZKImageLoaderCreateForStream(*stream, loader, {gZKAppearance.screenGamma}))
        return false;
    // A picture of no pixels is none.
    if (!loader->getGeometry(header.width, header.height) || !loader->getFrameCount(header.frameCount) ||
        header.width == 0 || header.height == 0)
        return false;
    // The result is not checked: a picture without a density is still a picture.
    loader->getDensity(header.density);
    // RLE stands in for a format that has no compressed kind of its own.
    if (!ZKImageFormatToCompressedKind(loader->getFormat(), m_compression))
        m_compression = ZKCompressedImageKind::RLE;
    return true;
}

// Opens the stream anew, as the one that loadHeader used is gone by now.
bool ZKLoaderImageRep::loadFrames(ZKImageFrameList& frames)
{
    ZKIOHandlePtr stream = openStream();
    ZKImageLoaderPtr loader;
    return stream && ZKImageLoaderCreateForStream(*stream, loader, {gZKAppearance.screenGamma}) &&
           loader->takeFrames(frames);
}

// Resampled representations

ZKResampledImageRep::ZKResampledImageRep(uint32_t width, uint32_t height, bool flipHorizontally, bool flipVertically,
                                         std::shared_ptr<ZKImageRep> source)
    : m_width(width), m_height(height), m_flipHorizontally(flipHorizontally), m_flipVertically(flipVertically),
      m_source(std::move(source))
{}

// Tells whether this representation can serve a request again. The source is compared by identity,
// so an equal picture held in another object does not match.
bool ZKResampledImageRep::matches(uint32_t width, uint32_t height, bool flipHorizontally, bool flipVertically,
                                  const ZKImageRep* source) const
{
    return source == m_source.get() && width == m_width && height == m_height &&
           flipHorizontally == m_flipHorizontally && flipVertically == m_flipVertically;
}

// The size is the one asked for; only the number of frames comes from the source.
bool ZKResampledImageRep::loadHeader(Header& header)
{
    header.frameCount = m_source->getFrameCount();
    header.width = m_width;
    header.height = m_height;
    return header.frameCount != 0 && m_width != 0 && m_height != 0;
}

// Each frame is stretched with its colours premultiplied, so that none bleeds out of transparent pixels.
bool ZKResampledImageRep::loadFrames(ZKImageFrameList& frames)
{
    uint32_t count = m_source->getFrameCount();
    // Filled as the frames are made, so after a failure it may hold the first few, and the caller
    // must go by the result.
    frames.clear();
    for (uint32_t index = 0; index < count; index++) {
        const ZKImageBitmap* frame = m_source->getBitmapFrame(index);
        ZKImageBitmapPtr copy;
        ZKImageBitmapPtr stretched;
        // The source's frame is const and stays as it is; the steps below change their bitmap in
        // place and so need a copy.
        if (!frame || !ZKImageBitmapCopyRect(*frame, ZKRectangleMake(0, 0, frame->width, frame->height), copy))
            return false;
        // Starts at zero because the result of getFrameDuration is not looked at.
        uint32_t duration = 0;
        m_source->getFrameDuration(index, duration);
        ZKImageBitmapCheckTransparency(*copy);
        ZKImageBitmapPremultiply(*copy);
        if (!ZKImageBitmapResample(*copy, m_width, m_height, ZKResampleQuality::Spline, stretched))
            return false;
        ZKImageBitmapFlipInPlace(stretched.get(), m_flipHorizontally, m_flipVertically);
        // Checked once more, since the stretching has produced new pixels. The colours are then
        // divided by their alpha again, which undoes the premultiplying above.
        ZKImageBitmapCheckTransparency(*stretched);
        ZKImageBitmapUnpremultiply(*stretched);
        frames.push_back({std::move(stretched), duration, 0, 0});
    }
    return true;
}

// m_bytes is already filled when the body runs, which openStream depends on. If the format is not
// recognised, m_compression keeps its initial value.
ZKEncodedImageRep::ZKEncodedImageRep(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
{
    ZKIOHandlePtr stream = openStream();
    ZKImageFormat format;
    if (stream && ZKImageDetectFormat(*stream, format))
        ZKImageFormatToCompressedKind(format, m_compression);
}

ZKIOHandlePtr ZKEncodedImageRep::openStream()
{
    return ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size());
}

// Tries the path as a file first, if secure mode allows, and then as a URL. A file that is missing
// or withheld therefore still gets its chance through fetch.
ZKIOHandlePtr ZKReferencedImageRep::openStream()
{
    ZKRef<ZKStringRef> path;
    if (!ZKStringCreateWithUTF8(m_path, path.out()))
        return nullptr;
    if (ZKSecureModeCanAccessDisk()) {
        if (ZKIOHandlePtr stream = ZKServicesOpenFile(path.get(), ZKFileMode::Read))
            return stream;
    }
    // At most one fetch is made for each representation. Later calls reuse the bytes, or fail at
    // once if there were none.
    if (!m_fetchTried)
        fetch();
    return m_fetched.empty() ? nullptr : ZKServicesOpenMemoryHandle(m_fetched.data(), m_fetched.size());
}

// In a context of its own, on behalf of the default stack; an error, or empty contents, is no picture.
void ZKReferencedImageRep::fetch()
{
    // Set before anything can fail, so that an unsuccessful fetch is not repeated each time the
    // picture is opened.
    m_fetchTried = true;
    ZKRef<ZKStringRef> url;
    if (!ZKStringCreateWithUTF8(m_path, url.out()))
        return;
    ZKExecutionContext context(gZKStacks.defaultStack);
    ZKRef<ZKValueRef> contents;
    ZKURLGetContents(context, url.get(), contents.out());
    ZKRef<ZKDataRef> data;
    if (context.hasFailed() || !contents || !context.convertToData(contents.get(), data.out()))
        return;
    std::span<const uint8_t> bytes = ZKDataGetBytes(data.get());
    // Copied, because the data object is released when this function returns.
    m_fetched.assign(bytes.begin(), bytes.end());
}

// Density-mapped representations

namespace {

// One density and the spellings that a file name may use for it. Files are cached under the main
// spelling, so it has to stay first.
struct ScaleSuffixes {
    float scale;
    std::vector<std::string_view> suffixes; // The first is the main spelling.
};

// The empty suffix makes a plain name such as star.png the file of scale 1. In the same way @2x
// and @extra-high both mean 2.
const ScaleSuffixes kScaleSuffixes[] = {
    {0.25f, {"@ultra-low"}}, {0.5f, {"@extra-low"}},         {0.75f, {"@low"}},       {1.0f, {"@medium", ""}},
    {1.5f, {"@high"}},       {2.0f, {"@extra-high", "@2x"}}, {4.0f, {"@ultra-high"}},
};

struct SplitName {
    std::string base;
    std::string extension;
    std::optional<float> scale;
};

bool splitName(const std::string& name, SplitName& split)
{
    if (name.empty())
        return false;
    size_t slash = name.rfind('/');
    // Dots and at signs in the directories are ignored; the search begins after the last slash.
    size_t filePart = slash == std::string::npos ? 0 : slash + 1;
    // The first dot counts, not the last, so a.b.png has the extension .b.png.
    size_t dot = name.find('.', filePart);
    size_t extension = dot == std::string::npos ? name.size() : dot;
    size_t at = name.rfind('@', extension);
    split = {name.substr(0, extension), name.substr(extension), std::nullopt};
    if (at == std::string::npos || at < filePart)
        return true;
    std::string_view suffix = std::string_view(name).substr(at, extension - at);
    for (const ScaleSuffixes& each : kScaleSuffixes) {
        for (std::string_view spelling : each.suffixes) {
            if (!spelling.empty() && spelling == suffix) {
                split.base = name.substr(0, at);
                split.scale = each.scale;
                return true;
            }
        }
    }
    return true;
}

// Representations by the name they were made for, for as long as something holds them.
ZK_GLOBAL std::unordered_map<std::string, std::weak_ptr<ZKImageRep>> gRepsByName;

// Gives null for a name that is not known or whose representation has gone, and removes the entry
// in the second case.
ZKImageRepPtr cached(const std::string& key)
{
    auto found = gRepsByName.find(key);
    if (found == gRepsByName.end())
        return nullptr;
    ZKImageRepPtr rep = found->second.lock();
    if (!rep)
        gRepsByName.erase(found);
    return rep;
}

// The table holds only a weak reference, so the representation lasts just as long as the caller or
// someone else keeps the returned pointer.
ZKImageRepPtr remember(const std::string& key, ZKImageRepPtr rep)
{
    gRepsByName[key] = rep;
    return rep;
}

// A file that secure mode withholds is not there, and neither are its other densities.
bool fileExists(const std::string& path)
{
    ZKRef<ZKStringRef> text;
    return ZKSecureModeCanAccessDisk() && ZKStringCreateWithUTF8(path, text.out()) && ZKServicesFileExists(text.get());
}

// The file of one scale, found under its main spelling or another one.
ZKImageRepPtr fileForScale(const SplitName& split, const ScaleSuffixes& scale)
{
    std::string key = split.base + std::string(scale.suffixes.front()) + split.extension;
    if (ZKImageRepPtr rep = cached(key))
        return rep;
    // The first spelling that exists wins, in the order of the table.
    for (std::string_view suffix : scale.suffixes) {
        std::string path = split.base + std::string(suffix) + split.extension;
        if (fileExists(path))
            return remember(key, std::make_shared<ZKReferencedImageRep>(path));
    }
    return nullptr;
}

} // namespace

// Does not look whether there is anything at the address; that shows only when the representation
// opens its stream.
ZKImageRepPtr ZKImageRepGetReferenced(const std::string& url)
{
    if (ZKImageRepPtr rep = cached(url))
        return rep;
    return remember(url, std::make_shared<ZKReferencedImageRep>(url));
}

// A name with a density suffix gives the file of that density alone. A plain name gathers the
// densities that exist into one mapped representation, or gives null if there are none.
ZKImageRepPtr ZKImageRepGetForFileName(const std::string& name)
{
    SplitName split;
    if (!splitName(name, split))
        return nullptr;
    if (split.scale) {
        for (const ScaleSuffixes& each : kScaleSuffixes) {
            // Comparing the floats exactly is right here, as split.scale was copied from this same
            // table.
            if (each.scale == *split.scale)
                return fileForScale(split, each);
        }
        return nullptr;
    }
    if (ZKImageRepPtr rep = cached(name))
        return rep;
    std::vector<ZKDensityMappedImageRep::Variant> variants;
    for (const ScaleSuffixes& each : kScaleSuffixes) {
        if (ZKImageRepPtr rep = fileForScale(split, each))
            variants.push_back({std::move(rep), each.scale});
    }
    if (variants.empty())
        return nullptr;
    return remember(name, std::make_shared<ZKDensityMappedImageRep>(std::move(variants)));
}

// Picks the smallest scale that is not below the density, or the largest one if they are all below
// it. With scales 1, 2 and 4, a density of 1.5 gives 2, and a density of 5 gives 4. The pointer
// refers into m_variants.
const ZKDensityMappedImageRep::Variant* ZKDensityMappedImageRep::variantFor(float density) const
{
    if (m_variants.empty())
        return nullptr;
    const Variant* chosen = &m_variants.front();
    for (const Variant& each : m_variants) {
        if ((chosen->scale < density && each.scale > chosen->scale) ||
            (chosen->scale > density && each.scale < chosen->scale && each.scale >= density))
            chosen = &each;
    }
    return chosen;
}

// Questions that name no density are answered by the variant for density 1, here and in the
// methods below, so that data, frames and durations belong to the same file.
bool ZKDensityMappedImageRep::readData(std::vector<uint8_t>& bytes)
{
    const Variant* variant = variantFor(1);
    return variant && variant->rep->readData(bytes);
}

ZKCompressedImageKind ZKDensityMappedImageRep::getDataCompression() const
{
    const Variant* variant = variantFor(1);
    return variant ? variant->rep->getDataCompression() : ZKCompressedImageKind::RLE;
}

uint32_t ZKDensityMappedImageRep::getFrameCount()
{
    const Variant* variant = variantFor(1);
    return variant ? variant->rep->getFrameCount() : 0;
}

bool ZKDensityMappedImageRep::getFrameDuration(uint32_t index, uint32_t& duration)
{
    const Variant* variant = variantFor(1);
    return variant && variant->rep->getFrameDuration(index, duration);
}

const ZKImageBitmap* ZKDensityMappedImageRep::getBitmapFrame(uint32_t index)
{
    // The pixels are not scaled. If the variant for density 1 has scale 2, the frame is twice as
    // wide as getGeometry says.
    const Variant* variant = variantFor(1);
    return variant ? variant->rep->getBitmapFrame(index) : nullptr;
}

// The variant's pixels over the points of the representation's own size.
const ZKImageBitmap* ZKDensityMappedImageRep::getBitmapFrameForDensity(uint32_t index, float density, float& scale)
{
    const Variant* variant = variantFor(density);
    uint32_t width = 0;
    uint32_t height = 0;
    if (!variant || !getGeometry(width, height))
        return nullptr;
    const ZKImageBitmap* frame = variant->rep->getBitmapFrame(index);
    // Taken from the real pixels rather than from the suffix: a frame 200 wide for a picture of
    // 100 points gives 2. getGeometry has already ruled out a width of zero, and without a frame
    // scale is left alone.
    if (frame)
        scale = float(frame->width) / float(width);
    return frame;
}

// The scale that the suffix names, found without opening the file.
float ZKDensityMappedImageRep::getScaleForDensity(float density) const
{
    const Variant* variant = variantFor(density);
    return variant ? variant->scale : 1;
}

bool ZKDensityMappedImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    const Variant* variant = variantFor(1);
    if (!variant || !variant->rep->getGeometry(width, height))
        return false;
    // Pixels become points, rounded down: at scale 2 a width of 200 gives 100, and 101 gives 50.
    width = uint32_t(float(width) / variant->scale);
    height = uint32_t(float(height) / variant->scale);
    // A picture 1 pixel wide at scale 2 comes out as 0 points and counts as having no size.
    return width > 0 && height > 0;
}

bool ZKDensityMappedImageRep::getDensity(ZKImageDensity& density)
{
    const Variant* variant = variantFor(1);
    return variant && variant->rep->getDensity(density);
}

// Metafiles and run-length records

ZKMetafileImageRep::ZKMetafileImageRep(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

bool ZKMetafileImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    // A metafile is measured from its bytes on each call; the size is not kept here.
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size());
    return stream && ZKImageMeasureMetafile(*stream, width, height);
}

bool ZKCompressedImageRep::loadHeader(Header& header)
{
    // A record with no width or no height is no picture. Otherwise the size comes from the record
    // itself, with no decoding.
    if (m_record->width == 0 || m_record->height == 0)
        return false;
    header.width = m_record->width;
    header.height = m_record->height;
    header.frameCount = 1;
    return true;
}

bool ZKCompressedImageRep::loadFrames(ZKImageFrameList& frames)
{
    ZKImageBitmapPtr bitmap;
    if (!ZKImageBitmapDecompressRLE(*m_record, bitmap))
        return false;
    // The caller's list is replaced only after the decoding has succeeded.
    frames.clear();
    frames.push_back({std::move(bitmap), 0, 1, 1});
    return true;
}

// Takes the record over and must not be given null, as the kind is read at once. A run-length
// record is kept whole, while for the other kinds only the data bytes move on and the rest, such
// as the mask, is dropped with the record.
ZKImageRepPtr ZKImageRepCreateForCompressed(ZKCompressedImagePtr record)
{
    switch (record->compression) {
    case ZKCompressedImageKind::RLE:
        return std::make_shared<ZKCompressedImageRep>(std::move(record));
    case ZKCompressedImageKind::GIF:
    case ZKCompressedImageKind::JPEG:
    case ZKCompressedImageKind::PNG:
        return std::make_shared<ZKEncodedImageRep>(std::move(record->data));
    case ZKCompressedImageKind::Metafile:
        return std::make_shared<ZKMetafileImageRep>(std::move(record->data));
    }
    // Reached if the kind matches no case, which is possible because loadData casts it from the
    // flag bits of a file.
    return nullptr;
}
