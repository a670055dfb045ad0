// GIF through giflib. Every image of a file becomes a frame of the whole screen, composited by the disposal rules.
#include "image/codec_plug_ins.h"
#include "image/formats.h"
#include "image/gif_library.h"
#include "image/image_stream.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Turns GIF data into full-screen frames and writes a single indexed image back out, with giflib
// doing the LZW work. The loader walks the file's records: an extension leaves its timing and
// transparency in m_control, and the next image takes them from there. For each image the
// Compositor undoes the one before, saves what must come back, draws, copies the canvas as a frame
// and notes the image, in that order. Counting walks the same records without drawing, then
// reopens the stream so that decoding can start afresh. Writing sends the colour map, transparency
// and rows through a callback into the stream.
enum class Disposal : int { None = 0, Keep = 1, Background = 2, Previous = 3 };

// GIF gives delays in hundredths of a second, so a delay of 7 becomes a duration of 70
// milliseconds.
constexpr uint32_t kMillisecondsPerDelay = 10;
// One byte of LZW codes stands for at most this many pixels.
constexpr double kLeastBytesPerPixel = 1.0 / 2731;
// All composited frames together stay below this.
constexpr uint64_t kLargestFrameList = uint64_t(1) << 30;
constexpr int kGraphicsControlSize = 4;

// Null when the plug-in cannot be opened. The loader's open() and ZKGIFWriteIndexed test for that
// before anything goes through lib(), which dereferences the result unchecked.
const ZKGIFLibrary* openLibrary()
{
    return ZKCodecLibraryOpen<ZKGIFLibrary, kZKGIFLibraryFileName, kZKGIFLibraryExportName>();
}

// Every way in opens the library before it calls one of these.
const ZKGIFLibrary& lib()
{
    return *openLibrary();
}

// giflib takes any result other than the requested count as a failed read, so a short read is
// reported as 0 and not as the part that arrived.
int readInput(GifFileType* gif, GifByteType* bytes, int count)
{
    auto* stream = static_cast<ZKIOHandle*>(gif->UserData);
    return count >= 0 && ZKImageReadExact(*stream, bytes, size_t(count)) ? count : 0;
}

struct GIFCloser {
    // Runs for a non-null record only, so the library must have been opened by then. The error has
    // nowhere to go and is dropped.
    void operator()(GifFileType* gif) const
    {
        // The close frees the record even when it fails.
        int error = 0;
        lib().DGifCloseFile(gif, &error);
    }
};
using DecoderPtr = std::unique_ptr<GifFileType, GIFCloser>;

// The row of the image that each line of the file fills.
std::vector<uint32_t> lineOrder(uint32_t height, bool interlaced)
{
    // Holds each row number once, in the order in which the file sends the rows.
    std::vector<uint32_t> order;
    order.reserve(height);
    if (!interlaced) {
        for (uint32_t y = 0; y < height; y++)
            order.push_back(y);
        return order;
    }
    // Four passes, for example over 10 rows: 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
    // A pass whose start lies beyond the height adds nothing, so a picture of one row gives just
    // row 0.
    constexpr uint32_t kStarts[] = {0, 4, 2, 1};
    constexpr uint32_t kSteps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++)
        for (uint32_t y = kStarts[pass]; y < height; y += kSteps[pass])
            order.push_back(y);
    return order;
}

struct ImageRect {
    int32_t left = 0;
    int32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    bool fits(const ZKImageBitmap& canvas) const
    {
        // The signs are tested first because a negative left or top would become a huge number
        // when widened to unsigned. The sums are made in 64 bits so that they cannot wrap.
        return left >= 0 && top >= 0 && width != 0 && height != 0 && uint64_t(left) + width <= canvas.width &&
               uint64_t(top) + height <= canvas.height;
    }

    bool operator==(const ImageRect&) const = default;
};

// The canvas that the images are drawn on, and what disposal needs of the image before.
class Compositor {
public:
    explicit Compositor(ZKImageBitmapPtr canvas) : m_canvas(std::move(canvas)) {}

