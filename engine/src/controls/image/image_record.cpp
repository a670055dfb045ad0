// The image's record in a stack file: its data after the object's fields, and its part of the extended data.
//
// The object's own colours and patterns travel in the extended section, since the colour table of the common part
// is where old files kept the palette of colour-plane data.
#include "controls/image/image.h"

#include "foundation/string.h"
#include "graphics/blend/ink.h"
#include "image/run_length.h"
#include "object/object_defaults.h"
#include "object/object_stream.h"
#include "support/color.h"
#include "support/global.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The sections of the image's extended data.
constexpr uint32_t kSectionColors = 4;
// Each section is one bit of the tag, so an image with both its own colours and a centre rectangle
// is written with 4 | 8 = 12. The colours come first in the data.
constexpr uint32_t kSectionCenterRect = 8;
// Eight bytes: a signed x and y, then an unsigned width and height.
constexpr uint32_t kCenterRectSize = 4 * sizeof(uint16_t);
// Six bytes for the three components. The name of a colour is measured separately, since its
// length varies.
constexpr uint32_t kColorSize = 3 * sizeof(uint16_t);
constexpr uint32_t kPatternSize = sizeof(uint32_t);
// Colour planes are stored for at most this many palette colours.
constexpr size_t kLargestPlaneCount = 8;
// Files of this version saved 16- and 256-colour palettes that may lack black; the image keeps a mark of it.
constexpr uint32_t kVersionOfPalettesWithoutBlack = 1400;
// Only palettes that fill one of these sizes exactly are looked at; one of 15 or 200 colours is
// not marked.
constexpr std::array<size_t, 2> kFullPaletteSizes = {16, 256};

// The object's own colours and patterns, set aside while the image is saved or loaded.
struct ColorStash {
    // Not the same as a mask that is not zero: save also marks the stash of a run-length image
    // that has no colours, so that the section is still written.
    bool marked = false;
    // Two bits are used for each slot, so sixteen bits are enough for at most eight slots.
    uint16_t mask = 0; // A bit for each colour slot, then one for each pattern slot.
    // Packed in slot order, with no gaps for slots whose bit is clear. With bits 1 and 3 set,
    // colors[0] belongs to slot 1 and colors[1] to slot 3.
    std::vector<ZKNamedColor> colors;
    std::vector<uint32_t> patterns;
};

// Moves the colours and patterns out of the object. The caller has to hand the stash to
// restoreOwnColors, or the object stays without them.
ColorStash takeOwnColors(ZKObject& object)
{
    ColorStash stash;
    for (unsigned slot = 0; slot < kZKColorSlotCount; slot++) {
        if (const ZKNamedColor* color = object.ownColor(ZKColorSlot(slot))) {
            stash.mask |= uint16_t(1u << slot);
            // Copied before the removal below, because the pointer may refer to what removeColor
            // takes away.
            stash.colors.push_back(*color);
            object.removeColor(ZKColorSlot(slot));
        }
        if (std::optional<uint32_t> pattern = object.ownPatternId(ZKColorSlot(slot))) {
            stash.mask |= uint16_t(1u << (kZKColorSlotCount + slot));
            stash.patterns.push_back(*pattern);
            object.removePattern(ZKColorSlot(slot));
        }
    }
    stash.marked = !stash.colors.empty() || !stash.patterns.empty();
    return stash;
}

// Used after loading, to drop whatever the colour table of the common part left on the object
// before the stash is applied.
void clearOwnColors(ZKObject& object)
{
    for (unsigned slot = 0; slot < kZKColorSlotCount; slot++) {
        object.removeColor(ZKColorSlot(slot));
        object.removePattern(ZKColorSlot(slot));
    }
}

// Visits the slots in the same order as takeOwnColors, which is what pairs the packed lists with
// the mask bits. After a load both come from the file and may disagree, so the lists are bounded
// as well: with two colour bits and one colour, the lower slot gets it and the other gets none.
void restoreOwnColors(ZKObject& object, const ColorStash& stash)
{
    size_t color = 0;
    size_t pattern = 0;
    for (unsigned slot = 0; slot < kZKColorSlotCount; slot++) {
        if ((stash.mask & (1u << slot)) != 0 && color < stash.colors.size())
            object.storeColor(ZKColorSlot(slot), stash.colors[color++]);
        if ((stash.mask & (1u << (kZKColorSlotCount + slot))) != 0 && pattern < stash.patterns.size())
            object.storePattern(ZKColorSlot(slot), stash.patterns[pattern++]);
    }
}

