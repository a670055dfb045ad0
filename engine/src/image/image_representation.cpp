// Representations that keep their decoded frames within the image cache limit, and raw pixels as one of them.
#include "image/image_representation.h"

#include "foundation/data.h"
#include "foundation/scope_guard.h"
#include "image/paint_globals.h"
#include "support/global.h"

#include <algorithm>

// The image cache

// Cached representations, the one used last first.
struct ZKImageCache {
    std::list<ZKCachedImageRep*> recent;
    uint64_t usage = 0;

    void touch(ZKCachedImageRep* rep) { recent.splice(recent.begin(), recent, rep->m_cacheEntry); }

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

// Cached representations

ZKCachedImageRep::ZKCachedImageRep() : m_cacheEntry(gImageCache.recent.insert(gImageCache.recent.begin(), this)) {}

ZKCachedImageRep::~ZKCachedImageRep()
{
    gImageCache.usage -= m_memorySize;
    gImageCache.recent.erase(m_cacheEntry);
}

void ZKCachedImageRep::flushCache()
{
    if (m_compacting || m_frames.empty())
        return;
    gImageCache.usage -= m_memorySize;
    m_memorySize = 0;
    m_frames.clear();
}

// A header that cannot be read yet is read again at the next request: a file may be named before it is written.
bool ZKCachedImageRep::ensureHeader()
{
    if (m_headerRead)
        return true;
    Header header;
    if (!loadHeader(header))
        return false;
    m_header = header;
    m_header.frameCount = std::max<uint32_t>(m_header.frameCount, 1);
    m_headerRead = true;
    return true;
}

// Frames that fail to decode are decoded again at the next request, as the header is read again.
bool ZKCachedImageRep::ensureFrames()
{
    if (!m_frames.empty())
        return true;
    if (!ensureHeader())
        return false;
    if (!loadFrames(m_frames)) {
        m_frames.clear();
        return false;
    }
    std::erase_if(m_frames, [](const ZKImageFrame& frame) { return !frame.image; });
    if (m_frames.empty())
        return false;
    m_header.frameCount = uint32_t(m_frames.size());
    m_memorySize = memorySizeOf(m_frames);
    gImageCache.usage += m_memorySize;
    gImageCache.touch(this);
    if (gImageCache.usage > gZKPaint.imageCacheLimit) {
        ZKScopedValue guard(m_compacting, true);
        gImageCache.compact();
    }
    return true;
}

uint32_t ZKCachedImageRep::getFrameCount()
{
    return ensureHeader() ? m_header.frameCount : 0;
}

bool ZKCachedImageRep::getFrameDuration(uint32_t index, uint32_t& duration)
{
    if (!ensureFrames() || index >= m_frames.size())
        return false;
    duration = m_frames[index].duration;
    return true;
}

const ZKImageBitmap* ZKCachedImageRep::getBitmapFrame(uint32_t index)
{
    if (!ensureFrames() || index >= m_frames.size())
        return nullptr;
    gImageCache.touch(this);
    return m_frames[index].image.get();
}

bool ZKCachedImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    if (!ensureHeader())
        return false;
    width = m_header.width;
    height = m_header.height;
    return true;
}

bool ZKCachedImageRep::getDensity(ZKImageDensity& density)
{
    if (!ensureHeader())
        return false;
    density = m_header.density;
    return density.hasDensity;
}

// Pixel representations

ZKPixelImageRep::ZKPixelImageRep(ZKRef<ZKDataRef> pixels, uint32_t width, uint32_t height, ZKPixelByteOrder order,
                                 ZKAlphaForm alpha)
    : m_pixels(std::move(pixels)), m_width(width), m_height(height), m_order(order),
      m_premultiplied(alpha == ZKAlphaForm::Premultiplied)
{}

bool ZKPixelImageRep::loadHeader(Header& header)
{
    header.width = m_width;
    header.height = m_height;
    header.frameCount = 1;
    return true;
}

namespace {

// The bytes of a word in the order they lie in memory, as a pixel with the alpha on top.
uint32_t pixelFrom(const uint8_t* b, ZKPixelByteOrder order)
{
    auto make = [](uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
        return alpha << kZKPixelAlphaShift | red << kZKPixelRedShift | green << kZKPixelGreenShift | blue;
    };
    switch (order) {
    case ZKPixelByteOrder::BGRA:
        return make(b[3], b[2], b[1], b[0]);
    case ZKPixelByteOrder::RGBA:
        return make(b[3], b[0], b[1], b[2]);
    case ZKPixelByteOrder::ABGR:
        return make(b[0], b[3], b[2], b[1]);
    case ZKPixelByteOrder::ARGB:
        return make(b[0], b[1], b[2], b[3]);
    }
    return 0;
}

// Black at the faintest alpha, so that the missing part still counts as covered.
constexpr uint32_t kMissingPixel = 0x01000000;

} // namespace

bool ZKPixelImageRep::loadFrames(ZKImageFrameList& frames)
{
    ZKImageBitmapPtr bitmap;
    if (!ZKImageBitmapCreate(m_width, m_height, bitmap))
        return false;
    std::span<const uint8_t> bytes = ZKDataGetBytes(m_pixels.get());
    uint64_t given = std::min<uint64_t>(bytes.size() / sizeof(uint32_t), uint64_t(m_width) * m_height);
    uint64_t index = 0;
    for (uint32_t y = 0; y < m_height; y++) {
        uint32_t* row = bitmap->row(y);
        for (uint32_t x = 0; x < m_width; x++, index++)
            row[x] = index < given ? pixelFrom(bytes.data() + index * sizeof(uint32_t), m_order) : kMissingPixel;
    }
    ZKImageBitmapCheckTransparency(*bitmap);
    if (m_premultiplied)
        ZKImageBitmapUnpremultiply(*bitmap);
    frames.clear();
    frames.push_back({std::move(bitmap), 0, 1, 1});
    return true;
}
