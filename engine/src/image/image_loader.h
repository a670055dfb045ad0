// Which format a stream of image data holds, and the loaders that read each format's header and frames.
#pragma once

#include "foundation/ref.h"
#include "image/bitmap.h"
#include "image/compressed_image.h"
#include "system/io_handle.h"

#include <memory>
#include <vector>

enum class ZKImageFormat : uint32_t {
    Unknown = 0, // Offered to the window-dump loader, whose header check decides.
    GIF = 1,
    PNG = 2,
    JPEG = 3,
    Metafile = 4,
    BMP = 5,
    XBM = 6,
    XPM = 7,
    Netpbm = 8,
    XWD = 9,
};

struct ZKImageDensity {
    bool hasDensity = false;
    double density = 0; // Pixels per inch.
};

struct ZKImageFrame {
    ZKImageBitmapPtr image; // Unpremultiplied.
    uint32_t duration = 0;  // Milliseconds.
    float xScale = 0;
    float yScale = 0;
};

using ZKImageFrameList = std::vector<ZKImageFrame>;

// What a format's header says.
struct ZKImageHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    ZKRef<ZKStringRef> name;
    uint32_t frameCount = 0;
    ZKImageDensity density;
};

// One loader reads one stream, which it does not own: its creator closes the stream after the loader is gone. The
// header is read at most once and the frames at most once; after either fails, every request fails.
class ZKImageLoader {
public:
    explicit ZKImageLoader(ZKIOHandle& stream) : m_stream(stream) {}
    ZKImageLoader(const ZKImageLoader&) = delete;
    ZKImageLoader& operator=(const ZKImageLoader&) = delete;
    virtual ~ZKImageLoader() = default;

    virtual ZKImageFormat getFormat() const = 0;
    virtual bool getFrameCount(uint32_t& count);

    bool getGeometry(uint32_t& width, uint32_t& height);
    bool getHotSpot(int32_t& x, int32_t& y);
    bool getName(ZKRef<ZKStringRef>& name);
    bool getDensity(ZKImageDensity& density);
    // Hands over the frames; a second call succeeds with none.
    bool takeFrames(ZKImageFrameList& frames);

protected:
    // Reads no further than the header.
    virtual bool loadHeader(ZKImageHeader& header) = 0;
    virtual bool loadFrames(ZKImageFrameList& frames) = 0;

    bool ensureHeader();
    bool ensureFrames();

    // A frame list of one frame holding a new bitmap of the header's size, whose pixels are unset or cleared.
    bool makeSingleFrame(ZKImageFrameList& frames);
    bool makeSingleClearedFrame(ZKImageFrameList& frames);

    ZKIOHandle& m_stream;
    ZKImageHeader m_header;

private:
    ZKImageFrameList m_frames;
    bool m_headerRead = false;
    bool m_framesRead = false;
    bool m_valid = true;
};

using ZKImageLoaderPtr = std::unique_ptr<ZKImageLoader>;

// What the loaders take from the engine's settings: the caller passes the screenGamma property.
struct ZKImageDecodeSettings {
    double screenGamma = 2.2;
};

// Whether data of `availableBytes` (UINT64_MAX when unknown) can plausibly hold a picture of this size, when the
// format needs at least `leastBytesPerPixel` for each pixel. Small pictures always pass; empty ones and those of
// 4 GiB or more never do. Keeps a tiny file that claims a huge picture from exhausting memory.
bool ZKImageClaimIsPlausible(uint64_t width, uint64_t height, uint64_t availableBytes, double leastBytesPerPixel);

// Reads 8 bytes and moves back; fails only when either step fails.
bool ZKImageDetectFormat(ZKIOHandle& stream, ZKImageFormat& format);
bool ZKImageLoaderCreate(ZKIOHandle& stream, ZKImageFormat format, ZKImageLoaderPtr& loader,
                         const ZKImageDecodeSettings& settings = {});
bool ZKImageLoaderCreateForStream(ZKIOHandle& stream, ZKImageLoaderPtr& loader,
                                  const ZKImageDecodeSettings& settings = {});
bool ZKImageFormatToCompressedKind(ZKImageFormat format, ZKCompressedImageKind& kind);

// A placeable or enhanced Windows metafile, or a version 2 PICT. The stream goes back where it was, or past a
// PICT's 512-byte preamble.
bool ZKImageMeasureMetafile(ZKIOHandle& stream, uint32_t& width, uint32_t& height);

// GIF, PNG, JPEG and metafile data are kept compressed, the others decoded. With a mask stream a netpbm image
// takes the mask's non-white pixels as transparent.
struct ZKDecodedImage {
    ZKCompressedImagePtr compressed;
    ZKImageBitmapPtr bitmap;
    int16_t hotSpotX = 1;
    int16_t hotSpotY = 1;
    ZKRef<ZKStringRef> name;
};
bool ZKImageDecodeStream(ZKIOHandle& stream, ZKIOHandle* maskStream, ZKDecodedImage& decoded,
                         const ZKImageDecodeSettings& settings = {});

// Quick tests on data in memory, as the clipboard makes them.
bool ZKImageDataIsPNG(const uint8_t* bytes, size_t length);
bool ZKImageDataIsGIF(const uint8_t* bytes, size_t length);
bool ZKImageDataIsJPEG(const uint8_t* bytes, size_t length);

// Which end of a packed byte holds its first sample.
enum class ZKSampleOrder : bool { LowBitsFirst, HighBitsFirst };

// Spreads packed samples of 1, 2 or 4 bits to one a byte; the destination may be the source.
void ZKImageUnpackSamples(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t bits,
                          ZKSampleOrder order);
