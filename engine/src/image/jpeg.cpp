// JPEG through libjpeg. Library errors long-jump back into the function that set the jump point, so those functions
// hold nothing with a destructor: what needs releasing is made by their callers.
#include "image/codec_plug_ins.h"
#include "image/color_transform.h"
#include "image/formats.h"
#include "image/image_stream.h"
#include "image/jpeg_library.h"

#include <csetjmp>
#include <jerror.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Turns JPEG streams into bitmaps and bitmaps into JPEG streams, calling libjpeg through a table
// of functions. When reading, loadHeader leaves an open decompressor, the profile and the
// orientation in the loader, and loadFrames goes on from there: it decodes row by row, corrects
// the colours and last turns the picture. Writing runs in one call, in which the outer function
// owns the buffers and compress drives the library. In both directions the library moves bytes
// through callbacks that get from its manager struct back to the struct around it. A failure in a
// callback or in the library jumps to the latest setjmp and comes out as false.
constexpr size_t kBufferSize = 4096;
constexpr unsigned kLongestAdobeMarker = 256;
constexpr unsigned kLongestMarker = 0xFFFF;
constexpr double kCentimetresPerInch = 2.54;
constexpr uint8_t kDotsPerInch = 1;
// Arithmetic coding and progressive runs of empty blocks make a byte stand for many pixels.
constexpr double kLeastBytesPerPixel = 1.0 / 16384;
constexpr long kLargestLibraryMemory = 1L << 30;

const ZKJPEGLibrary* openLibrary()
{
    return ZKCodecLibraryOpen<ZKJPEGLibrary, kZKJPEGLibraryFileName, kZKJPEGLibraryExportName>();
}

// Every way in opens the library before it calls one of these.
const ZKJPEGLibrary& lib()
{
    return *openLibrary();
}

struct ErrorManager {
    // Has to stay the first member: the library knows only this part, and exitWithError casts its
    // address to the whole struct to reach the jump buffer.
    jpeg_error_mgr standard;
    jmp_buf jump;
};

[[noreturn]] void exitWithError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Raises a library error from inside a callback. error_exit is a plain function pointer, so the
// abort is there to keep the promise of not returning; with exitWithError installed it is not
// reached.
[[noreturn]] void fail(j_common_ptr info, int code)
{
    info->err->msg_code = code;
    info->err->error_exit(info);
    std::abort();
}

void installErrors(ErrorManager& errors)
{
    // This call fills in every handler, so our own error_exit must be set after it.
    lib().jpeg_std_error(&errors.standard);
    // Errors end in a jump and are reported by the result alone; warnings keep the library's own output.
    errors.standard.error_exit = exitWithError;
}

struct Source {
    // First for the same reason as in ErrorManager: the callbacks cast info->src to Source.
    jpeg_source_mgr manager;
    ZKIOHandle* stream;
    JOCTET buffer[kBufferSize];
};

void initSource(j_decompress_ptr info)
{
    // An empty buffer makes the library call fillSource for its first byte.
    info->src->bytes_in_buffer = 0;
}

boolean fillSource(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    size_t countRead = 0;
    // A short read is fine, but a read of nothing is an error: a stream that ends while the
    // library still wants bytes fails the load instead of giving a partly filled picture.
    if (!ZKImageReadSome(*source->stream, source->buffer, kBufferSize, countRead) || countRead == 0)
        fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_READ);
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = countRead;
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Takes what it can from the buffer and the rest from the stream. With 100 bytes held and 1000
    // to skip, 100 are dropped here and 900 skipped below; the buffer is then empty, so the next
    // read refills it from the new position.
    size_t held = std::min(size_t(count), source->bytes_in_buffer);
    source->next_input_byte += held;
    source->bytes_in_buffer -= held;
    if (size_t(count) > held && !ZKImageSkip(*reinterpret_cast<Source*>(source)->stream, int64_t(count - held)))
        fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_READ);
}

// Bytes read ahead into the buffer are not given back, so the stream may afterwards stand past the
// end of the picture.
void termSource(j_decompress_ptr) {}

struct Destination {
    jpeg_destination_mgr manager;
    ZKIOHandle* stream;
    uint32_t count;
    JOCTET buffer[kBufferSize];
};

void initDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kBufferSize;
}