// A block is a 32-bit byte count and then the bytes. An empty block is only a count of zero, which
// readBlock turns back into an empty vector.
ZKIOStatus writeBlock(std::span<const uint8_t> bytes, ZKIOHandle& stream)
{
    ZK_IO_TRY(ZKIOWriteUInt32(uint32_t(bytes.size()), stream));
    return bytes.empty() ? ZKIOStatus::Normal : ZKIOWriteBytes(bytes.data(), bytes.size(), stream);
}

// Palette colours are compared by their high bytes.
bool isPaletteWithoutBlack(const std::vector<ZKColor>& palette, uint32_t version)
{
    // The version has to match exactly, and a single colour that equals black in its high bytes is
    // enough to leave the palette unmarked.
    return version == kVersionOfPalettesWithoutBlack &&
           std::ranges::find(kFullPaletteSizes, palette.size()) != kFullPaletteSizes.end() &&
           std::ranges::none_of(palette,
                                [](ZKColor color) { return ZKColorToPixel(color) == ZKColorToPixel(kZKColorBlack); });
}

// The counterpart of writeBlock. It replaces the former contents of bytes; after an error they may
// hold a part of the block, so the caller must go by the status.
ZKIOStatus readBlock(std::vector<uint8_t>& bytes, ZKIOHandle& stream)
{
    uint32_t size = 0;
    ZK_IO_TRY(ZKIOReadUInt32(size, stream));
    // Read in pieces, so that a size that the file cannot hold fails at its end rather than in an allocation.
    constexpr size_t kPiece = 1 << 20;
    bytes.clear();
    while (bytes.size() < size) {
        // A block of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB. The vector grows only after the
        // piece before it has really arrived.
        size_t piece = std::min<size_t>(kPiece, size - bytes.size());
        size_t start = bytes.size();
        bytes.resize(start + piece);
        // Any status but Normal counts as an error here, the end of the file included, since the
        // count promised more bytes.
        if (ZKIOReadBytes(bytes.data() + start, piece, stream) != ZKIOStatus::Normal)
            return ZKIOStatus::Error;
    }
    return ZKIOStatus::Normal;
}

} // namespace

// Helpers of ZKImage::save and ZKImage::load, without state of their own. The saving and loading
// halves must agree on the order of the fields and on the conditions under which each is present,
// because the record itself has no marks between them.
class ZKImageRecord {
public:
    // The run-length record whose palette is written as the colour table of the common part.
    static const ZKCompressedImage* paletteRecord(const ZKImage& image)
    {
        auto* compressed = ZKImageRepAsCompressed(image.m_rep.get());
        // A run-length record without colours counts as having no palette, so saveData writes it
        // as one block or not at all, as the flags say.
        if (!compressed || compressed->record().colors.empty())
            return nullptr;
        return &compressed->record();
    }

    static std::vector<ZKColor> paletteOf(const ZKImage& image)
    {
        const ZKCompressedImage* record = paletteRecord(image);
        if (!record)
            return {};
        // The smaller of the two counts is taken, so the copy stays inside the vector if
        // colorCount is larger than the list.
        size_t count = std::min<size_t>(record->colorCount, record->colors.size());
        return {record->colors.begin(), record->colors.begin() + ptrdiff_t(count)};
    }

    // A 100 by 80 run-length picture shown in a 50 by 40 rectangle needs its size stored. When the
    // two sizes agree it is left out, and loadData takes the size of the rectangle.
    static bool storesContentSize(ZKImage& image)
    {
        uint32_t width = 0;
        uint32_t height = 0;
        return image.m_rep && image.m_rep->getType() == ZKImageRepType::Compressed &&
               image.getRepGeometry(width, height) && (width != image.m_rect.width || height != image.m_rect.height);
    }