    // Undoes the previous image as that image asked, so it must run before saveUnder and draw. It
    // reads what finishImage stored; before the first image that is Disposal::None with an empty
    // rectangle.
    void dispose()
    {
        switch (m_previousDisposal) {
        case Disposal::Keep:
            // From here on transparent pixels let the canvas show through. Background and Previous
            // do not touch m_blend, so it keeps its value across them.
            m_blend = true;
            break;
        case Disposal::Background:
            // An image that lay off the screen is noted by finishImage too, so its rectangle has
            // to be tested before it is cleared.
            if (m_previousRect.fits(*m_canvas))
                ZKImageBitmapClearRect(*m_canvas, ZKRectangleMake(m_previousRect.left, m_previousRect.top,
                                                                  m_previousRect.width, m_previousRect.height));
            break;
        case Disposal::Previous:
            // There is no saved copy when the previous image was off the screen. The copy stays in
            // m_saved after it is put back, as saveUnder may use it again.
            if (m_saved && m_previousRect.left >= 0 && m_previousRect.top >= 0 &&
                uint64_t(m_previousRect.left) + m_saved->width <= m_canvas->width &&
                uint64_t(m_previousRect.top) + m_saved->height <= m_canvas->height)
                for (uint32_t y = 0; y < m_saved->height; y++)
                    std::memcpy(m_canvas->row(m_previousRect.top + y) + m_previousRect.left, m_saved->row(y),
                                size_t(m_saved->width) * sizeof(uint32_t));
            break;
        default:
            // Reached for None and for disposal codes without a case here. The canvas is left
            // alone, but transparent pixels of the next image will overwrite it with 0.
            m_blend = false;
            break;
        }
    }

    // Before an image that restores what it covers.
    bool saveUnder(const ImageRect& rect, Disposal disposal)
    {
        // An image off the screen is never drawn, so there is nothing under it to restore.
        if (disposal != Disposal::Previous || !rect.fits(*m_canvas)) {
            m_saved.reset();
            return true;
        }
        // dispose() has just put this very copy back, so the canvas under the rectangle still
        // equals it. An animation that redraws one area this way is spared a new copy for each
        // image.
        if (m_saved && m_previousDisposal == Disposal::Previous && rect == m_previousRect)
            return true;
        m_saved.reset();
        // Must happen before draw, or the copy would hold the new image instead of what was under
        // it. False means that the copy could not be made, which ends the decoding.
        return ZKImageBitmapCopyRect(*m_canvas, ZKRectangleMake(rect.left, rect.top, rect.width, rect.height), m_saved);
    }

    // The raster holds rows of rect.width indices without padding, in display order. It may be
    // shorter only when the rectangle does not fit, as nothing is read from it then.
    void draw(const ImageRect& rect, const std::vector<uint8_t>& raster, const ColorMapObject* map,
              int transparentIndex)
    {
        if (!rect.fits(*m_canvas))
            return;
        // With 256 entries any byte is a valid index. Indices past the end of the colour map, and
        // all of them when there is no map, give pixel 0.
        uint32_t colors[256] = {};
        for (int i = 0; map && i < map->ColorCount && i < 256; i++)
            colors[i] = ZKPixelMakeOpaque(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        for (uint32_t y = 0; y < rect.height; y++) {
            const uint8_t* indices = &raster[size_t(y) * rect.width];
            uint32_t* row = m_canvas->row(rect.top + y) + rect.left;
            for (uint32_t x = 0; x < rect.width; x++) {
                // Without transparency the index is NO_TRANSPARENT_COLOR, which is -1 in giflib
                // and so equals no byte.
                if (indices[x] != transparentIndex)
                    row[x] = colors[indices[x]];
                else if (!m_blend)
                    row[x] = 0;
            }
        }
    }

    bool addFrame(uint32_t delay, ZKImageFrameList& frames)
    {
        ZKImageFrame frame;
        // The frame gets a copy, as the canvas goes on changing with the images that follow.
        if (!ZKImageBitmapCopy(m_canvas.get(), frame.image))
            return false;
        ZKImageBitmapCheckTransparency(*frame.image);
        frame.duration = delay * kMillisecondsPerDelay;
        frame.xScale = 1;
        frame.yScale = 1;
        frames.push_back(std::move(frame));
        return true;
    }

    void finishImage(const ImageRect& rect, Disposal disposal)
    {
        // Comes last for an image: until now these fields described the image before it, which
        // dispose and saveUnder needed.
        m_previousRect = rect;
        m_previousDisposal = disposal;
    }

private:
    // Lives through the whole decode and carries the picture from one image to the next.
    ZKImageBitmapPtr m_canvas;
    // What lay under the latest image that asked for Previous; null if there is nothing to put
    // back.
    ZKImageBitmapPtr m_saved;
    Disposal m_previousDisposal = Disposal::None;
    ImageRect m_previousRect;
    bool m_blend = false;
};

class GIFLoader final : public ZKImageLoader {
public:
    using ZKImageLoader::ZKImageLoader;