boolean emptyDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // libjpeg wants the whole buffer written here, whatever free_in_buffer says at that moment.
    // Resetting the buffer afterwards is the callback's job too, hence the second use of
    // initDestination.
    if (!ZKImageWrite(*destination->stream, destination->buffer, kBufferSize, destination->count))
        fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_WRITE);
    initDestination(info);
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // The last part of the file, usually less than a buffer: with 1000 bytes free, 3096 are
    // written.
    size_t used = kBufferSize - destination->manager.free_in_buffer;
    if (used && !ZKImageWrite(*destination->stream, destination->buffer, used, destination->count))
        fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_WRITE);
}

bool beginsWith(const jpeg_saved_marker_ptr marker, const void* prefix, size_t length)
{
    // The comparison is strict, so a match has at least one byte after the prefix; the length is
    // tested first to keep memcmp inside the marker.
    return marker->data_length > length && std::memcmp(marker->data, prefix, length) == 0;
}

// The ICC profile, split over APP2 markers numbered from 1; none unless every piece is there once.
std::vector<uint8_t> assembleProfile(jpeg_saved_marker_ptr markers)
{
    constexpr char kSignature[] = "ICC_PROFILE";
    // The signature with its closing null takes 12 bytes, then come one byte for the piece's
    // number and one for the number of pieces.
    constexpr size_t kHeaderSize = 14;
    std::vector<const jpeg_marker_struct*> pieces;
    uint32_t count = 0;
    for (jpeg_saved_marker_ptr marker = markers; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 2 || !beginsWith(marker, kSignature, sizeof kSignature) ||
            marker->data_length <= kHeaderSize - 1)
            continue;
        uint32_t sequence = marker->data[12];
        uint32_t total = marker->data[13];
        // All pieces must agree on the total, and numbers run from 1 to it. One bad piece discards
        // the whole profile, since a profile with a wrong part is worse than none.
        if ((count && total != count) || total == 0 || sequence == 0 || sequence > total)
            return {};
        count = total;
        // Only the first piece really sizes the list, as later totals are equal. Pieces are placed
        // by number, so markers that arrive as 2 of 2 and 1 of 2 are still joined in the right
        // order.
        pieces.resize(count);
        if (pieces[sequence - 1])
            return {};
        pieces[sequence - 1] = marker;
    }
    std::vector<uint8_t> profile;
    for (const jpeg_marker_struct* piece : pieces) {
        if (!piece)
            return {};
        profile.insert(profile.end(), piece->data + kHeaderSize, piece->data + piece->data_length);
    }
    return profile;
}

// The orientation (1 to 8) of the first APP1 marker's Exif block, or 0.
uint16_t exifOrientation(jpeg_saved_marker_ptr markers)
{
    constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    constexpr uint32_t kTIFFStart = sizeof kExif;
    constexpr uint16_t kTIFFMagic = 42;
    constexpr uint16_t kOrientationTag = 0x0112;
    constexpr uint32_t kEntrySize = 12;
    jpeg_saved_marker_ptr marker = markers;
    while (marker && marker->marker != JPEG_APP0 + 1)
        marker = marker->next;
    // Fourteen bytes are the 6 of the prefix and the 8 of the TIFF header, so the byte order mark
    // and the directory offset can be read below.
    if (!marker || marker->data_length <= 13 || std::memcmp(marker->data, kExif, sizeof kExif) != 0)
        return 0;
    const uint8_t* tiff = marker->data + kTIFFStart;
    uint64_t size = marker->data_length - kTIFFStart;
    bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 0;
    // Offsets count from the start of the TIFF header, not of the marker. Neither reader checks
    // bounds; each use has to be covered by a test against size.
    auto read16 = [&](uint64_t at) { return big ? ZKImageBig16(tiff + at) : ZKImageLittle16(tiff + at); };
    auto read32 = [&](uint64_t at) { return big ? ZKImageBig32(tiff + at) : ZKImageLittle32(tiff + at); };
    if (size < 8 || read16(2) != kTIFFMagic)
        return 0;
    // Held in 64 bits so that an offset near the top of the 32-bit range does not wrap in the sums
    // below. A directory at 8 with 2 entries needs 8 + 2 + 24 = 34 bytes.
    uint64_t directory = read32(4);
    if (directory + 2 > size)
        return 0;
    uint32_t entries = read16(directory);
    if (entries == 0 || directory + 2 + uint64_t(entries) * kEntrySize > size)
        return 0;
    for (uint32_t i = 0; i < entries; i++) {
        uint64_t entry = directory + 2 + uint64_t(i) * kEntrySize;
        // An entry is tag, type, count and value, so the value starts at byte 8, and a 16-bit one
        // fills its first two bytes. The number is returned as found; loadHeader and orient treat
        // one outside 1 to 8 as upright.
        if (read16(entry) == kOrientationTag)
            return read16(entry + 8);
    }
    return 0;
}