    // Exactly what loadData reads back for the flags that the record carries.
    static ZKIOStatus saveData(ZKImage& image, ZKIOHandle& stream, uint32_t version)
    {
        // An image with a file name stores the name and no pixels, even if it has a
        // representation. loadData tests the same flag first and also stops there.
        if (image.hasFlag(ZKImageFlag::HasFileName))
            return ZKIOWriteString(image.m_filename.get(), stream, ZKTextFormOfVersion(version));
        const ZKCompressedImage* palette = paletteRecord(image);
        // Without whole data the record consists of planes. No plane count is written: loadData
        // derives it from the number of palette colours in the common part, so there has to be one
        // plane for each of them.
        if (palette && palette->data.empty()) {
            for (const std::vector<uint8_t>& plane : palette->planes)
                ZK_IO_TRY(writeBlock(plane, stream));
            return writeBlock(palette->mask, stream);
        }
        // The same test as in loadData. Nothing at all is written here, not even an empty block,
        // and the tail follows directly.
        if (!palette && !flagsSayData(image))
            return ZKIOStatus::Normal;
        if (image.hasFlag(ZKImageFlag::HasRepeatCount))
            ZK_IO_TRY(ZKIOWriteInt16(image.m_repeatCount, stream));
        // An image whose flags promise data but which has no representation writes an empty block,
        // so that the reader stays in step.
        ZK_IO_TRY(writeBlock(image.m_rep ? image.m_rep->getData() : std::span<const uint8_t>(), stream));
        auto* compressed = ZKImageRepAsCompressed(image.m_rep.get());
        // The mask block is written for the other kinds too, with a count of zero, because
        // loadData reads one after the data whatever the kind is.
        return writeBlock(compressed ? std::span<const uint8_t>(compressed->record().mask) : std::span<const uint8_t>(),
                          stream);
    }