    ZKImageFormat getFormat() const override { return ZKImageFormat::GIF; }

    // Walks the records without decoding the images.
    bool getFrameCount(uint32_t& count) override
    {
        if (!ensureHeader())
            return false;
        // A count found earlier, here or by loadFrames, is used again, since the stream may
        // already have been read to its end.
        if (m_counted) {
            count = *m_counted;
            return true;
        }
        uint32_t images = 0;
        if (!walk([&](GifFileType* gif) {
                images++;
                // The descriptor alone is not enough: the image data must be passed over too, or
                // the next record could not be found.
                return skipImage(gif);
            }))
            return false;
        m_counted = images;
        count = images;
        // The walk has used up the stream, so a later loadFrames needs a decoder at the beginning
        // again.
        return reopen();
    }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        // Noted before the decoder reads its first bytes, so that reopen() can come back to the
        // start of the file even when that is not the start of the stream.
        m_start = m_stream.tell();
        if (m_start < 0 || !open())
            return false;
        header.width = uint32_t(m_gif->SWidth);
        header.height = uint32_t(m_gif->SHeight);
        // No image has been read at this point, so this is not yet the number of images.
        // getFrameCount is overridden for that reason, and ensureFrames corrects the field after
        // decoding.
        header.frameCount = uint32_t(m_gif->ImageCount);
        return ZKImageClaimIsPlausible(header.width, header.height, ZKImageRemainingBytes(m_stream),
                                       kLeastBytesPerPixel);
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        ZKImageBitmapPtr canvas;
        if (!ZKImageBitmapCreateCleared(m_header.width, m_header.height, canvas))
            return false;
        Compositor compositor(std::move(canvas));
        uint64_t frameBytes = uint64_t(m_header.width) * m_header.height * sizeof(uint32_t);
        bool decoded = walk([&](GifFileType* gif) {
            // Tested before the next frame is made. A 1000 by 1000 screen takes 4,000,000 bytes a
            // frame, so 268 frames pass and a 269th makes the whole load fail.
            if ((frames.size() + 1) * frameBytes > kLargestFrameList)
                return false;
            return composite(gif, compositor, frames);
        });
        // The stream is spent now: later counts come from the frames.
        if (decoded)
            m_counted = uint32_t(frames.size());
        return decoded;
    }

private:
    bool open()
    {
        if (!openLibrary())
            return false;
        int error = 0;
        m_gif.reset(lib().DGifOpen(&m_stream, readInput, &error));
        return m_gif != nullptr;
    }

    bool reopen()
    {
        // Closes the old decoder before the stream moves, then starts a new one, which reads the
        // file header again.
        m_gif.reset();
        // The counting walk leaves the first control block it met in here, as skipImage does not
        // consume it. If it stayed, readExtension would ignore the first image's own block.
        m_control.reset();
        return ZKImageSeekTo(m_stream, m_start) && open();
    }

    // Calls `image` at each image descriptor, which must then read or skip the image's data.
    template <typename Image>
    bool walk(Image image)
    {
        // Ends well only at the terminator record. Data that stop before it fail in
        // DGifGetRecordType, and the whole walk with them.
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        do {
            if (lib().DGifGetRecordType(m_gif.get(), &type) == GIF_ERROR)
                return false;
            if (type == IMAGE_DESC_RECORD_TYPE &&
                (lib().DGifGetImageDesc(m_gif.get()) == GIF_ERROR || !image(m_gif.get())))
                return false;
            if (type == EXTENSION_RECORD_TYPE && !readExtension())
                return false;
        } while (type != TERMINATE_RECORD_TYPE);
        return true;
    }

