// The paragraph record of stack files: the tag, the text, the attributes, then one record for each block.
//
// Block ranges are stored in 16 bits. A block too long for that is written as several records of the same style, and
// the reader takes each start from the sum of the lengths before it, so that long paragraphs survive.
#include "foundation/string.h"
#include "object/logical_font_table.h"
#include "support/legacy_translation.h"
#include "support/stack_io.h"
#include "system/io_handle.h"
#include "text/layout/paragraph_layout.h"
#include "text/paragraph_attrs_record.h"
#include "text/paragraph_list.h"

#include <algorithm>

namespace {

enum BlockBit : uint32_t {
    FontIndex = 1u << 3,
    ForeColor = 1u << 14,
    Metadata = 1u << 15,
    TextShift = 1u << 16,
    BackColor = 1u << 17,
    ForeColorName = 1u << 18,
    SharesLine = 1u << 19,
    BackColorName = 1u << 20,
    LinkText = 1u << 21,
    ImageSource = 1u << 22,
    Flagged = 1u << 23,
    TextFont = 1u << 24,
    TextSize = 1u << 25,
    TextStyle = 1u << 26,
    WideText = 1u << 29,
};

constexpr uint32_t kFontBits = TextFont | TextSize | TextStyle;
constexpr uint32_t kLargestStoredRange = UINT16_MAX - 1;
constexpr uint32_t kLargestLegacyText = UINT16_MAX - 1;
constexpr uint32_t kVersionWithoutColorNames = 2000;

struct BlockRecord {
    ZKCharacterStyle style;
    uint32_t start = 0;
    uint32_t length = 0;
    // Files before Unicode mark a block laid out in a line of several segments; nothing reads the mark back.
    bool sharesLine = false;
};

bool isNative(ZKStringRef text)
{
    return ZKStringIsNative(text) || ZKStringCanBeNative(text);
}

uint32_t blockFlags(const ZKCharacterStyle& style, bool withMetadata, bool wide)
{
    uint32_t flags = 0;
    flags |= style.foreColor ? ForeColor : 0;
    flags |= style.backColor ? BackColor : 0;
    flags |= style.textShift ? TextShift : 0;
    flags |= style.linkText ? LinkText : 0;
    flags |= style.imageSource ? ImageSource : 0;
    flags |= style.metadata && withMetadata ? Metadata : 0;
    flags |= style.textFont ? TextFont : 0;
    flags |= style.textSize ? TextSize : 0;
    flags |= style.textStyle ? TextStyle : 0;
    flags |= wide ? WideText : 0;
    // With a font index, the font bits say which of its values the block does not set.
    if (flags & (kFontBits | WideText))
        flags = (flags | FontIndex) ^ kFontBits;
    return flags;
}

ZKIOStatus writeBlockAttrs(const ZKCharacterStyle& style, uint32_t flags, const ZKTextFont& fieldFont,
                           ZKIOHandle& stream, uint32_t version)
{
    const ZKTextForm form = ZKTextFormOfVersion(version);
    ZK_IO_TRY(ZKIOWriteUInt32(flags, stream));
    if (flags & FontIndex) {
        const ZKTextFont font = style.getFontAttributes(fieldFont);
        ZK_IO_TRY(ZKIOWriteUInt16(
            ZKLogicalFontTableLookup(font.name, font.style, font.size, ZKFontTextEncoding::Unicode), stream));
    }
    if (flags & ForeColor)
        ZK_IO_TRY(ZKIOWriteColor(*style.foreColor, stream));
    if (flags & BackColor)
        ZK_IO_TRY(ZKIOWriteColor(*style.backColor, stream));
    if (flags & TextShift)
        ZK_IO_TRY(ZKIOWriteInt16(*style.textShift, stream));
    if (flags & LinkText)
        ZK_IO_TRY(ZKIOWriteString(style.linkText, stream, form));
    if (flags & ImageSource)
        ZK_IO_TRY(ZKIOWriteString(style.imageSource, stream, form));
    if (flags & Metadata)
        ZK_IO_TRY(ZKIOWriteString(style.metadata, stream, form));
    return ZKIOStatus::Normal;
}

ZKIOStatus writeBlock(const BlockRecord& block, bool wide, const ZKTextFont& font, ZKIOHandle& stream, uint32_t version)
{
    const bool extended = version >= kZKFileVersionUTF8Labels && block.style.metadata;
    const uint32_t flags = blockFlags(block.style, extended, wide) | (block.sharesLine ? SharesLine : 0);
    ZK_IO_TRY(ZKIOWriteUInt8(static_cast<uint8_t>(extended ? ZKRecordTag::ExtendedBlock : ZKRecordTag::Block), stream));
    if (extended) {
        ZKIOHandlePtr body = ZKServicesCreateMemoryHandle();
        ZK_IO_TRY(writeBlockAttrs(block.style, flags, font, *body, version));
        std::string bytes;
        ZK_IO_TRY(ZKServicesTakeHandleBuffer(body, bytes));
        ZK_IO_TRY(ZKIOWriteCompactLength(static_cast<uint32_t>(bytes.size()), stream));
        ZK_IO_TRY(ZKIOWriteBytes(bytes.data(), bytes.size(), stream));
    } else {
        ZK_IO_TRY(writeBlockAttrs(block.style, flags, font, stream, version));
    }
    const uint32_t width = wide ? 2 : 1;
    // A start beyond 16 bits is written cut to 16 bits, and readers ignore it: they take each start from the lengths
    // before it.
    ZK_IO_TRY(ZKIOWriteUInt16(static_cast<uint16_t>(block.start * width), stream));
    return ZKIOWriteUInt16(static_cast<uint16_t>(block.length * width), stream);
}

ZKIOStatus readLegacyFont(ZKIOHandle& stream)
{
    std::string name;
    uint16_t size = 0;
    uint16_t style = 0;
    ZK_IO_TRY(ZKIOReadCStringNoLength(name, stream));
    ZK_IO_TRY(ZKIOReadUInt16(size, stream));
    return ZKIOReadUInt16(style, stream);
}

ZKIOStatus readFontIndex(ZKCharacterStyle& style, uint32_t flags, ZKIOHandle& stream, uint32_t version)
{
    if (version < kZKFileVersionFontTable)
        return readLegacyFont(stream);
    uint16_t index = 0;
    ZK_IO_TRY(ZKIOReadUInt16(index, stream));
    const ZKLogicalFont entry = ZKLogicalFontTableGetEntry(index);
    // A stored 0 means that the block sets the value itself.
    if (!(flags & TextFont) && entry.name)
        style.textFont = entry.name;
    if (!(flags & TextSize) && entry.size)
        style.textSize = entry.size;
    if (!(flags & TextStyle) && entry.style)
        style.textStyle = entry.style;
    return ZKIOStatus::Normal;
}

ZKIOStatus readColor(std::optional<ZKColor>& color, bool withName, ZKIOHandle& stream)
{
    ZKColor read;
    ZK_IO_TRY(ZKIOReadColor(read, stream));
    color = read;
    std::string name;
    return withName ? ZKIOReadCStringNoLength(name, stream) : ZKIOStatus::Normal;
}

ZKIOStatus readString(ZKRef<ZKStringRef>& text, ZKIOHandle& stream, uint32_t version)
{
    ZKRef<ZKStringRef> read;
    ZK_IO_TRY(ZKIOReadString(read.out(), stream, ZKTextFormOfVersion(version)));
    text = ZKInternAttributeText(read);
    return ZKIOStatus::Normal;
}

ZKIOStatus readBlockAttrs(BlockRecord& block, uint32_t& flags, bool extended, ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKIOReadUInt32(flags, stream));
    if (!extended)
        flags &= ~Metadata;
    ZKCharacterStyle& style = block.style;
    if (flags & FontIndex)
        ZK_IO_TRY(readFontIndex(style, flags, stream, version));
    if (flags & ForeColor)
        ZK_IO_TRY(readColor(style.foreColor, flags & ForeColorName, stream));
    if (flags & BackColor)
        ZK_IO_TRY(readColor(style.backColor, version < kVersionWithoutColorNames || (flags & BackColorName), stream));
    if (flags & TextShift) {
        int16_t shift = 0;
        ZK_IO_TRY(ZKIOReadInt16(shift, stream));
        style.setTextShift(shift);
    }
    if (flags & LinkText)
        ZK_IO_TRY(readString(style.linkText, stream, version));
    if (flags & ImageSource)
        ZK_IO_TRY(readString(style.imageSource, stream, version));
    if (flags & Metadata)
        ZK_IO_TRY(readString(style.metadata, stream, version));
    return ZKIOStatus::Normal;
}