    // The content size is written here but read back by loadData, which needs it before it hands
    // the record over. loadTail therefore begins with the hot spot.
    static ZKIOStatus saveTail(ZKImage& image, ZKIOHandle& stream)
    {
        if (image.hasFlag(ZKImageFlag::HasContentSize)) {
            uint32_t width = 0;
            uint32_t height = 0;
            if (image.m_rep && image.m_rep->getType() == ZKImageRepType::Compressed)
                image.getRepGeometry(width, height);
            ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(width), stream));
            ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(height), stream));
        }
        ZK_IO_TRY(ZKIOWriteInt16(image.m_xHot, stream));
        ZK_IO_TRY(ZKIOWriteInt16(image.m_yHot, stream));
        if (image.hasFlag(ZKImageFlag::HasAngle))
            ZK_IO_TRY(ZKIOWriteUInt16(image.m_angle, stream));
        return ZKIOStatus::Normal;
    }

    // A no from the flags is not the last word: a palette also means that data follows, so both
    // callers test the palette beside this.
    static bool flagsSayData(const ZKImage& image)
    {
        return image.hasFlag(ZKImageFlag::OneBlock) || image.hasFlag(ZKImageFlag::CompressionBits);
    }

    // Relies on what the common part has already loaded: the flags, the rectangle and the palette
    // in gZKRecords. From these it decides which blocks follow, gathers them in a record and
    // passes that to setCompressedData.
    static ZKIOStatus loadData(ZKImage& image, ZKIOHandle& stream, uint32_t version)
    {
        if (image.hasFlag(ZKImageFlag::HasFileName)) {
            ZKRef<ZKStringRef> name;
            ZK_IO_TRY(ZKIOReadString(name.out(), stream, ZKTextFormOfVersion(version)));
            image.setFilename(name.get());
            return ZKIOStatus::Normal;
        }
        // Taken out of the shared place so that no later image finds it. The clear is needed
        // because a vector that was moved from has no specified contents.
        std::vector<ZKColor> palette = std::move(gZKRecords.imagePalette);
        gZKRecords.imagePalette.clear();
        if (!flagsSayData(image) && palette.empty())
            return ZKIOStatus::Normal;
        auto record = std::make_unique<ZKCompressedImage>();
        record->compression = ZKCompressedImageKind(image.flags() & ZKBits(ZKImageFlag::CompressionBits).mask);
        bool isRLE = record->compression == ZKCompressedImageKind::RLE;
        bool oneBlock = image.hasFlag(ZKImageFlag::OneBlock);
        // A run-length image without OneBlock and with 4 colours is read as four planes; with 16
        // colours it is read as one block with a repeat count if flagged.
        if (isRLE && !oneBlock && palette.size() <= kLargestPlaneCount) {
            record->colorCount = uint32_t(palette.size());
            record->planes.resize(palette.size());
            for (std::vector<uint8_t>& plane : record->planes)
                ZK_IO_TRY(readBlock(plane, stream));
        } else {
            // The value for an image whose record carries no repeat count.
            image.m_repeatCount = -1;
            if (image.hasFlag(ZKImageFlag::HasRepeatCount))
                ZK_IO_TRY(ZKIOReadInt16(image.m_repeatCount, stream));
            ZK_IO_TRY(readBlock(record->data, stream));
            record->colorCount = isRLE && !oneBlock ? uint32_t(palette.size()) : 0;
            // Set before the flags are noted below, so the mark is among those that storeFlags
            // puts back.
            if (isPaletteWithoutBlack(palette, version))
                image.setFlag(ZKImageFlag::NoBlackInPalette, true);
        }
        if (isRLE && !oneBlock) {
            record->colors = palette;
            // One byte for each pixel once the palette has more than eight colours, so 16 and 256
            // colours both give 8. Zero goes with the planes.
            record->depth = record->colorCount > kLargestPlaneCount ? uint32_t(CHAR_BIT) : 0;
        }
        ZK_IO_TRY(readBlock(record->mask, stream));
        // The size of the rectangle holds unless the record has its own, since save leaves out a
        // size that is the same.
        record->width = image.m_rect.width;
        record->height = image.m_rect.height;
        if (image.hasFlag(ZKImageFlag::HasContentSize)) {
            uint16_t width = 0;
            uint16_t height = 0;
            ZK_IO_TRY(ZKIOReadUInt16(width, stream));
            ZK_IO_TRY(ZKIOReadUInt16(height, stream));
            record->width = width;
            record->height = height;
        }
        uint32_t flags = image.flags();
        bool stored = image.setCompressedData(std::move(record));
        // The flags are the file's, whatever the data turns out to be.
        image.storeFlags(flags);
        // Only run-length data that is refused fails the load. With another kind the bytes have
        // been read in full, so the stream is in the right place and the rest of the stack can
        // still be loaded.
        return stored || !isRLE ? ZKIOStatus::Normal : ZKIOStatus::Error;
    }

    // Half blended is the blend ink; any other level travels in the ink itself.
    static ZKInk legacyBlendInk(uint8_t opacity)
    {
        constexpr uint8_t kHalfBlended = 50;
        // An opacity 20 below full gives level 20, stored as kZKLegacyBlendLevelInk | 20.
        // ZKImage::load takes the marker off again and subtracts the level from full opacity.
        auto level = uint8_t(kZKFullOpacity - opacity);
        return level == kHalfBlended ? ZKInk::Blend : ZKInk(kZKLegacyBlendLevelInk | level);
    }

    // The angle is left as it was when the record has none.
    static ZKIOStatus loadTail(ZKImage& image, ZKIOHandle& stream)
    {
        ZK_IO_TRY(ZKIOReadInt16(image.m_xHot, stream));
        ZK_IO_TRY(ZKIOReadInt16(image.m_yHot, stream));
        if (image.hasFlag(ZKImageFlag::HasAngle))
            ZK_IO_TRY(ZKIOReadUInt16(image.m_angle, stream));
        return ZKIOStatus::Normal;
    }
};

namespace {

// Lives only while one image is saved or loaded.
ZK_GLOBAL ColorStash gStash;

} // namespace

