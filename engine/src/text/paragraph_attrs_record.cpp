// The record of a paragraph's attributes in stack files: presence bits, then the values that are present, in a
// fixed order. Its size comes first, so that a reader skips what it does not know.
#include "text/paragraph_attrs_record.h"

#include "foundation/string.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

#include <bit>

namespace {

// The presence bits of the first flags word; the extension word holds the rest.
enum AttrBit : uint32_t {
    // These values are stored in files, so they must not be renumbered. They fill all 16 bits of
    // the word that writeBody() writes, which leaves no room here for another attribute.
    TextAlign = 1u << 0,
    List = 1u << 1,
    FirstIndent = 1u << 2,
    LeftIndent = 1u << 3,
    RightIndent = 1u << 4,
    SpaceAbove = 1u << 5,
    SpaceBelow = 1u << 6,
    TabStops = 1u << 7,
    BackgroundColor = 1u << 8,
    BorderWidth = 1u << 9,
    ListIndent = 1u << 10,
    HGrid = 1u << 11,
    VGrid = 1u << 12,
    BorderColor = 1u << 13,
    DontWrap = 1u << 14,
    Padding = 1u << 15,
};

// Stored in files too. The word is written only when one of its bits is set, and a reader learns
// of it from the bytes left in the record.
enum ExtensionBit : uint16_t {
    Hidden = 1u << 0,
    Metadata = 1u << 1,
    ListIndex = 1u << 2,
    TabAlignments = 1u << 3,
};

// Attributes whose values sit in the packed word. Writer and reader both test this mask to decide
// whether the word is there, so a change to it changes the format.
constexpr uint32_t kPackedMask = TextAlign | List | HGrid | VGrid | DontWrap;

// The packed word: alignment, list style, depth and three switches.
constexpr uint32_t kAlignMask = 0x3;
constexpr uint32_t kListStyleShift = 2;
constexpr uint32_t kListStyleMask = 0xF;
constexpr uint32_t kListDepthShift = 6;
constexpr uint32_t kListDepthMask = 0xF;
constexpr uint16_t kPackedVGrid = 1u << 10;
constexpr uint16_t kPackedHGrid = 1u << 11;
constexpr uint16_t kPackedDontWrap = 1u << 12;
// Moves the two alignment bits of a ZKTextAlign value down to bits 0 and 1 and back: 0x400 is
// packed as 2, and 2 << 9 gives 0x400 again.
constexpr uint32_t kAlignShift = 9;

uint32_t presence(const ZKParagraphStyle& attrs)
{
    uint32_t flags = 0;
    const auto mark = [&](bool present, AttrBit bit) { flags |= present ? bit : 0; };
    mark(attrs.textAlign.has_value(), TextAlign);
    // Style and depth share this bit, so the depth of a paragraph that is no list is not kept.
    mark(attrs.isList(), List);
    mark(attrs.firstIndent.has_value(), FirstIndent);
    mark(attrs.leftIndent.has_value(), LeftIndent);
    mark(attrs.rightIndent.has_value(), RightIndent);
    mark(attrs.spaceAbove.has_value(), SpaceAbove);
    mark(attrs.spaceBelow.has_value(), SpaceBelow);
    mark(attrs.tabStops.has_value(), TabStops);
    mark(attrs.backgroundColor.has_value(), BackgroundColor);
    mark(attrs.borderWidth.has_value(), BorderWidth);
    mark(attrs.listIndent.has_value(), ListIndent);
    mark(attrs.hGrid.has_value(), HGrid);
    mark(attrs.vGrid.has_value(), VGrid);
    mark(attrs.borderColor.has_value(), BorderColor);
    mark(attrs.dontWrap.has_value(), DontWrap);
    mark(attrs.padding.has_value(), Padding);
    return flags;
}

uint16_t extensions(const ZKParagraphStyle& attrs)
{
    uint16_t flags = 0;
    flags |= attrs.hidden ? Hidden : 0;
    flags |= attrs.metadata ? Metadata : 0;
    flags |= attrs.listIndex ? ListIndex : 0;
    flags |= attrs.tabAlignments ? TabAlignments : 0;
    return flags;
}

// A value that is not set is packed like Left or false; the presence bits tell the two apart. List
// style 2 at depth 3 with vGrid on and Left as 0 gives 2 << 2 | 2 << 6 | 1 << 10, which is 0x488.
uint16_t packed(const ZKParagraphStyle& attrs)
{
    uint32_t word = (static_cast<uint32_t>(attrs.textAlign.value_or(ZKTextAlign::Left)) >> kAlignShift) & kAlignMask;
    word |= static_cast<uint32_t>(attrs.listStyle) << kListStyleShift;
    // Depths 1 to 16 are stored as 0 to 15 to fit four bits. Any other depth would spill into the
    // switches above them.
    word |= static_cast<uint32_t>(attrs.listDepth - 1) << kListDepthShift;
    word |= attrs.vGrid.value_or(false) ? kPackedVGrid : 0;
    word |= attrs.hGrid.value_or(false) ? kPackedHGrid : 0;
    word |= attrs.dontWrap.value_or(false) ? kPackedDontWrap : 0;
    return static_cast<uint16_t>(word);
}

// Writes the values in the order in which readBody() takes them. Nothing in the record names a
// value, so the two functions must change together.
ZKIOStatus writeBody(const ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version)
{
    const uint32_t flags = presence(attrs);
    ZK_IO_TRY(ZKIOWriteUInt16(static_cast<uint16_t>(flags), stream));
    if (flags & kPackedMask)
        ZK_IO_TRY(ZKIOWriteUInt16(packed(attrs), stream));
    if (attrs.borderWidth)
        ZK_IO_TRY(ZKIOWriteUInt8(*attrs.borderWidth, stream));
    // Both indents share one slot, and the list indent wins. With a first indent of 10 and a list
    // indent of 20, the 20 is written and both bits are set.
    if (attrs.firstIndent || attrs.listIndent)
        ZK_IO_TRY(ZKIOWriteInt16(attrs.listIndent.value_or(attrs.firstIndent.value_or(0)), stream));
    for (const std::optional<int16_t>& value :
         {attrs.leftIndent, attrs.rightIndent, attrs.spaceAbove, attrs.spaceBelow})
        if (value)
            ZK_IO_TRY(ZKIOWriteInt16(*value, stream));
    if (attrs.tabStops) {
        ZK_IO_TRY(ZKIOWriteUInt16(static_cast<uint16_t>(attrs.tabStops->size()), stream));
        for (uint16_t stop : *attrs.tabStops)
            ZK_IO_TRY(ZKIOWriteUInt16(stop, stream));
    }
    if (attrs.backgroundColor)
        ZK_IO_TRY(ZKIOWriteUInt32(ZKColorToPixel(*attrs.backgroundColor), stream));
    if (attrs.borderColor)
        ZK_IO_TRY(ZKIOWriteUInt32(ZKColorToPixel(*attrs.borderColor), stream));
    if (attrs.padding)
        ZK_IO_TRY(ZKIOWriteUInt8(*attrs.padding, stream));
    const uint16_t more = extensions(attrs);
    // Without extensions the record ends here, and its size tells the reader so.
    if (more == 0)
        return ZKIOStatus::Normal;
    ZK_IO_TRY(ZKIOWriteUInt16(more, stream));
    if (attrs.metadata)
        ZK_IO_TRY(ZKIOWriteString(attrs.metadata, stream, ZKTextFormOfVersion(version)));
    if (attrs.listIndex)
        ZK_IO_TRY(ZKIOWriteUInt16(*attrs.listIndex, stream));
    if (attrs.tabAlignments) {
        ZK_IO_TRY(ZKIOWriteUInt16(static_cast<uint16_t>(attrs.tabAlignments->size()), stream));
        for (ZKTabAlignment alignment : *attrs.tabAlignments)
            ZK_IO_TRY(ZKIOWriteInt8(static_cast<int8_t>(alignment), stream));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus readIndent(std::optional<int16_t>& value, ZKIOHandle& stream)
{
    int16_t read = 0;
    ZK_IO_TRY(ZKIOReadInt16(read, stream));
    value = read;
    return ZKIOStatus::Normal;
}

// An attribute without its presence bit stays unset, so the paragraph goes on following its host
// instead of getting a value of its own.
void unpack(uint16_t word, uint32_t flags, ZKParagraphStyle& attrs)
{
    if (flags & TextAlign)
        attrs.textAlign = static_cast<ZKTextAlign>((word & kAlignMask) << kAlignShift);
    if (flags & List) {
        const uint32_t style = (word >> kListStyleShift) & kListStyleMask;
        // Styles this reader does not know are read as plain paragraphs.
        if (style <= static_cast<uint32_t>(ZKListStyle::Skip))
            attrs.listStyle = static_cast<ZKListStyle>(style);
        // The depth is taken even when the style was not known.
        attrs.listDepth = static_cast<uint8_t>(((word >> kListDepthShift) & kListDepthMask) + 1);
    }
    if (flags & VGrid)
        attrs.vGrid = (word & kPackedVGrid) != 0;
    if (flags & HGrid)
        attrs.hGrid = (word & kPackedHGrid) != 0;
    if (flags & DontWrap)
        attrs.dontWrap = (word & kPackedDontWrap) != 0;
}

ZKIOStatus readCountedStops(std::vector<uint16_t>& stops, ZKIOHandle& stream)
{
    uint16_t count = 0;
    ZK_IO_TRY(ZKIOReadUInt16(count, stream));
    // Asked before the vector grows, so that a damaged count does not claim memory for stops that
    // are not there. A count of 300 needs 600 bytes.
    if (!ZKIOCanSupply(stream, uint64_t(count) * sizeof(uint16_t)))
        return ZKIOStatus::Error;
    stops.resize(count);
    for (uint16_t& stop : stops)
        ZK_IO_TRY(ZKIOReadUInt16(stop, stream));
    return ZKIOStatus::Normal;
}

ZKIOStatus readColor(std::optional<ZKColor>& color, ZKIOHandle& stream)
{
    uint32_t pixel = 0;
    ZK_IO_TRY(ZKIOReadUInt32(pixel, stream));
    color = ZKColorFromPixel(pixel);
    return ZKIOStatus::Normal;
}

ZKIOStatus readByte(std::optional<uint8_t>& value, ZKIOHandle& stream)
{
    uint8_t read = 0;
    ZK_IO_TRY(ZKIOReadUInt8(read, stream));
    value = read;
    return ZKIOStatus::Normal;
}

// Takes the values in the order of the writer. Bits that are not known here are ignored; their
// values would come last and are passed over by the seek in ZKParagraphAttrsLoad().
ZKIOStatus readExtensions(ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version)
{
    uint16_t more = 0;
    ZK_IO_TRY(ZKIOReadUInt16(more, stream));
    attrs.hidden = (more & Hidden) != 0;
    if (more & Metadata) {
        ZKRef<ZKStringRef> metadata;
        ZK_IO_TRY(ZKIOReadString(metadata.out(), stream, ZKTextFormOfVersion(version)));
        attrs.setMetadata(metadata);
    }
    if (more & ListIndex) {
        uint16_t index = 0;
        ZK_IO_TRY(ZKIOReadUInt16(index, stream));
        attrs.setListIndex(index);
    }
    if (more & TabAlignments) {
        uint16_t count = 0;
        ZK_IO_TRY(ZKIOReadUInt16(count, stream));
        // An alignment takes one byte, so the count is also the number of bytes needed.
        if (!ZKIOCanSupply(stream, count))
            return ZKIOStatus::Error;
        std::vector<ZKTabAlignment> alignments(count);
        for (ZKTabAlignment& alignment : alignments) {
            int8_t value = 0;
            ZK_IO_TRY(ZKIOReadInt8(value, stream));
            // A value out of range, such as -1, becomes Left instead of being dropped, so that the
            // alignments after it keep their places.
            alignment =
                value >= 0 && value <= int8_t(ZKTabAlignment::Justify) ? ZKTabAlignment(value) : ZKTabAlignment::Left;
        }
        attrs.tabAlignments = std::move(alignments);
    }
    return ZKIOStatus::Normal;
}

// `end` is the stream position just after the record. It serves to find the extension word; the
// reads themselves are not held to it.
ZKIOStatus readBody(ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version, int64_t end)
{
    uint16_t flags = 0;
    ZK_IO_TRY(ZKIOReadUInt16(flags, stream));
    uint16_t word = 0;
    if (flags & kPackedMask)
        ZK_IO_TRY(ZKIOReadUInt16(word, stream));
    unpack(word, flags, attrs);
    if (flags & BorderWidth)
        ZK_IO_TRY(readByte(attrs.borderWidth, stream));
    if (flags & (FirstIndent | ListIndent)) {
        std::optional<int16_t> indent;
        ZK_IO_TRY(readIndent(indent, stream));
        // When both bits are set the shared value is the list indent, as the writer chose it, and
        // the first indent stays unset.
        if (flags & ListIndent)
            attrs.listIndent = indent;
        else
            attrs.firstIndent = indent;
    }
    // The order is that of the list in writeBody(), not merely a matter of style: the values are
    // told apart by their place.
    const std::pair<AttrBit, std::optional<int16_t>*> spacing[] = {
        {LeftIndent, &attrs.leftIndent},
        {RightIndent, &attrs.rightIndent},
        {SpaceAbove, &attrs.spaceAbove},
        {SpaceBelow, &attrs.spaceBelow},
    };
    for (const auto& [bit, value] : spacing)
        if (flags & bit)
            ZK_IO_TRY(readIndent(*value, stream));
    if (flags & TabStops) {
        std::vector<uint16_t> stops;
        ZK_IO_TRY(readCountedStops(stops, stream));
        attrs.setTabStops(std::move(stops));
    }
    if (flags & BackgroundColor)
        ZK_IO_TRY(readColor(attrs.backgroundColor, stream));
    if (flags & BorderColor)
        ZK_IO_TRY(readColor(attrs.borderColor, stream));
    if (flags & Padding)
        ZK_IO_TRY(readByte(attrs.padding, stream));
    // Room for a whole word means that extensions follow. A single byte left over is not read as
    // one.
    if (end - ZKServicesTellHandle(stream) >= int64_t(sizeof(uint16_t)))
        ZK_IO_TRY(readExtensions(attrs, stream, version));
    return ZKIOStatus::Normal;
}

} // namespace

ZKIOStatus ZKParagraphAttrsSave(const ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version)
{
    // The size goes before the body but is known only once the body is written, so the body is
    // built in memory first. If that fails, nothing has reached the stream.
    ZKIOHandlePtr body = ZKServicesCreateMemoryHandle();
    ZK_IO_TRY(writeBody(attrs, *body, version));
    std::string bytes;
    ZK_IO_TRY(ZKServicesTakeHandleBuffer(body, bytes));
    ZK_IO_TRY(ZKIOWriteCompactLength(static_cast<uint32_t>(bytes.size()), stream));
    return ZKIOWriteBytes(bytes.data(), bytes.size(), stream);
}

ZKIOStatus ZKParagraphAttrsLoad(ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version)
{
    uint32_t size = 0;
    ZK_IO_TRY(ZKIOReadCompactLength(size, stream));
    if (!ZKIOCanSupply(stream, size))
        return ZKIOStatus::Error;
    // Measured after the size has been read, as the size does not count itself: a body of 12 bytes
    // that begins at 100 ends at 112.
    const int64_t end = ZKServicesTellHandle(stream) + size;
    // Nothing of the earlier attributes survives. After an error the caller may hold a partly
    // filled set.
    attrs = {};
    ZK_IO_TRY(readBody(attrs, stream, version, end));
    // A count inside the body can lead the reads past the record into what follows it; that is an
    // error even if the stream had the bytes.
    if (ZKServicesTellHandle(stream) > end)
        return ZKIOStatus::Error;
    // Goes to the end of the record even when fewer bytes were used, so that the next read starts
    // at the right place after values unknown here.
    return ZKServicesSeekHandleSet(stream, end);
}