ZKIOStatus readBlock(BlockRecord& block, bool& wide, bool extended, ZKIOHandle& stream, uint32_t version)
{
    int64_t end = 0;
    if (extended) {
        uint32_t size = 0;
        ZK_IO_TRY(ZKIOReadCompactLength(size, stream));
        if (!ZKIOCanSupply(stream, size))
            return ZKIOStatus::Error;
        end = ZKServicesTellHandle(stream) + size;
    }
    uint32_t flags = 0;
    ZK_IO_TRY(readBlockAttrs(block, flags, extended, stream, version));
    if (extended)
        ZK_IO_TRY(ZKServicesSeekHandleSet(stream, end));
    wide = (flags & WideText) != 0;
    uint16_t start = 0;
    uint16_t length = 0;
    ZK_IO_TRY(ZKIOReadUInt16(start, stream));
    ZK_IO_TRY(ZKIOReadUInt16(length, stream));
    block.start = start;
    block.length = length;
    return ZKIOStatus::Normal;
}

// The next tag, or none when the next record is not a block; the byte read is put back then.
ZKIOStatus readBlockTag(ZKIOHandle& stream, std::optional<ZKRecordTag>& tag)
{
    uint8_t byte = 0;
    tag.reset();
    if (ZKServicesIsHandleAtEnd(stream))
        return ZKIOStatus::Normal;
    ZK_IO_TRY(ZKIOReadUInt8(byte, stream));
    const auto read = static_cast<ZKRecordTag>(byte);
    if (read == ZKRecordTag::Block || read == ZKRecordTag::ExtendedBlock) {
        tag = read;
        return ZKIOStatus::Normal;
    }
    return ZKIOStatusFromSuccess(stream.putBack(byte) || ZKServicesSeekHandleCurrent(stream, -1) == ZKIOStatus::Normal);
}