// The image is changed for the time of ZKControl::save, which writes the common part: its own
// colours are set aside, and flags and ink may be replaced. Afterwards they are put back before
// the status is looked at, so a failed write leaves the image as it was.
ZKIOStatus ZKImage::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // Has to come first, since the content size, the palette and the data below are derived from
    // the representation.
    compressEdits();
    setFlag(ZKImageFlag::HasContentSize, ZKImageRecord::storesContentSize(*this));
    // A run-length image always carries the section of its own colours, empty or not: the colour table of the common
    // part is where old files kept the palette of colour planes.
    gStash = takeOwnColors(*this);
    gStash.marked = gStash.marked || ZKImageRepAsCompressed(m_rep.get()) != nullptr;
    // Handed over through the shared records, and cleared again once the common part is written.
    gZKRecords.imagePalette = ZKImageRecord::paletteOf(*this);
    // Noted after HasContentSize was set, so that flag survives the restoring and saveTail sees
    // the same value as the file.
    uint32_t flags = m_flags;
    if (hasFlag(ZKImageFlag::HasFileName))
        setFlag(ZKBits(ZKImageFlag::OneBlock, ZKImageFlag::CompressionBits, ZKImageFlag::NoBlackInPalette), false);
    ZKInk ink = m_ink;
    if (version < kZKFileVersionBinaryHeader && m_ink == ZKInk::BlendSrcOver)
        m_ink = ZKImageRecord::legacyBlendInk(m_opacity);
    // Asks for the extended data whenever there is something in it that a loader would not assume
    // by default.
    extended = ZKExtendedDataAlwaysIf(extended, m_resizeQuality != ZKImageResizeQuality::Normal || gStash.marked ||
                                                    m_centerRect.has_value());
    ZKIOStatus status = ZKIOWriteRecordTag(ZKRecordTag::Image, stream);
    if (status == ZKIOStatus::Normal)
        status = ZKControl::save(stream, part, extended, version);
    // saveData runs with the restored flags. This agrees with the file, because HasFileName is
    // still set and is tested before the cleared bits matter.
    m_flags = flags;
    m_ink = ink;
    gZKRecords.imagePalette.clear();
    restoreOwnColors(*this, gStash);
    gStash = {};
    ZK_IO_TRY(status);
    ZK_IO_TRY(ZKImageRecord::saveData(*this, stream, version));
    ZK_IO_TRY(ZKImageRecord::saveTail(*this, stream));
    return saveCustomPropertySets(stream, version);
}

// Writes the quality byte, a tag with the length of the sections, the sections and then the data
// of ZKControl. It reads the colours from gStash, as the object has none of its own while save
// runs.
ZKIOStatus ZKImage::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    ZK_IO_TRY(writer.writeUInt8(uint8_t(m_resizeQuality)));
    uint32_t tag = 0;
    // The length stands before the sections, so it is added up first and must match the bytes
    // written below exactly; loadExtendedData finds the data of ZKControl by it.
    uint32_t length = 0;
    if (gStash.marked) {
        // Count, mask and pattern count, then the colours, their names and the patterns.
        tag |= kSectionColors;
        // Two colours and one pattern take 6 + 2 * 6 + 4 = 22 bytes, plus the measured names. A
        // centre rectangle brings that to 30.
        length += 3 * sizeof(uint16_t) + kColorSize * uint32_t(gStash.colors.size()) +
                  kPatternSize * uint32_t(gStash.patterns.size());
        for (const ZKNamedColor& color : gStash.colors)
            length += ZKObjectWriter::measureString(color.name.get(), form);
    }
    if (m_centerRect) {
        tag |= kSectionCenterRect;
        length += kCenterRectSize;
    }
    // Written even when both are zero, for instance if only the quality differs from normal,
    // because a reader that finds more than the quality byte expects a tag.
    ZK_IO_TRY(writer.writeTag(tag, length));
    if (gStash.marked) {
        ZK_IO_TRY(writer.writeUInt16(uint16_t(gStash.colors.size())));
        ZK_IO_TRY(writer.writeUInt16(gStash.mask));
        for (const ZKNamedColor& color : gStash.colors)
            ZK_IO_TRY(writer.writeColor(color.color));
        for (const ZKNamedColor& color : gStash.colors)
            ZK_IO_TRY(writer.writeStringValue(color.name.get(), form));
        ZK_IO_TRY(writer.writeUInt16(uint16_t(gStash.patterns.size())));
        for (uint32_t pattern : gStash.patterns)
            ZK_IO_TRY(writer.writeUInt32(pattern));
    }
    if (m_centerRect) {
        ZK_IO_TRY(writer.writeInt16(m_centerRect->x));
        ZK_IO_TRY(writer.writeInt16(m_centerRect->y));
        ZK_IO_TRY(writer.writeUInt16(m_centerRect->width));
        ZK_IO_TRY(writer.writeUInt16(m_centerRect->height));
    }
    return ZKControl::saveExtendedData(writer, part, version);
}