    // Keeps the first graphics control block before each image.
    bool readExtension()
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (lib().DGifGetExtension(m_gif.get(), &code, &block) == GIF_ERROR)
            return false;
        // The first byte of a block is its length and the contents follow, hence block[0] and
        // block + 1. A block that giflib cannot convert is passed over and does not end the walk.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && !m_control) {
            GraphicsControlBlock control;
            if (lib().DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                m_control = control;
        }
        // All remaining sub-blocks must be read, of unknown extensions too, before the next record
        // can be asked for. A null block marks the end.
        while (block)
            if (lib().DGifGetExtensionNext(m_gif.get(), &block) == GIF_ERROR)
                return false;
        return true;
    }

    static bool skipImage(GifFileType* gif)
    {
        // Fetches the compressed blocks as they are until giflib returns a null one, so nothing is
        // decompressed.
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (lib().DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
            return false;
        while (block)
            if (lib().DGifGetCodeNext(gif, &block) == GIF_ERROR)
                return false;
        return true;
    }

    bool composite(GifFileType* gif, Compositor& compositor, ZKImageFrameList& frames)
    {
        const GifImageDesc& desc = gif->Image;
        // giflib's sizes are signed. A negative one becomes 0, which readRaster and fits treat as
        // an image that is not drawn.
        ImageRect rect{desc.Left, desc.Top, uint32_t(std::max(desc.Width, 0)), uint32_t(std::max(desc.Height, 0))};
        // An image without a control block gets no disposal, no delay and no transparent colour.
        GraphicsControlBlock control =
            m_control.value_or(GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR});
        // A control block holds for one image. Clearing it also lets readExtension accept the
        // block for the next one.
        m_control.reset();
        auto disposal = Disposal(control.DisposalMode);
        compositor.dispose();
        if (!compositor.saveUnder(rect, disposal))
            return false;
        std::vector<uint8_t> raster;
        if (!readRaster(gif, rect, raster))
            return false;
        // The image's own colours take precedence over those of the screen. Both can be missing,
        // which draw allows for.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // An empty raster belongs to a skipped image. It still yields a frame of the canvas as it
        // stands, so the frames match the count of getFrameCount.
        if (!raster.empty())
            compositor.draw(rect, raster, map, control.TransparentColor);
        if (!compositor.addFrame(uint32_t(control.DelayTime), frames))
            return false;
        compositor.finishImage(rect, disposal);
        return true;
    }

    // An image that does not fit on the screen is never drawn, so its data are skipped undecoded.
    bool readRaster(GifFileType* gif, const ImageRect& rect, std::vector<uint8_t>& raster)
    {
        // A negative left can wrap to a small sum, such as -1 with width 1 giving 0, so the
        // separate tests for negative values are needed.
        if (rect.width == 0 || rect.height == 0 || uint64_t(rect.left) + rect.width > m_header.width ||
            uint64_t(rect.top) + rect.height > m_header.height || rect.left < 0 || rect.top < 0)
            return skipImage(gif);
        // The tests above keep this within the screen size, which loadHeader has already checked
        // against the amount of data.
        raster.resize(size_t(rect.width) * rect.height);
        // Lines arrive in file order, and each is decoded straight into the row it belongs to.
        for (uint32_t y : lineOrder(rect.height, gif->Image.Interlace))
            if (lib().DGifGetLine(gif, &raster[size_t(y) * rect.width], int(rect.width)) == GIF_ERROR)
                return false;
        return true;
    }

    DecoderPtr m_gif;
    int64_t m_start = 0;
    std::optional<GraphicsControlBlock> m_control;
    std::optional<uint32_t> m_counted;
};

struct WriteContext {
    ZKIOHandle& stream;
    // Collects the count during writing. The caller's count is set from it only after the file has
    // been closed without an error.
    uint32_t count = 0;
};

int writeOutput(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* context = static_cast<WriteContext*>(gif->UserData);
    // Any result other than the full length tells giflib that the write failed.
    return length >= 0 && ZKImageWrite(context->stream, bytes, size_t(length), context->count) ? length : 0;
}