// The ranges are laid end to end from 0, cut to the text, and the last reaches its end.
std::vector<ZKBlock> tileBlocks(std::vector<BlockRecord> records, int32_t length)
{
    std::vector<ZKBlock> blocks;
    int32_t start = 0;
    for (BlockRecord& record : records) {
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t(start) + record.length, length));
        ZKBlock block;
        block.setStyle(std::move(record.style));
        block.setRange({start, end});
        blocks.push_back(std::move(block));
        start = end;
    }
    if (blocks.empty())
        blocks.emplace_back();
    blocks.back().setRange({blocks.back().getStart(), length});
    return blocks;
}

// Native characters of a file from the other legacy code page are translated; UTF-16 ones never are.
void appendNativeText(ZKStringRef text, std::string_view bytes)
{
    std::string chars(bytes);
    if (ZKScopedLegacyTranslation::isActive())
        ZKConvertLatin1ToNative(chars.data(), chars.size());
    ZKStringAppendNativeChars(text, reinterpret_cast<const ZKNativeChar*>(chars.data()),
                              static_cast<uint32_t>(chars.size()));
}

// Appends the characters of a block of the form before Unicode files, and gives the record their count.
bool appendLegacyText(ZKStringRef text, std::string_view bytes, BlockRecord& record, bool wide)
{
    if (record.start > bytes.size())
        return false;
    const std::string_view stored = bytes.substr(record.start, record.length);
    const uint32_t before = ZKStringGetLength(text);
    if (!wide) {
        appendNativeText(text, stored);
    } else {
        for (size_t index = 0; index + 1 < stored.size(); index += 2)
            ZKStringAppendChar(text,
                               static_cast<ZKUniChar>((uint8_t(stored[index]) << 8) | uint8_t(stored[index + 1])));
        if (stored.size() % 2 != 0)
            ZKStringAppendNativeChar(text, static_cast<ZKNativeChar>(stored.back()));
    }
    record.length = ZKStringGetLength(text) - before;
    return true;
}

