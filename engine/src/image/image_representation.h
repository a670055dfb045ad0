// What any representation of an image answers: its frames, their size and timing, and the bytes it was made from; the
// cache that bounds the frames they decode; and raw pixels as a representation. The kinds that read files, URLs and
// records are the image control's.
#pragma once

#include "foundation/data.h"
#include "foundation/ref.h"
#include "image/bitmap.h"
#include "image/compressed_image.h"
#include "image/image_loader.h"

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

enum class ZKImageRepType : uint32_t {
    Resident = 1,
    Referenced = 2,
    Encoded = 3,
    Metafile = 4,
    Compressed = 5,
    Pixels = 6,
    Resampled = 8,
};

class ZKImageRep {
public:
    ZKImageRep() = default;
    ZKImageRep(const ZKImageRep&) = delete;
    ZKImageRep& operator=(const ZKImageRep&) = delete;
    virtual ~ZKImageRep() = default;

    virtual ZKImageRepType getType() const = 0;
    // The compression of the data the representation holds; RLE when it is none of the encoded kinds.
    virtual ZKCompressedImageKind getDataCompression() const { return ZKCompressedImageKind::RLE; }
    // 0 when the header cannot be read.
    virtual uint32_t getFrameCount() = 0;
    virtual bool getFrameDuration(uint32_t index, uint32_t& duration) = 0;
    // An unpremultiplied bitmap of the frame, which the representation keeps.
    virtual const ZKImageBitmap* getBitmapFrame(uint32_t index) = 0;
    // The frame to draw where each point takes `density` pixels, and how many of its pixels make a point: a
    // representation that keeps files for several densities answers the one that suits, the others their one frame at
    // a scale of 1.
    virtual const ZKImageBitmap* getBitmapFrameForDensity(uint32_t index, float density, float& scale)
    {
        (void)density;
        scale = 1;
        return getBitmapFrame(index);
    }
    // The scale of the file that would be drawn at the density, known without decoding anything.
    virtual float getScaleForDensity(float density) const
    {
        (void)density;
        return 1;
    }
    virtual bool getGeometry(uint32_t& width, uint32_t& height) = 0;
    virtual bool getDensity(ZKImageDensity& density)
    {
        density = {};
        return false;
    }
    // The stored bytes: encoded or metafile data, or a record's block. Empty for the other kinds.
    virtual std::span<const uint8_t> getData() const { return {}; }
    // The bytes of the file that a representation only names, read now, as a printer embeds them; false for the other
    // kinds, and when the file cannot be read.
    virtual bool readData(std::vector<uint8_t>&) { return false; }
};

using ZKImageRepPtr = std::shared_ptr<ZKImageRep>;

enum class ZKPixelByteOrder : uint32_t { BGRA = 0, RGBA = 1, ABGR = 2, ARGB = 3 };

// Reads its header and decodes its frames only when asked, then keeps them. The decoded frames of all of them count
// against the image cache limit: when it is passed, those used longest ago are dropped, and decode again when next
// asked for.
class ZKCachedImageRep : public ZKImageRep {
public:
    ZKCachedImageRep();
    ~ZKCachedImageRep() override;
    uint32_t getFrameCount() override;
    bool getFrameDuration(uint32_t index, uint32_t& duration) override;
    const ZKImageBitmap* getBitmapFrame(uint32_t index) override;
    bool getGeometry(uint32_t& width, uint32_t& height) override;
    bool getDensity(ZKImageDensity& density) override;

protected:
    struct Header {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t frameCount = 1;
        ZKImageDensity density;
    };
    virtual bool loadHeader(Header& header) = 0;
    // Unpremultiplied frames.
    virtual bool loadFrames(ZKImageFrameList& frames) = 0;

private:
    friend struct ZKImageCache;

    bool ensureHeader();
    bool ensureFrames();
    // Drops the decoded frames; the header stays.
    void flushCache();

    bool m_headerRead = false;
    Header m_header;
    ZKImageFrameList m_frames;
    uint64_t m_memorySize = 0; // Of the decoded frames, as the cache counts them.
    bool m_compacting = false; // Its own frames stay while it makes room for them.
    std::list<ZKCachedImageRep*>::iterator m_cacheEntry;
};

// The bytes of decoded frames that the representations hold now.
uint64_t ZKImageRepGetCacheUsage();

// Frames decoded from a stream that the subclass opens afresh each time. Its data compression is known from its
// header on.
class ZKLoaderImageRep : public ZKCachedImageRep {
public:
    ZKCompressedImageKind getDataCompression() const override { return m_compression; }
    bool readData(std::vector<uint8_t>& bytes) override;

protected:
    virtual ZKIOHandlePtr openStream() = 0;
    bool loadHeader(Header& header) override;
    bool loadFrames(ZKImageFrameList& frames) override;

    ZKCompressedImageKind m_compression = ZKCompressedImageKind::RLE;
};

// Raw 32-bit pixels in one of four byte orders, kept as the data value they came in. Pixels past the end of the data
// are black at an alpha of 1.
class ZKPixelImageRep final : public ZKCachedImageRep {
public:
    ZKPixelImageRep(ZKRef<ZKDataRef> pixels, uint32_t width, uint32_t height, ZKPixelByteOrder order,
                    ZKAlphaForm alpha);
    ZKImageRepType getType() const override { return ZKImageRepType::Pixels; }

protected:
    bool loadHeader(Header& header) override;
    bool loadFrames(ZKImageFrameList& frames) override;

private:
    ZKRef<ZKDataRef> m_pixels;
    uint32_t m_width;
    uint32_t m_height;
    ZKPixelByteOrder m_order;
    bool m_premultiplied;
};
