#include "controls/image/image_rep.h"

#include "foundation/data.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "image/run_length.h"
#include "lang/execution_context.h"
#include "net/url_containers.h"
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

bool ZKImageRep::getDensity(ZKImageDensity& density)
{
    density = {};
    return false;
}

// The image cache

// Loader representations, the one used last first.
struct ZKImageCache {
    std::list<ZKLoaderImageRep*> recent;
    uint64_t usage = 0;

    void touch(ZKLoaderImageRep* rep) { recent.splice(recent.begin(), recent, rep->m_cacheEntry); }

    // The oldest go first; the one that asks for room keeps its frames.
    void compact()
    {
        for (auto each = recent.rbegin(); each != recent.rend() && usage > gZKPaint.imageCacheLimit; ++each)
            (*each)->flushCache();
    }
};

namespace {

ZK_GLOBAL ZKImageCache gImageCache;

// Each frame's pixels, and a little for its record.
constexpr uint64_t kFrameOverhead = 40;

uint64_t memorySizeOf(const ZKImageFrameList& frames)
{
    if (frames.empty())
        return 0;
    return (uint64_t(frames.front().image->stride) * frames.front().image->height + kFrameOverhead) * frames.size();
}

} // namespace

uint64_t ZKImageRepGetCacheUsage()
{
    return gImageCache.usage;
}

// Loader representations

ZKLoaderImageRep::ZKLoaderImageRep() : m_cacheEntry(gImageCache.recent.insert(gImageCache.recent.begin(), this)) {}

ZKLoaderImageRep::~ZKLoaderImageRep()
{
    gImageCache.usage -= m_memorySize;
    gImageCache.recent.erase(m_cacheEntry);
}

void ZKLoaderImageRep::flushCache()
{
    if (m_compacting || m_frames.empty())
        return;
    gImageCache.usage -= m_memorySize;
    m_memorySize = 0;
    m_frames.clear();
    m_framesTried = false;
}

bool ZKLoaderImageRep::ensureHeader()
{
    if (m_headerTried)
        return m_headerRead;
    m_headerTried = true;
    ZKIOHandlePtr stream = openStream();
    ZKImageLoaderPtr loader;
    if (!stream || !ZKImageLoaderCreateForStream(*stream, loader, {gZKAppearance.screenGamma}))
        return false;
    if (!loader->getGeometry(m_width, m_height) || !loader->getFrameCount(m_frameCount))
        return false;
    loader->getDensity(m_density);
    m_frameCount = std::max<uint32_t>(m_frameCount, 1);
    m_headerRead = m_width > 0 && m_height > 0;
    return m_headerRead;
}

bool ZKLoaderImageRep::ensureFrames()
{
    if (m_framesTried)
        return !m_frames.empty();
    m_framesTried = true;
    if (!ensureHeader())
        return false;
    ZKIOHandlePtr stream = openStream();
    ZKImageLoaderPtr loader;
    if (!stream || !ZKImageLoaderCreateForStream(*stream, loader, {gZKAppearance.screenGamma}) ||
        !loader->takeFrames(m_frames)) {
        m_frames.clear();
        return false;
    }
    std::erase_if(m_frames, [](const ZKImageFrame& frame) { return !frame.image; });
    m_frameCount = uint32_t(m_frames.size());
    m_memorySize = memorySizeOf(m_frames);
    gImageCache.usage += m_memorySize;
    gImageCache.touch(this);
    if (gImageCache.usage > gZKPaint.imageCacheLimit) {
        ZKScopedValue guard(m_compacting, true);
        gImageCache.compact();
    }
    return !m_frames.empty();
}

uint32_t ZKLoaderImageRep::getFrameCount()
{
    return ensureHeader() ? m_frameCount : 0;
}

bool ZKLoaderImageRep::getFrameDuration(uint32_t index, uint32_t& duration)
{
    if (!ensureFrames() || index >= m_frames.size())
        return false;
    duration = m_frames[index].duration;
    return true;
}

const ZKImageBitmap* ZKLoaderImageRep::getBitmapFrame(uint32_t index)
{
    if (!ensureFrames() || index >= m_frames.size())
        return nullptr;
    gImageCache.touch(this);
    return m_frames[index].image.get();
}