// For each block, whether it lies in a line of more than one segment; a block is taken where it begins.
std::vector<bool> blocksSharingLines(const ZKParagraphLayout& layout, std::span<const ZKBlock> blocks)
{
    std::vector<bool> shares(blocks.size(), false);
    std::vector<bool> placed(blocks.size(), false);
    for (const ZKLine& line : layout.lines()) {
        for (const ZKSegment& segment : line.segments) {
            for (const ZKBlockRun& run : segment.runs) {
                const size_t index = static_cast<size_t>(run.block - blocks.data());
                if (index >= blocks.size() || placed[index])
                    continue;
                placed[index] = true;
                shares[index] = line.segments.size() > 1;
            }
        }
    }
    return shares;
}

ZKRef<ZKStringRef> mutableCopyOf(ZKStringRef text)
{
    ZKRef<ZKStringRef> copy;
    if (!ZKStringMutableCopy(text ? text : kZKEmptyString, copy.out()))
        return nullptr;
    return copy;
}

} // namespace

ZKIOStatus ZKParagraph::save(ZKIOHandle& stream, uint32_t version, const ZKTextFont& font)
{
    joinBlocks();
    const bool unicode = version >= kZKFileVersionUnicode;
    const bool wide = unicode || !isNative(m_text);
    const bool withAttrs = version >= kZKFileVersionUTF8Labels && hasAttrs();
    if (!unicode && uint64_t(length()) * (wide ? 2 : 1) > kLargestLegacyText)
        return ZKIOStatus::Error;
    ZK_IO_TRY(ZKIOWriteUInt8(static_cast<uint8_t>(withAttrs ? ZKRecordTag::ExtendedParagraph : ZKRecordTag::Paragraph),
                             stream));
    if (unicode)
        ZK_IO_TRY(ZKIOWriteString(m_text, stream, ZKTextForm::UTF8));
    else
        ZK_IO_TRY(ZKIOWriteLegacyString(m_text, stream, ZKLegacyTextOf(wide)));
    if (withAttrs)
        ZK_IO_TRY(ZKParagraphAttrsSave(attrs(), stream, version));
    const uint32_t largest = kLargestStoredRange / (wide ? 2 : 1);
    // Only an open paragraph is laid out: a closed one, as the text of a card that is not shown, has no lines whose
    // segments its blocks could share.
    const std::vector<bool> sharesLine =
        !unicode && m_isOpen ? blocksSharingLines(layout(), m_blocks) : std::vector<bool>(m_blocks.size(), false);
    for (size_t index = 0; index < m_blocks.size(); index++) {
        const ZKBlock& block = m_blocks[index];
        // Empty blocks are written too: they hold the style for typing.
        uint32_t start = static_cast<uint32_t>(block.getStart());
        uint32_t remaining = static_cast<uint32_t>(block.getLength());
        do {
            const uint32_t piece = std::min(remaining, largest);
            ZK_IO_TRY(writeBlock({block.style(), start, piece, sharesLine[index]}, wide, font, stream, version));
            start += piece;
            remaining -= piece;
        } while (remaining > 0);
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKParagraph::load(ZKIOHandle& stream, uint32_t version, bool hasAttrs)
{
    const bool unicode = version >= kZKFileVersionUnicode;
    ZKRef<ZKStringRef> text;
    std::string legacy;
    if (unicode)
        ZK_IO_TRY(ZKIOReadString(text.out(), stream, ZKTextForm::UTF8));
    else
        ZK_IO_TRY(
            ZKIOReadCountedString(legacy, stream, ZKLengthPrefix::Word, ZKStringEnd::Terminated, ZKLatin1Text::Raw));
    ZKParagraphStyle attrs;
    if (hasAttrs)
        ZK_IO_TRY(ZKParagraphAttrsLoad(attrs, stream, version));
    std::vector<BlockRecord> records;
    ZKRef<ZKStringRef> built = unicode ? text : ZKRef<ZKStringRef>();
    if (!unicode && !ZKStringCreateMutable(0, built.out()))
        return ZKIOStatus::Error;
    // Blocks of Unicode text follow one another: one that starts elsewhere, or runs past the text, was damaged.
    uint64_t covered = 0;
    // Older files may give a paragraph only blocks that cover nothing; its bytes are then its text.
    bool blocksHoldText = false;
    for (std::optional<ZKRecordTag> tag; readBlockTag(stream, tag) == ZKIOStatus::Normal && tag;) {
        BlockRecord record;
        bool wide = unicode;
        ZK_IO_TRY(readBlock(record, wide, *tag == ZKRecordTag::ExtendedBlock, stream, version));
        blocksHoldText |= record.start + record.length > 0;
        if (unicode) {
            if (record.start != uint16_t(covered * 2) || (covered += record.length / 2) > ZKStringGetLength(text))
                return ZKIOStatus::Error;
            record.length /= 2;
        } else if (!appendLegacyText(built, legacy, record, wide)) {
            return ZKIOStatus::Error;
        }
        records.push_back(std::move(record));
    }
    // Blocks that cover nothing leave the bytes as they are; only a paragraph without any takes them translated.
    if (!unicode && !blocksHoldText && records.empty())
        appendNativeText(built, legacy);
    else if (!unicode && !blocksHoldText)
        ZKStringAppendNativeChars(built, reinterpret_cast<const ZKNativeChar*>(legacy.data()),
                                  static_cast<uint32_t>(legacy.size()));
    ZKRef<ZKStringRef> content = mutableCopyOf(built);
    if (!content)
        return ZKIOStatus::Error;
    const auto length = static_cast<int32_t>(ZKStringGetLength(content));
    setContent(content, tileBlocks(std::move(records), length));
    setAttrs(std::move(attrs));
    joinBlocks();
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKParagraphList::save(ZKIOHandle& stream, uint32_t version, const ZKTextFont& font) const
{
    for (ZKParagraph& paragraph : *this)
        ZK_IO_TRY(paragraph.save(stream, version, font));
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKParagraphList::load(ZKIOHandle& stream, uint32_t version)
{
    ZKParagraphList loaded;
    while (!ZKServicesIsHandleAtEnd(stream)) {
        uint8_t byte = 0;
        ZK_IO_TRY(ZKIOReadUInt8(byte, stream));
        const auto tag = static_cast<ZKRecordTag>(byte);
        if (tag != ZKRecordTag::Paragraph && tag != ZKRecordTag::ExtendedParagraph) {
            if (!stream.putBack(byte))
                ZK_IO_TRY(ZKServicesSeekHandleCurrent(stream, -1));
            break;
        }
        auto paragraph = std::make_unique<ZKParagraph>();
        ZK_IO_TRY(paragraph->load(stream, version, tag == ZKRecordTag::ExtendedParagraph));
        loaded.append(std::move(paragraph));
    }
    assign(std::move(loaded));
    return ZKIOStatus::Normal;
}