// The common part goes first, since it supplies the flags, rectangle and palette that loadData
// works from. The shared state is emptied before and after, on failure too, so nothing passes from
// one image to the next.
ZKIOStatus ZKImage::load(ZKIOHandle& stream, uint32_t version)
{
    m_resizeQuality = ZKImageResizeQuality::Normal;
    gStash = {};
    gZKRecords.imagePalette.clear();
    ZKIOStatus status = ZKControl::load(stream, version);
    if (version < kZKFileVersionBinaryHeader && (uint8_t(m_ink) & kZKLegacyBlendLevelInk) != 0) {
        // The reverse of legacyBlendInk. A level above full opacity is held at full, which gives
        // an opacity of zero instead of wrapping round.
        m_opacity =
            uint8_t(kZKFullOpacity - std::min<uint8_t>(uint8_t(m_ink) & ~kZKLegacyBlendLevelInk, kZKFullOpacity));
        m_ink = ZKInk::BlendSrcOver;
    }
    if (status == ZKIOStatus::Normal)
        status = ZKImageRecord::loadData(*this, stream, version);
    if (status == ZKIOStatus::Normal)
        status = ZKImageRecord::loadTail(*this, stream);
    // Colours that came with the common part are dropped even if no section replaces them, as that
    // table may hold a palette.
    clearOwnColors(*this);
    if (gStash.marked)
        restoreOwnColors(*this, gStash);
    gStash = {};
    gZKRecords.imagePalette.clear();
    ZK_IO_TRY(status);
    return loadCustomPropertySets(stream, version);
}

// length counts the bytes from here to the end of the extended data. None means no data, one means
// just the quality, and with more a tag follows.
ZKIOStatus ZKImage::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length == 0)
        return ZKControl::loadExtendedData(reader, version, 0);
    uint8_t quality = 0;
    ZK_IO_TRY(reader.readUInt8(quality));
    // A quality beyond the known ones is read as normal and does not fail the load.
    m_resizeQuality =
        quality > uint8_t(ZKImageResizeQuality::Best) ? ZKImageResizeQuality::Normal : ZKImageResizeQuality(quality);
    if (length == 1)
        return ZKControl::loadExtendedData(reader, version, 0);
    uint32_t tag = 0, sectionLength = 0, headerSize = 0;
    ZK_IO_TRY(reader.readTag(tag, sectionLength, headerSize));
    // Added in 64 bits: in 32 bits a section length of 0xFFFFFFFF with a header of 4 would wrap to
    // 4 and pass. The check also keeps the subtraction at the end from going below zero.
    if (uint64_t(sectionLength) + headerSize + 1 > length)
        return ZKIOStatus::Error;
    reader.beginSection();
    ZKTextForm form = ZKTextFormOfVersion(version);
    if ((tag & kSectionColors) != 0) {
        gStash.marked = true;
        uint16_t count = 0;
        ZK_IO_TRY(reader.readUInt16(count));
        ZK_IO_TRY(reader.readUInt16(gStash.mask));
        // Checked before the resize, so a count that the data cannot hold allocates nothing: 1000
        // colours need 6000 bytes to remain.
        if (size_t(count) * kColorSize > reader.remaining())
            return ZKIOStatus::Error;
        gStash.colors.resize(count);
        for (ZKNamedColor& color : gStash.colors)
            ZK_IO_TRY(reader.readColor(color.color));
        for (ZKNamedColor& color : gStash.colors) {
            ZKRef<ZKStringRef> name;
            ZK_IO_TRY(reader.readStringValue(name.out(), form));
            // An empty name is left unset, so the colour counts as one without a name.
            if (name && ZKStringGetLength(name.get()) != 0)
                color.name = std::move(name);
        }
        uint16_t patterns = 0;
        ZK_IO_TRY(reader.readUInt16(patterns));
        if (size_t(patterns) * kPatternSize > reader.remaining())
            return ZKIOStatus::Error;
        gStash.patterns.resize(patterns);
        for (uint32_t& pattern : gStash.patterns)
            ZK_IO_TRY(reader.readUInt32(pattern));
    }
    if ((tag & kSectionCenterRect) != 0) {
        // Read into a local first, so a failure half way leaves m_centerRect alone.
        ZKRectangle rect{};
        ZK_IO_TRY(reader.readInt16(rect.x));
        ZK_IO_TRY(reader.readInt16(rect.y));
        ZK_IO_TRY(reader.readUInt16(rect.width));
        ZK_IO_TRY(reader.readUInt16(rect.height));
        m_centerRect = rect;
    }
    // Passes over whatever belongs to tag bits that are not handled here.
    ZK_IO_TRY(reader.skipToSectionEnd(sectionLength));
    // With 60 bytes in total, a header of 4 and sections of 22, ZKControl is given 60 - 1 - 4 - 22
    // = 33.
    return ZKControl::loadExtendedData(reader, version, length - 1 - headerSize - sectionLength);
}