struct MapFreer {
    void operator()(ColorMapObject* map) const { lib().GifFreeMapObject(map); }
};

bool writeBody(GifFileType* gif, const ZKImageIndexedBitmap& indexed, ColorMapObject* map, int bits)
{
    // The order of the calls is the order in the file: screen with the global colours, then the
    // control block, which applies to the image that follows it, then the image.
    if (lib().EGifPutScreenDesc(gif, int(indexed.width), int(indexed.height), bits, 0, map) == GIF_ERROR)
        return false;
    if (indexed.hasTransparency()) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, int(indexed.transparentIndex)};
        GifByteType extension[kGraphicsControlSize];
        lib().EGifGCBToExtension(&control, extension);
        if (lib().EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, kGraphicsControlSize, extension) == GIF_ERROR)
            return false;
    }
    // The null map means that the image has no colours of its own and uses the global ones. Rows
    // are sent from top to bottom, not interlaced.
    if (lib().EGifPutImageDesc(gif, 0, 0, int(indexed.width), int(indexed.height), false, nullptr) == GIF_ERROR)
        return false;
    for (uint32_t y = 0; y < indexed.height; y++)
        if (lib().EGifPutLine(gif, indexed.row(y), int(indexed.width)) == GIF_ERROR)
            return false;
    return true;
}

} // namespace

ZKImageLoaderPtr ZKGIFImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<GIFLoader>(stream);
}

bool ZKGIFWriteBitmap(const ZKImageBitmap& bitmap, ZKIOHandle& stream, ZKDithering dithering, uint32_t& count)
{
    ZKImageIndexedBitmapPtr indexed;
    return ZKImageBitmapToIndexed(bitmap, dithering, indexed) && ZKGIFWriteIndexed(*indexed, stream, count);
}

bool ZKGIFWriteIndexed(const ZKImageIndexedBitmap& indexed, ZKIOHandle& stream, uint32_t& count)
{
    // giflib takes sizes as int. The library must be open before the first lib() below.
    if (indexed.width > INT32_MAX || indexed.height > INT32_MAX || !openLibrary())
        return false;
    // A colour map needs a power of two as its size: 5 colours give 3 bits and 8 entries, of which
    // the last three are filled with black. An empty palette counts as one colour.
    int bits = lib().GifBitSize(int(std::max<uint32_t>(indexed.colorCount, 1)));
    std::unique_ptr<ColorMapObject, MapFreer> map(lib().GifMakeMapObject(1 << bits, nullptr));
    WriteContext context{stream};
    int error = 0;
    GifFileType* gif = lib().EGifOpen(&context, writeOutput, &error);
    // The encoder record is a plain pointer and has to be closed by hand here, while the map frees
    // itself.
    if (!gif || !map) {
        if (gif)
            lib().EGifCloseFile(gif, &error);
        return false;
    }
    for (int i = 0; i < map->ColorCount; i++) {
        bool used = uint32_t(i) < indexed.colorCount;
        const ZKColor& color = indexed.colors[used ? i : 0];
        // Palette channels have 16 bits and GIF's have 8; the high byte is kept, so 0x80FF becomes
        // 0x80.
        map->Colors[i] = used ? GifColorType{GifByteType(color.red >> 8), GifByteType(color.green >> 8),
                                             GifByteType(color.blue >> 8)}
                              : GifColorType{0, 0, 0};
    }
    if (indexed.hasTransparency()) {
        // Replaces whatever colour the entry had, so it must follow the loop above. The index has
        // to be below 1 << bits. The version is set before writeBody, as the screen descriptor
        // call writes the file's signature.
        map->Colors[indexed.transparentIndex] = {255, 255, 255};
        // Transparency needs the 89a form.
        lib().EGifSetGifVersion(gif, true);
    }
    bool written = writeBody(gif, indexed, map.get(), bits);
    // The close frees the encoder record whether or not it succeeds.
    bool closed = lib().EGifCloseFile(gif, &error) != GIF_ERROR;
    if (!written || !closed)
        return false;
    count = context.count;
    return true;
}