void mirrorRows(ZKImageBitmap& bitmap)
{
    for (uint32_t y = 0; y < bitmap.height; y++)
        std::reverse(bitmap.row(y), bitmap.row(y) + bitmap.width);
}

void mirrorColumns(ZKImageBitmap& bitmap)
{
    // Stops at half the height, or the rows would be swapped back again; the middle row of an odd
    // height stays where it is.
    for (uint32_t y = 0; y < bitmap.height / 2; y++)
        std::swap_ranges(bitmap.row(y), bitmap.row(y) + bitmap.width, bitmap.row(bitmap.height - 1 - y));
}

bool transpose(ZKImageBitmap& bitmap)
{
    ZKImageBitmapPtr turned;
    if (!ZKImageBitmapCreate(bitmap.height, bitmap.width, turned))
        return false;
    for (uint32_t y = 0; y < bitmap.height; y++)
        for (uint32_t x = 0; x < bitmap.width; x++)
            turned->row(x)[y] = bitmap.row(y)[x];
    // The flags must be copied before the move, which replaces the caller's whole bitmap, its
    // width and height now exchanged.
    turned->hasTransparency = bitmap.hasTransparency;
    turned->hasAlpha = bitmap.hasAlpha;
    bitmap = std::move(*turned);
    return true;
}

// Orientations 2 to 8 are mirrored and turned into place, as a bit set each over the orientations 1 to 8.
bool orient(ZKImageBitmap& bitmap, uint16_t orientation)
{
    // Orientation n is bit n - 1. 198 is 128 + 64 + 4 + 2, for orientations 2, 3, 7 and 8; 108
    // stands for 3, 4, 6 and 7; 240 for 5 to 8.
    constexpr uint32_t kMirrorRows = 198;
    constexpr uint32_t kMirrorColumns = 108;
    constexpr uint32_t kTranspose = 240;
    if (orientation < 1 || orientation > 8)
        return true;
    uint32_t bit = 1u << (orientation - 1);
    // Mirroring has to come before transposing. Orientation 6 flips top to bottom and then
    // transposes, a quarter turn clockwise; in the other order it would turn the opposite way.
    if (kMirrorRows & bit)
        mirrorRows(bitmap);
    if (kMirrorColumns & bit)
        mirrorColumns(bitmap);
    return !(kTranspose & bit) || transpose(bitmap);
}

void convertCMYK(ZKImageBitmap& bitmap)
{
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            uint32_t word = row[x];
            // Cyan is in the low byte and black in the top one, as decode stores them. Inks of 0,
            // 255, 255 and no black give k = 255 and the colour 255, 0, 0; a black of 127 lowers k
            // to 128 and the red to 128.
            uint32_t k = 255 - (word >> 24);
            auto channel = [&](uint32_t shift) { return (255 - (word >> shift & 0xFF)) * k / 255; };
            row[x] = ZKPixelMakeOpaque(channel(0), channel(8), channel(16));
        }
    }
}

class JPEGLoader final : public ZKImageLoader {
public:
    using ZKImageLoader::ZKImageLoader;

    ~JPEGLoader() override
    {
        // The flag also shows that the library was opened, without which lib() has nothing to
        // return.
        if (m_created)
            lib().jpeg_destroy_decompress(&m_info);
    }