bool ZKLoaderImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    if (!ensureHeader())
        return false;
    width = m_width;
    height = m_height;
    return true;
}

bool ZKLoaderImageRep::getDensity(ZKImageDensity& density)
{
    if (!ensureHeader())
        return false;
    density = m_density;
    return density.hasDensity;
}

ZKEncodedImageRep::ZKEncodedImageRep(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
{
    ZKIOHandlePtr stream = openStream();
    ZKImageFormat format;
    if (stream && ZKImageDetectFormat(*stream, format))
        ZKImageFormatToCompressedKind(format, m_kind);
}

ZKIOHandlePtr ZKEncodedImageRep::openStream()
{
    return ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size());
}

ZKIOHandlePtr ZKReferencedImageRep::openStream()
{
    ZKRef<ZKStringRef> path;
    if (!ZKStringCreateWithUTF8(m_path, path.out()))
        return nullptr;
    if (ZKSecureModeCanAccessDisk()) {
        if (ZKIOHandlePtr stream = ZKServicesOpenFile(path.get(), ZKFileMode::Read))
            return stream;
    }
    if (!m_fetchTried)
        fetch();
    return m_fetched.empty() ? nullptr : ZKServicesOpenMemoryHandle(m_fetched.data(), m_fetched.size());
}

// In a context of its own, on behalf of the default stack; an error, or empty contents, is no picture.
void ZKReferencedImageRep::fetch()
{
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
    m_fetched.assign(bytes.begin(), bytes.end());
}

// Density-mapped representations

namespace {

struct ScaleSuffixes {
    float scale;
    std::vector<std::string_view> suffixes; // The first is the main spelling.
};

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
    size_t filePart = slash == std::string::npos ? 0 : slash + 1;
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

ZKImageRepPtr remember(const std::string& key, ZKImageRepPtr rep)
{
    gRepsByName[key] = rep;
    return rep;
}

bool fileExists(const std::string& path)
{
    ZKRef<ZKStringRef> text;
    return ZKStringCreateWithUTF8(path, text.out()) && ZKServicesExists(text.get(), true);
}

// The file of one scale, found under its main spelling or another one.
ZKImageRepPtr fileForScale(const SplitName& split, const ScaleSuffixes& scale)
{
    std::string key = split.base + std::string(scale.suffixes.front()) + split.extension;
    if (ZKImageRepPtr rep = cached(key))
        return rep;
    for (std::string_view suffix : scale.suffixes) {
        std::string path = split.base + std::string(suffix) + split.extension;
        if (fileExists(path))
            return remember(key, std::make_shared<ZKReferencedImageRep>(path));
    }
    return nullptr;
}

} // namespace

ZKImageRepPtr ZKImageRepGetReferenced(const std::string& url)
{
    if (ZKImageRepPtr rep = cached(url))
        return rep;
    return remember(url, std::make_shared<ZKReferencedImageRep>(url));
}

ZKImageRepPtr ZKImageRepGetForFileName(const std::string& name)
{
    SplitName split;
    if (!splitName(name, split))
        return nullptr;
    if (split.scale) {
        for (const ScaleSuffixes& each : kScaleSuffixes) {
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
    const Variant* variant = variantFor(1);
    return variant ? variant->rep->getBitmapFrame(index) : nullptr;
}

bool ZKDensityMappedImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    const Variant* variant = variantFor(1);
    if (!variant || !variant->rep->getGeometry(width, height))
        return false;
    width = uint32_t(float(width) / variant->scale);
    height = uint32_t(float(height) / variant->scale);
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
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size());
    return stream && ZKImageMeasureMetafile(*stream, width, height);
}

const ZKImageBitmap* ZKCompressedImageRep::getBitmapFrame(uint32_t index)
{
    if (index != 0)
        return nullptr;
    if (!m_decodeTried) {
        m_decodeTried = true;
        if (!ZKImageBitmapDecompressRLE(*m_record, m_bitmap))
            m_bitmap.reset();
    }
    return m_bitmap.get();
}

bool ZKCompressedImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    if (m_record->width == 0 || m_record->height == 0)
        return false;
    width = m_record->width;
    height = m_record->height;
    return true;
}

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
    return nullptr;
}
