// Which format a stream of image data holds, and the loaders that read each format's header and frames.
#include "image/image_loader.h"

#include "foundation/string.h"
#include "image/formats.h"
#include "image/image_stream.h"
#include "system/memory_handle.h"

#include <cstring>

namespace {

// Recognises an image format from the first bytes of a stream and then either keeps the encoded
// data or decodes them. ZKImageDecodeStream detects the format first; GIF, JPEG, PNG and metafiles
// are stored as they came, while the rest go through a loader and give their first frame.
// Detection puts the stream back where the picture begins, which the later reading relies on. A
// loader reads its header on the first question and its frames when they are asked for, and
// remembers failure so that a spent stream is not read twice.
constexpr size_t kSignatureSize = 8;
constexpr uint8_t kPNGSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kJPEGStart[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kJFIFMarker = 0xE0;
constexpr uint8_t kQuantisationMarker = 0xDB;

// Pictures up to this many pixels are always tried, whatever the size of their data.
constexpr uint64_t kAlwaysPlausiblePixels = uint64_t(1) << 24;

bool startsWith(const uint8_t* bytes, size_t length, const void* prefix, size_t prefixLength)
{
    return length >= prefixLength && std::memcmp(bytes, prefix, prefixLength) == 0;
}

// Checks no length, so `bytes` must hold at least as many bytes as the prefix has. The longest
// prefix used here, "#define", has 7 of the 8 signature bytes.
bool startsWith(const uint8_t* bytes, const char* prefix)
{
    return std::memcmp(bytes, prefix, std::strlen(prefix)) == 0;
}

// `bytes` must come from the current position of the stream, as the metafile test reads on from
// there. That test can also leave the stream further on, behind a preamble.
ZKImageFormat formatOfSignature(const uint8_t* bytes, ZKIOHandle& stream)
{
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return ZKImageFormat::GIF;
    // Four bytes are enough to choose the loader here; ZKImageDataIsPNG compares all eight.
    if (startsWith(bytes, kSignatureSize, kPNGSignature, 4))
        return ZKImageFormat::PNG;
    if (bytes[0] == kJPEGStart[0] && bytes[1] == kJPEGStart[1])
        return ZKImageFormat::JPEG;
    uint32_t width = 0;
    uint32_t height = 0;
    // Metafiles have their marks deeper in the header than the signature reaches, so they are
    // tried by measuring. The size is not needed here.
    if (ZKImageMeasureMetafile(stream, width, height))
        return ZKImageFormat::Metafile;
    if (startsWith(bytes, "BM"))
        return ZKImageFormat::BMP;
    if (startsWith(bytes, "#define"))
        return ZKImageFormat::XBM;
    if (startsWith(bytes, "/* XPM"))
        return ZKImageFormat::XPM;
    if (bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
        return ZKImageFormat::Netpbm;
    // ZKImageLoaderCreate turns this into an attempt with the XWD loader.
    return ZKImageFormat::Unknown;
}

// The metafile header fields.
constexpr uint32_t kMetafileHeaderSize = 44;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// Reaches just past the height: offset 72 plus 4 bytes each for width and height.
constexpr uint32_t kEnhancedHeaderSize = 80;
// The signature's 4 bytes end at 44, which is exactly what the first read of kMetafileHeaderSize
// bytes covers.
constexpr uint32_t kEnhancedSignatureOffset = 40;
constexpr uint32_t kEnhancedWidthOffset = 72;
constexpr uint32_t kPictPreambleSize = 512;
constexpr uint32_t kPictVersionOffset = 10;
constexpr uint8_t kPictVersion2[] = {0x00, 0x11, 0x02, 0xFF};
constexpr uint32_t kPointsPerInch = 72;

bool measurePlaceable(const uint8_t* header, uint32_t& width, uint32_t& height)
{
    // The inner cast to int16_t makes the field signed before it is widened, so 0xFFF6 is -10 and
    // not 65526.
    auto field = [&](size_t offset) { return int32_t(int16_t(ZKImageLittle16(header + offset))); };
    int32_t inch = field(14);
    if (inch == 0)
        return false;
    // Converts to points at 72 to the inch, rounding up. With 1440 units to the inch, a span of
    // 1000 gives 73439 / 1440 = 50, and 1001 gives 73511 / 1440 = 51.
    width = uint32_t((inch + field(10) * int32_t(kPointsPerInch) - field(6) * int32_t(kPointsPerInch) - 1) / inch);
    height = uint32_t((inch + field(12) * int32_t(kPointsPerInch) - field(8) * int32_t(kPointsPerInch) - 1) / inch);
    return true;
}

bool measureEnhanced(ZKIOHandle& stream, int64_t start, uint32_t& width, uint32_t& height)
{
    uint8_t header[kEnhancedHeaderSize];
    // Goes back to the start because the first read took 44 bytes, and the fields wanted here lie
    // behind them.
    if (!ZKImageSeekTo(stream, start) || !ZKImageReadExact(stream, header, sizeof header))
        return false;
    width = ZKImageLittle32(header + kEnhancedWidthOffset);
    height = ZKImageLittle32(header + kEnhancedWidthOffset + 4);
    return true;
}

bool measurePict(const uint8_t* header, uint32_t& width, uint32_t& height)
{
    if (std::memcmp(header + kPictVersionOffset, kPictVersion2, sizeof kPictVersion2) != 0)
        return false;
    // The frame is stored big-endian as top, left, bottom and right from offset 2, so a left of 10
    // and a right of 110 give a width of 100.
    width = uint32_t(int32_t(ZKImageBig16(header + 8)) - ZKImageBig16(header + 4));
    height = uint32_t(int32_t(ZKImageBig16(header + 6)) - ZKImageBig16(header + 2));
    return true;
}

// Expects the stream at `start` and leaves it wherever the last read ended; ZKImageMeasureMetafile
// moves it back. `behindPreamble` becomes true only if a picture was found after the preamble.
bool measureMetafileAt(ZKIOHandle& stream, int64_t start, bool& behindPreamble, uint32_t& width, uint32_t& height)
{
    uint8_t header[kMetafileHeaderSize];
    if (!ZKImageReadExact(stream, header, sizeof header))
        return false;
    if (ZKImageLittle32(header) == kPlaceableKey)
        return measurePlaceable(header, width, height);
    if (std::memcmp(header + kEnhancedSignatureOffset, " EMF", 4) == 0)
        return measureEnhanced(stream, start, width, height);
    constexpr uint8_t kZeros[kSignatureSize] = {};
    // Eight zero bytes suggest the empty preamble of a pict file. The header is then read again
    // 512 bytes further on, and must have the version mark there.
    if (std::memcmp(header, kZeros, sizeof kZeros) == 0) {
        if (!ZKImageSeekTo(stream, start + kPictPreambleSize) || !ZKImageReadExact(stream, header, sizeof header))
            return false;
        behindPreamble = measurePict(header, width, height);
        return behindPreamble;
    }
    return measurePict(header, width, height);
}

bool ZKImageReadNetpbmMask(ZKIOHandle& stream, ZKImageBitmapPtr& mask)
{
    ZKImageLoaderPtr loader = ZKNetpbmImageLoaderCreate(stream);
    ZKImageFrameList frames;
    // An empty list is tested for because front() below needs a frame.
    if (!loader || !loader->takeFrames(frames) || frames.empty())
        return false;
    mask = std::move(frames.front().image);
    return true;
}

// Every pixel whose mask pixel is not opaque white becomes transparent.
bool applyNetpbmMask(ZKIOHandle& maskStream, ZKImageBitmap& bitmap)
{
    ZKImageBitmapPtr mask;
    // The mask is not scaled: a different size is a failure, and the bitmap is then untouched.
    if (!ZKImageReadNetpbmMask(maskStream, mask) || mask->width != bitmap.width || mask->height != bitmap.height)
        return false;
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        const uint32_t* maskRow = mask->row(y);
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (maskRow[x] != kZKPixelOpaqueWhite)
                row[x] &= kZKPixelColorMask;
    }
    // The alpha has changed, so the bitmap's transparency flags have to be worked out again.
    ZKImageBitmapCheckTransparency(bitmap);
    return true;
}

bool keepCompressed(ZKIOHandle& stream, ZKImageFormat format, ZKDecodedImage& decoded)
{
    ZKCompressedImageKind kind;
    if (!ZKImageFormatToCompressedKind(format, kind))
        return false;
    auto record = std::make_unique<ZKCompressedImage>();
    record->compression = kind;
    // Reads from where detection left the stream, so the preamble of a pict file is not part of
    // the stored data.
    if (!ZKImageReadToEnd(stream, record->data))
        return false;
    if (format == ZKImageFormat::Metafile) {
        // The stream is at its end now, so the size is measured from the bytes just read. The
        // other formats keep a width and height of 0 in the record.
        ZKMemoryHandle data(std::string_view(reinterpret_cast<const char*>(record->data.data()), record->data.size()));
        if (!ZKImageMeasureMetafile(data, record->width, record->height))
            return false;
    }
    decoded.compressed = std::move(record);
    return true;
}

bool decodeNow(ZKIOHandle& stream, ZKIOHandle* maskStream, ZKImageFormat format, const ZKImageDecodeSettings& settings,
               ZKDecodedImage& decoded)
{
    // Everything is fetched into locals, and `decoded` is filled only after each step has
    // succeeded.
    ZKImageLoaderPtr loader;
    int32_t x = 0;
    int32_t y = 0;
    ZKRef<ZKStringRef> name;
    ZKImageFrameList frames;
    if (!ZKImageLoaderCreate(stream, format, loader, settings) || !loader->getHotSpot(x, y) || !loader->getName(name) ||
        !loader->takeFrames(frames) || frames.empty())
        return false;
    ZKImageBitmap& first = *frames.front().image;
    // A mask stream given with any other format is ignored.
    if (maskStream && loader->getFormat() == ZKImageFormat::Netpbm && !applyNetpbmMask(*maskStream, first))
        return false;
    decoded.hotSpotX = int16_t(x);
    decoded.hotSpotY = int16_t(y);
    decoded.name = std::move(name);
    // Ends the use of `first`, whose bitmap moves out here. Frames after the first are dropped.
    decoded.bitmap = std::move(frames.front().image);
    return true;
}

} // namespace

bool ZKImageLoader::ensureHeader()
{
    // One attempt is made. After a failure m_valid is false, and later calls return false without
    // touching the stream again.
    if (m_headerRead || !m_valid)
        return m_headerRead;
    ZKImageHeader header;
    m_valid = m_headerRead = loadHeader(header);
    if (m_headerRead) {
        // A format without a name gets an empty string, so that getName gives a string object and
        // not null.
        if (!header.name)
            ZKStringCreateWithCString("", header.name.out());
        m_header = std::move(header);
    }
    return m_headerRead;
}

bool ZKImageLoader::ensureFrames()
{
    if (!ensureHeader())
        return false;
    // Frames are loaded once, like the header. If that fails, ensureHeader still succeeds, so size
    // and name stay available.
    if (m_framesRead || !m_valid)
        return m_framesRead;
    m_valid = m_framesRead = loadFrames(m_frames);
    // The number of frames actually decoded replaces what the header said.
    if (m_framesRead)
        m_header.frameCount = uint32_t(m_frames.size());
    else
        m_frames.clear();
    return m_framesRead;
}

namespace {

bool replaceFrames(ZKImageFrameList& frames, ZKImageFrame frame)
{
    frames.clear();
    frames.push_back(std::move(frame));
    return true;
}

} // namespace

// Takes the size from m_header, so the header must have been read. The bitmap is made first, so
// `frames` keeps its contents if that fails.
bool ZKImageLoader::makeSingleFrame(ZKImageFrameList& frames)
{
    ZKImageFrame frame;
    return ZKImageBitmapCreate(m_header.width, m_header.height, frame.image) && replaceFrames(frames, std::move(frame));
}

bool ZKImageLoader::makeSingleClearedFrame(ZKImageFrameList& frames)
{
    ZKImageFrame frame;
    return ZKImageBitmapCreateCleared(m_header.width, m_header.height, frame.image) &&
           replaceFrames(frames, std::move(frame));
}

// Before decoding this is the header's figure. A format whose header does not know the number has
// to override it, as GIFLoader does.
bool ZKImageLoader::getFrameCount(uint32_t& count)
{
    if (!ensureHeader())
        return false;
    count = m_header.frameCount;
    return true;
}

bool ZKImageLoader::getGeometry(uint32_t& width, uint32_t& height)
{
    if (!ensureHeader())
        return false;
    width = m_header.width;
    height = m_header.height;
    return true;
}

bool ZKImageLoader::getHotSpot(int32_t& x, int32_t& y)
{
    if (!ensureHeader())
        return false;
    x = m_header.hotSpotX;
    y = m_header.hotSpotY;
    return true;
}

bool ZKImageLoader::getName(ZKRef<ZKStringRef>& name)
{
    if (!ensureHeader())
        return false;
    name = m_header.name;
    return true;
}

bool ZKImageLoader::getDensity(ZKImageDensity& density)
{
    if (!ensureHeader())
        return false;
    density = m_header.density;
    return true;
}

// Hands the frames over instead of copying them. m_framesRead stays true, so a second call
// succeeds with an empty list; callers have to test for that.
bool ZKImageLoader::takeFrames(ZKImageFrameList& frames)
{
    if (!ensureFrames())
        return false;
    frames = std::move(m_frames);
    m_frames.clear();
    return true;
}

bool ZKImageClaimIsPlausible(uint64_t width, uint64_t height, uint64_t availableBytes, double leastBytesPerPixel)
{
    // Nothing can be shown of an empty picture, and counting its rows can take long.
    if (width == 0 || height == 0 || !ZKImageBitmapSizeIsValid(width, height))
        return false;
    // Multiplied only after the size has passed the validity check above.
    uint64_t pixels = width * height;
    // Up to 16,777,216 pixels, such as 4096 by 4096, pass without regard to the data, and so does
    // a byte count of UINT64_MAX.
    if (pixels <= kAlwaysPlausiblePixels || availableBytes == UINT64_MAX)
        return true;
    // For GIF's 1 / 2731, a picture of 8192 by 4096 has 33,554,432 pixels and needs at least
    // 12,287 bytes.
    return double(availableBytes) >= double(pixels) * leastBytesPerPixel;
}

bool ZKImageDetectFormat(ZKIOHandle& stream, ZKImageFormat& format)
{
    uint8_t bytes[kSignatureSize];
    // Looks at the first bytes and steps back over them. Data shorter than 8 bytes fail here,
    // whatever they hold.
    if (!ZKImageReadExact(stream, bytes, sizeof bytes) || !ZKImageSkip(stream, -int64_t(sizeof bytes)))
        return false;
    format = formatOfSignature(bytes, stream);
    return true;
}

bool ZKImageLoaderCreate(ZKIOHandle& stream, ZKImageFormat format, ZKImageLoaderPtr& loader,
                         const ZKImageDecodeSettings& settings)
{
    // Handled apart because its factory also takes the decode settings and so does not fit the
    // Factory type.
    if (format == ZKImageFormat::PNG) {
        loader = ZKPNGImageLoaderCreate(stream, settings);
        return true;
    }
    using Factory = ZKImageLoaderPtr (*)(ZKIOHandle&);
    Factory factory = nullptr;
    switch (format) {
    case ZKImageFormat::Unknown:
    case ZKImageFormat::XWD:
        // formatOfSignature never answers XWD, so unrecognised data are given to this loader to
        // try.
        factory = ZKXWDImageLoaderCreate;
        break;
    case ZKImageFormat::GIF:
        factory = ZKGIFImageLoaderCreate;
        break;
    case ZKImageFormat::PNG:
        break;
    case ZKImageFormat::JPEG:
        factory = ZKJPEGImageLoaderCreate;
        break;
    case ZKImageFormat::BMP:
        factory = ZKBMPImageLoaderCreate;
        break;
    case ZKImageFormat::XBM:
        factory = ZKXBMImageLoaderCreate;
        break;
    case ZKImageFormat::XPM:
        factory = ZKXPMImageLoaderCreate;
        break;
    case ZKImageFormat::Netpbm:
        factory = ZKNetpbmImageLoaderCreate;
        break;
    case ZKImageFormat::Metafile:
        // No loader exists for metafiles; ZKImageDecodeStream keeps their bytes instead.
        return false;
    }
    if (!factory)
        return false;
    loader = factory(stream);
    return loader != nullptr;
}

bool ZKImageLoaderCreateForStream(ZKIOHandle& stream, ZKImageLoaderPtr& loader, const ZKImageDecodeSettings& settings)
{
    ZKImageFormat format;
    return ZKImageDetectFormat(stream, format) && ZKImageLoaderCreate(stream, format, loader, settings);
}

// Decides which formats are stored in encoded form. On false, `kind` is left unset.
bool ZKImageFormatToCompressedKind(ZKImageFormat format, ZKCompressedImageKind& kind)
{
    switch (format) {
    case ZKImageFormat::GIF:
        kind = ZKCompressedImageKind::GIF;
        return true;
    case ZKImageFormat::PNG:
        kind = ZKCompressedImageKind::PNG;
        return true;
    case ZKImageFormat::JPEG:
        kind = ZKCompressedImageKind::JPEG;
        return true;
    case ZKImageFormat::Metafile:
        kind = ZKCompressedImageKind::Metafile;
        return true;
    default:
        return false;
    }
}

// Works from the current position, which need not be 0. Afterwards the stream is back there, or
// 512 bytes further on when a pict lies behind a preamble, so that the next read begins at the
// picture itself.
bool ZKImageMeasureMetafile(ZKIOHandle& stream, uint32_t& width, uint32_t& height)
{
    int64_t start = stream.tell();
    if (start < 0)
        return false;
    bool behindPreamble = false;
    bool measured = measureMetafileAt(stream, start, behindPreamble, width, height);
    // A short read leaves the stream at its end; go back all the same, or small files of other formats are lost.
    bool restored = ZKImageSeekTo(stream, start + (behindPreamble ? kPictPreambleSize : 0));
    return measured && restored;
}

bool ZKImageDecodeStream(ZKIOHandle& stream, ZKIOHandle* maskStream, ZKDecodedImage& decoded,
                         const ZKImageDecodeSettings& settings)
{
    ZKImageFormat format;
    if (!ZKImageDetectFormat(stream, format))
        return false;
    // Formats that can be kept return here, so neither the mask stream nor the decode settings
    // have an effect on them.
    if (ZKCompressedImageKind kind; ZKImageFormatToCompressedKind(format, kind))
        return keepCompressed(stream, format, decoded);
    if (decodeNow(stream, maskStream, format, settings, decoded))
        return true;
    // After a failed decode the name is an empty string, so callers find a valid one.
    decoded.name = nullptr;
    ZKStringCreateWithCString("", decoded.name.out());
    return false;
}

bool ZKImageDataIsPNG(const uint8_t* bytes, size_t length)
{
    return startsWith(bytes, length, kPNGSignature, sizeof kPNGSignature);
}

bool ZKImageDataIsGIF(const uint8_t* bytes, size_t length)
{
    return startsWith(bytes, length, "GIF87a", 6) || startsWith(bytes, length, "GIF89a", 6);
}

bool ZKImageDataIsJPEG(const uint8_t* bytes, size_t length)
{
    // Long enough for the marker at index 3 to be read below.
    constexpr size_t kShortest = 9;
    // Stricter than the stream detection: the third byte must be 0xFF as well, and the marker
    // after it one of the two listed.
    return length >= kShortest && startsWith(bytes, length, kJPEGStart, sizeof kJPEGStart) &&
           (bytes[3] == kJFIFMarker || bytes[3] == kQuantisationMarker);
}

void ZKImageUnpackSamples(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t bits,
                          ZKSampleOrder order)
{
    const bool highBitsFirst = order == ZKSampleOrder::HighBitsFirst;
    // `bits` must be 1, 2, 4 or 8, so that samples fill a byte exactly; 0 would divide by zero.
    uint32_t perByte = 8 / bits;
    uint32_t sampleMask = (1u << bits) - 1;
    // From the last sample backwards, so that the samples can spread over their own bytes.
    for (uint32_t i = count; i-- > 0;) {
        uint32_t slot = i % perByte;
        // With 2 bits, sample 5 is slot 1 of byte 1. If that byte is 0xE4, high bits first shifts
        // by 4 and gives 2, and low bits first shifts by 2 and gives 1.
        uint32_t shift = highBitsFirst ? 8 - bits * (slot + 1) : bits * slot;
        // In place, i / perByte is never above i, so a packed byte is overwritten only after the
        // samples behind it have been taken.
        destination[i] = uint8_t(source[i / perByte] >> shift & sampleMask);
    }
}