    ZKImageFormat getFormat() const override { return ZKImageFormat::JPEG; }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        if (!openLibrary())
            return false;
        m_source = std::make_unique<Source>();
        m_source->manager = {nullptr, 0, initSource, fillSource, skipSource, lib().jpeg_resync_to_restart, termSource};
        m_source->stream = &m_stream;
        if (!readHeader())
            return false;
        noteDensity(header);
        m_profile = assembleProfile(m_info.marker_list);
        m_orientation = exifOrientation(m_info.marker_list);
        bool turned = m_orientation >= 5 && m_orientation <= 8;
        // The header gives the size after turning, while m_info keeps the size as stored, which is
        // the one loadFrames decodes into.
        header.width = turned ? m_info.output_height : m_info.output_width;
        header.height = turned ? m_info.output_width : m_info.output_height;
        header.frameCount = 1;
        return ZKImageClaimIsPlausible(header.width, header.height, ZKImageRemainingBytes(m_stream),
                                       kLeastBytesPerPixel);
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        ZKImageFrame frame;
        if (!ZKImageBitmapCreate(m_info.output_width, m_info.output_height, frame.image))
            return false;
        ZKImageBitmap& bitmap = *frame.image;
        // Four samples a pixel suit CMYK; RGB rows use only the first three quarters.
        std::vector<JSAMPLE> row(size_t(m_info.output_width) * 4);
        if (!decode(bitmap, row.data()))
            return false;
        correctColors(bitmap);
        if (!orient(bitmap, m_orientation))
            return false;
        // The list is changed only once everything has succeeded.
        frames.clear();
        frames.push_back(std::move(frame));
        return true;
    }

private:
    bool readHeader()
    {
        installErrors(m_errors);
        m_info.err = &m_errors.standard;
        if (setjmp(m_errors.jump))
            return false;
        // Creation clears the struct except for the error manager, so err is set before it, and
        // the memory limit and source after it.
        lib().jpeg_CreateDecompress(&m_info, JPEG_LIB_VERSION, sizeof m_info);
        m_created = true;
        // Progressive files hold every coefficient of the picture; past this the library fails rather than grow.
        m_info.mem->max_memory_to_use = kLargestLibraryMemory;
        m_info.src = &m_source->manager;
        // Markers are dropped unless asked for before the header is read. The Adobe one is used by
        // chooseOutput, the other two for orientation and profile.
        lib().jpeg_save_markers(&m_info, JPEG_APP0 + 14, kLongestAdobeMarker);
        lib().jpeg_save_markers(&m_info, JPEG_APP0 + 1, kLongestMarker);
        lib().jpeg_save_markers(&m_info, JPEG_APP0 + 2, kLongestMarker);
        lib().jpeg_read_header(&m_info, TRUE);
        // Works out the output size without starting to decompress, as loadHeader needs it first.
        lib().jpeg_calc_output_dimensions(&m_info);
        chooseOutput();
        return true;
    }

    void chooseOutput()
    {
        if (m_info.jpeg_color_space != JCS_CMYK && m_info.jpeg_color_space != JCS_YCCK) {
            m_info.out_color_space = JCS_RGB;
            return;
        }
        // YCCK is also asked for as CMYK, because libjpeg converts it that far but not to RGB.
        m_info.out_color_space = JCS_CMYK;
        for (jpeg_saved_marker_ptr marker = m_info.marker_list; marker; marker = marker->next)
            if (marker->marker == JPEG_APP0 + 14 && marker->data_length > 11 && beginsWith(marker, "Adobe", 5))
                m_invertedCMYK = true;
    }

    void noteDensity(ZKImageHeader& header) const
    {
        // Unit 0 means that the two densities give only the shape of a pixel, not a resolution.
        if (m_info.density_unit == 0)
            return;
        // The other unit is dots per centimetre: 118 gives 299.72, which rounds to 300.
        double density = m_info.density_unit == kDotsPerInch ? m_info.X_density
                                                             : std::floor(m_info.X_density * kCentimetresPerInch + 0.5);
        header.density = {true, density};
    }

    bool cmyk() const { return m_info.out_color_space == JCS_CMYK; }

    bool decode(ZKImageBitmap& bitmap, JSAMPLE* row)
    {
        // The jump point set in readHeader ended when that function returned, so a new one is
        // needed before the next library call.
        if (setjmp(m_errors.jump))
            return false;
        lib().jpeg_start_decompress(&m_info);
        JSAMPROW rows[1] = {row};
        while (m_info.output_scanline < m_info.output_height) {
            // Must be fetched before the read, which moves output_scanline on.
            uint32_t* target = bitmap.row(m_info.output_scanline);
            lib().jpeg_read_scanlines(&m_info, rows, 1);
            for (uint32_t x = 0; x < m_info.output_width; x++) {
                if (cmyk()) {
                    // Puts the four inks into one word, cyan lowest. Adobe files store them
                    // inverted, and complementing the word turns all four round at once.
                    uint32_t word = ZKImageLittle32(row + size_t(x) * 4);
                    target[x] = m_invertedCMYK ? ~word : word;
                } else {
                    target[x] = ZKPixelMakeOpaque(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
                }
            }
        }
        lib().jpeg_finish_decompress(&m_info);
        return true;
    }

    // An embedded profile converts the colours; without one CMYK is converted plainly.
    void correctColors(ZKImageBitmap& bitmap)
    {
        if (!m_profile.empty()) {
            ZKColorSpaceInfo info{.kind = ZKColorSpaceKind::ICCProfile,
                                  .profile = m_profile.data(),
                                  .profileLength = uint32_t(m_profile.size())};
            ZKColorTransformPtr transform = ZKColorTransformCreate(info);
            // A profile counts only if it is for the kind of colour that was decoded; an RGB
            // profile in a CMYK file is passed over and the plain conversion used.
            if (transform && ZKColorTransformIsCMYK(*transform) == cmyk() && ZKColorTransformApply(*transform, bitmap))
                return;
        }
        if (cmyk())
            convertCMYK(bitmap);
    }

    // Points into m_errors and into the Source, so all three must stay in place for as long as the
    // decompressor exists.
    jpeg_decompress_struct m_info = {};
    ErrorManager m_errors = {};
    std::unique_ptr<Source> m_source;
    std::vector<uint8_t> m_profile;
    uint16_t m_orientation = 0;
    bool m_created = false;
    bool m_invertedCMYK = false;
};

bool compress(jpeg_compress_struct& info, ErrorManager& errors, const ZKImageBitmap& bitmap,
              const ZKImageExportOptions* options, uint32_t quality, Destination& destination, JSAMPLE* row)
{
    installErrors(errors);
    info.err = &errors.standard;
    if (setjmp(errors.jump))
        return false;
    lib().jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof info);
    info.dest = &destination.manager;
    info.image_width = bitmap.width;
    info.image_height = bitmap.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first, and quality and density, which
    // replace defaults, afterwards.
    lib().jpeg_set_defaults(&info);
    // Limited while still unsigned, so that a huge value cannot turn negative in the cast.
    lib().jpeg_set_quality(&info, int(std::min<uint32_t>(quality, 100)), TRUE);
    if (options && options->hasDensity()) {
        // The file has 16 bits for a density. One that comes to 0 here leaves the library's
        // default.
        auto density = uint16_t(int64_t(options->density));
        if (density != 0) {
            info.density_unit = kDotsPerInch;
            info.X_density = density;
            info.Y_density = density;
        }
    }
    lib().jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[1] = {row};
    while (info.next_scanline < info.image_height) {
        const uint32_t* pixels = bitmap.row(info.next_scanline);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            // The casts keep the low 8 bits of each shifted word; alpha is not written.
            row[x * 3] = JSAMPLE(pixels[x] >> kZKPixelRedShift);
            row[x * 3 + 1] = JSAMPLE(pixels[x] >> kZKPixelGreenShift);
            row[x * 3 + 2] = JSAMPLE(pixels[x]);
        }
        lib().jpeg_write_scanlines(&info, rows, 1);
    }
    lib().jpeg_finish_compress(&info);
    return true;
}

} // namespace

ZKImageLoaderPtr ZKJPEGImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<JPEGLoader>(stream);
}

bool ZKJPEGWriteBitmap(const ZKImageBitmap& bitmap, const ZKImageExportOptions* options, uint32_t quality,
                       ZKIOHandle& stream, uint32_t& count)
{
    if (!openLibrary())
        return false;
    auto destination = std::make_unique<Destination>();
    destination->manager = {nullptr, 0, initDestination, emptyDestination, termDestination};
    destination->stream = &stream;
    destination->count = 0;
    std::vector<JSAMPLE> row(size_t(bitmap.width) * 3);
    jpeg_compress_struct info = {};
    ErrorManager errors = {};
    bool compressed = compress(info, errors, bitmap, options, quality, *destination, row.data());
    // Needed after failure as well as success. If creation itself failed, info is still without a
    // memory manager and the call does nothing.
    lib().jpeg_destroy_compress(&info);
    if (!compressed)
        return false;
    count = destination->count;
    return true;
}
