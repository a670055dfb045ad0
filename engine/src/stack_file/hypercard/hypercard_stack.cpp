// The reader of a HyperCard stack file: the blocks of the data fork.
#include "stack_file/hypercard/hypercard_stack.h"

#include "support/byte_order_view.h"
#include "text/text_style.h"

#include <cstdio>

namespace {

// Size and type alone make a valid block. The id lies just past them, so a block of 8 to 11 bytes
// has none.
constexpr size_t kBlockHeaderSize = 8;
constexpr size_t kBlockTypeOffset = 4;
constexpr size_t kBlockIdOffset = 8;
// A block whose type reads so, from a file, is taken as 512 bytes whatever its size says.
constexpr std::string_view kShortBlockType = "\xFF\xFFST";
constexpr uint32_t kShortBlockSize = 512;

constexpr uint32_t kLargestBlockId = 0x7FFFFFFF;

constexpr std::string_view kSkippedTypes[] = {"MAST", "FREE", "PRFT", "PRNT", "PRST"};

// The stack block.
constexpr size_t kLayoutOffset = 108;
constexpr int8_t kNewestLayout = 2;
constexpr size_t kCardHeightOffset = 440;
constexpr size_t kCardWidthOffset = 442;
constexpr size_t kStackScriptOffset = 1536;

// The list block, by layout.
constexpr size_t kPageEntrySizeOffsets[] = {24, 28};

// The font and style tables.
constexpr size_t kTableCountOffset = 18;
constexpr size_t kTableEntriesOffset = 24;
constexpr size_t kStyleEntrySize = 24;
constexpr size_t kStyleNumber = 2;
constexpr size_t kStyleFont = 12;
constexpr size_t kStyleText = 14;
constexpr size_t kStyleSize = 16;

// Cards and backgrounds, by layout.
struct ElementLayout {
    // Index 0 of the tables below is layout 1. The newer layout moves most fields by 4 bytes but
    // the flags by 2, so one common shift would not do.
    size_t bitmapId;
    size_t flags;
    size_t backgroundId; // Cards only.
    size_t partCount;
    size_t contentCount;
    size_t firstPart;
};
constexpr ElementLayout kCardLayouts[] = {{12, 18, 32, 36, 44, 50}, {16, 20, 36, 40, 48, 54}};
constexpr ElementLayout kBackgroundLayouts[] = {{12, 18, 0, 32, 40, 46}, {16, 20, 0, 36, 44, 50}};

// A part.
constexpr size_t kPartId = 2;
constexpr size_t kPartType = 4;
constexpr size_t kPartFirstFlags = 5;
constexpr size_t kPartTop = 6;
constexpr size_t kPartLeft = 8;
constexpr size_t kPartBottom = 10;
constexpr size_t kPartRight = 12;
constexpr size_t kPartSecondFlags = 14;
constexpr size_t kPartStyle = 15;
constexpr size_t kPartTitleWidth = 16;
constexpr size_t kPartIcon = 18;
constexpr size_t kPartAlign = 21;
constexpr size_t kPartFont = 22;
constexpr size_t kPartSize = 24;
constexpr size_t kPartTextStyle = 26;
constexpr size_t kPartLineHeight = 28;
constexpr size_t kPartName = 30;
// One byte lies between the name's zero and the script.
constexpr size_t kPartScriptGap = 1;

// A content's text in the newer layout may start with a block of style runs, marked by the top bit.
constexpr uint16_t kStyleBlockMark = 0x8000;

// Page entries: the card's id, then a flags byte.
constexpr size_t kPageEntriesOffset = 24;
constexpr size_t kPageEntryFlags = 4;
constexpr uint8_t kPageMarked = 0x10;

// HyperCard's text style bits, and the engine's.
constexpr uint16_t kBoldWeightStep = 2;
constexpr uint16_t kHyperCardBold = 0x0100;
constexpr uint16_t kHyperCardItalic = 0x0200;
constexpr uint16_t kHyperCardUnderline = 0x0400;
constexpr uint16_t kHyperCardGroup = 0x8000;
constexpr uint16_t kEngineItalic = 0x0100;
constexpr uint16_t kEngineUnderline = 0x1000;
constexpr uint16_t kEngineLink = 0x4000;

// The pattern must take exactly one unsigned value. A line longer than 63 characters is cut.
std::string hex(const char* pattern, uint32_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

uint32_t typeWord(std::string_view type)
{
    ZKBigEndianView view(type);
    return view.u32(0);
}

// Makes an empty text and an absent one the same to the builder: neither gives a value.
std::optional<std::string> optionalText(std::string_view text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Field text ends at its first zero byte, or runs to the end when there is none. Unlike a script,
// it has just its line ends changed; other Macintosh characters stay as they are.
std::string convertContentText(std::string_view text)
{
    std::string converted(text.substr(0, text.find('\0')));
    std::replace(converted.begin(), converted.end(), '\r', '\n');
    return converted;
}

} // namespace

uint16_t ZKHyperCardMapTextStyle(uint16_t style)
{
    // This test must come first: 0xFFFF has all the style bits set and would otherwise come out as
    // bold, italic, underlined and linked.
    if (style == kZKHyperCardNoTextStyle)
        return kZKTextStylePlain;
    uint16_t mapped = kZKTextStylePlain;
    // Bold is a step of 2 added to the plain weight, not a bit of its own, so it is added while
    // the others are set. For example, 0x0300 gives the plain style plus 2, with 0x0100 set.
    // HyperCard bits not tested here are dropped.
    if (style & kHyperCardBold)
        mapped += kBoldWeightStep;
    if (style & kHyperCardItalic)
        mapped |= kEngineItalic;
    if (style & kHyperCardUnderline)
        mapped |= kEngineUnderline;
    if (style & kHyperCardGroup)
        mapped |= kEngineLink;
    return mapped;
}

// Turns carriage returns into line feeds and four Macintosh characters into ASCII: the signs for
// not equal, less or equal and greater or equal, and the line continuation sign, which becomes a
// backslash. The text can grow, as the three comparison signs take two characters each.
std::string ZKHyperCardConvertScript(std::string_view script)
{
    std::string converted;
    converted.reserve(script.size());
    for (char each : script) {
        // Without the cast, a signed char of 0xAD would be negative and match none of the cases
        // above 0x7F.
        switch (static_cast<unsigned char>(each)) {
        case '\r':
            converted += '\n';
            break;
        case 0xAD:
            converted += "<>";
            break;
        case 0xB2:
            converted += "<=";
            break;
        case 0xB3:
            converted += ">=";
            break;
        case 0xC2:
            converted += '\\';
            break;
        default:
            converted += each;
        }
    }
    return converted;
}

// The data fork decides the result. Damage in the resource fork is only logged, so a stack whose
// icons or sounds are lost still opens.
bool ZKHyperCardStack::read(const ZKHyperCardForks& forks)
{
    if (!readBlocks(forks.data, forks.decodedInMemory))
        return false;
    // Linux files have no resource fork of their own: only a container brings one.
    if (!forks.resources.empty())
        readResourceFork(forks.resources);
    return true;
}

// Goes from block to block by their sizes until TAIL, whose own size is not checked. Data that
// ends without a TAIL block fails, as does the first block that cannot be read; records gathered
// before that stay in the object.
bool ZKHyperCardStack::readBlocks(std::string_view data, bool decodedInMemory)
{
    size_t offset = 0;
    for (;;) {
        // The offset never passes the end, since a block's size is checked against what is left.
        // Exactly at the end the view is empty, and the header read fails.
        ZKBigEndianView header(data.substr(std::min(offset, data.size())));
        uint32_t size = header.u32(0);
        std::string_view type = header.bytes(kBlockTypeOffset, 4);
        if (header.failed())
            return false;
        if (type == "TAIL")
            return true;
        if (!decodedInMemory && type == kShortBlockType)
            size = kShortBlockSize;
        // A size below 8 is refused because a size of 0 would keep the loop at the same block for
        // ever.
        if (size < kBlockHeaderSize || size > data.size() - offset)
            return false;
        std::string_view block = data.substr(offset, size);
        if (!readBlock(type, block, decodedInMemory))
            return false;
        offset += size;
    }
}

// List, card, background and bitmap blocks are read by m_layout, which the stack block sets, so
// that block has to come before them for its layout to apply.
bool ZKHyperCardStack::readBlock(std::string_view type, std::string_view block, bool decodedInMemory)
{
    // Blocks without an id of their own, as the stack block, hold -1 there; the counter takes ids that objects can
    // have.
    if (block.size() >= kBlockIdOffset + 4) {
        uint32_t id = ZKBigEndianView(block).u32(kBlockIdOffset);
        if (id <= kLargestBlockId)
            raiseIdCounter(id);
    }
    if (type == "STAK")
        return readStackBlock(block);
    if (type == "LIST")
        return readListBlock(block);
    if (type == "PAGE") {
        // The page is kept as raw bytes, because the size of its entries stands in the list block.
        // cardOrder takes it apart later, so the two kinds of block may come in either order.
        m_pages.emplace_back(block);
        return true;
    }
    if (type == "FTBL")
        return readFontTable(block);
    if (type == "STBL")
        return readStyleTable(block);
    if (type == "CARD" || type == "BKGD")
        return readElement(block, type == "CARD");
    if (type == "BMAP")
        return readBitmap(block);
    if (std::find(std::begin(kSkippedTypes), std::end(kSkippedTypes), type) != std::end(kSkippedTypes))
        return true;
    // An unknown type in a file is logged and stepped over by its size, while in data decoded in
    // memory it ends the reading. The type is logged as a number, since its bytes may not be
    // printable.
    addLog(hex("Error: unknown section type -> %x", typeWord(type)));
    return !decodedInMemory;
}

bool ZKHyperCardStack::readStackBlock(std::string_view block)
{
    ZKBigEndianView view(block);
    int8_t layout = view.s8(kLayoutOffset);
    if (view.failed() || layout > kNewestLayout)
        return false;
    // Layout numbers below 2, negative ones included, are read as layout 1; anything above 2 has
    // been refused. m_layout is thus 1 or 2 here, which the tables indexed with m_layout - 1
    // depend on.
    m_layout = layout == kNewestLayout ? 2 : 1;
    if (m_layout == 2) {
        uint16_t height = view.u16(kCardHeightOffset);
        uint16_t width = view.u16(kCardWidthOffset);
        // If either side is zero, the rectangle the object already has is kept.
        if (width != 0 && height != 0)
            m_rect = ZKRectangleMake(0, 0, width, height);
    }
    size_t next;
    m_script = optionalText(view.text(kStackScriptOffset, next));
    if (m_script)
        m_script = ZKHyperCardConvertScript(*m_script);
    return !view.failed();
}

bool ZKHyperCardStack::readListBlock(std::string_view block)
{
    ZKBigEndianView view(block);
    m_pageEntrySize = view.u16(kPageEntrySizeOffsets[m_layout - 1]);
    return !view.failed();
}

bool ZKHyperCardStack::readFontTable(std::string_view block)
{
    ZKBigEndianView view(block);
    uint32_t count = view.u16(kTableCountOffset);
    size_t offset = kTableEntriesOffset;
    for (uint32_t index = 0; index < count && !view.failed(); ++index) {
        ZKHyperCardFont font;
        font.id = view.s16(offset);
        size_t next;
        font.name = view.text(offset + 2, next);
        m_fonts.push_back(std::move(font));
        // Entries start at even offsets. With an entry at 24, the name Geneva fills 26 to 31 and
        // its zero is at 32, so next is 33 and the following entry starts at 34. After Chicago
        // next is already 34 and stays so.
        offset = (next + 1) & ~size_t(1);
    }
    return !view.failed();
}

bool ZKHyperCardStack::readStyleTable(std::string_view block)
{
    ZKBigEndianView view(block);
    uint32_t count = view.u16(kTableCountOffset);
    // The whole table is checked at once, so the reads in the loop stay within the block and need
    // no test of their own.
    if (!view.has(kTableEntriesOffset, size_t(count) * kStyleEntrySize))
        return false;
    for (uint32_t index = 0; index < count; ++index) {
        size_t entry = kTableEntriesOffset + size_t(index) * kStyleEntrySize;
        m_styles.push_back({view.u16(entry + kStyleNumber), view.s16(entry + kStyleFont), view.s16(entry + kStyleSize),
                            ZKHyperCardMapTextStyle(view.u16(entry + kStyleText))});
    }
    return true;
}

// Parts, contents, name and script follow one another with no offsets stored for them. Each step
// moves offset or next on for the one after it, so their order cannot change. The element joins
// the stack only when all of it has been read.
bool ZKHyperCardStack::readElement(std::string_view block, bool isCard)
{
    const ElementLayout& layout = (isCard ? kCardLayouts : kBackgroundLayouts)[m_layout - 1];
    ZKBigEndianView view(block);
    ZKHyperCardElement element;
    element.id = view.u32(kBlockIdOffset);
    element.bitmapId = view.u32(layout.bitmapId);
    element.flags = view.u8(layout.flags);
    if (isCard)
        element.backgroundId = view.u32(layout.backgroundId);
    uint32_t partCount = view.u16(layout.partCount);
    uint32_t contentCount = view.u16(layout.contentCount);
    size_t offset = layout.firstPart;
    if (view.failed() || !readParts(view, offset, partCount, element, isCard) ||
        !readContents(view, offset, contentCount, element, isCard))
        return false;
    size_t next;
    element.name = optionalText(view.text(offset, next));
    std::string_view script = view.text(next, next);
    if (!script.empty())
        element.script = ZKHyperCardConvertScript(script);
    if (view.failed())
        return false;
    (isCard ? m_cards : m_backgrounds).push_back(std::move(element));
    return true;
}

bool ZKHyperCardStack::readParts(ZKBigEndianView& view, size_t& offset, uint32_t count, ZKHyperCardElement& element,
                                 bool isCard)
{
    for (uint32_t index = 0; index < count; ++index) {
        uint16_t size = view.u16(offset);
        std::string_view bytes = view.bytes(offset, size);
        // A part must be longer than its 30 fixed bytes, so that there is room for at least the
        // zero that ends the name. This also keeps a size of 0 from reading the same place again.
        if (view.failed() || size <= kPartName)
            return false;
        auto type = static_cast<ZKHyperCardPartType>(view.u8(offset + kPartType));
        // A part of an unknown type still counts towards the part count, and its size still moves
        // the offset, so the parts after it are found.
        if (type != ZKHyperCardPartType::Button && type != ZKHyperCardPartType::Field) {
            addLog(hex(isCard ? "Error: Unknown object type %x" : "Error: bad object type %x", uint8_t(type)));
        } else {
            ZKHyperCardPart& part = element.parts.emplace_back();
            part.type = type;
            if (!readPart(bytes, part))
                return false;
        }
        offset += size;
    }
    return true;
}

bool ZKHyperCardStack::readPart(std::string_view bytes, ZKHyperCardPart& part)
{
    // The view covers this part alone, so offsets count from its first byte, and a name or script
    // without its zero cannot run on into the next part.
    ZKBigEndianView view(bytes);
    part.id = view.u16(kPartId);
    int32_t top = view.s16(kPartTop);
    int32_t left = view.s16(kPartLeft);
    int32_t bottom = view.s16(kPartBottom);
    int32_t right = view.s16(kPartRight);
    // The right and bottom edges count as inside the part: left 10 and right 109 give a width of
    // 100. Edges in the wrong order give 0 instead of a negative size. The sums are done in 32
    // bits, as a 16-bit difference could overflow.
    part.rect = ZKRectangleMake(left, top, std::max(0, right - left + 1), std::max(0, bottom - top + 1));
    // First flags of 0x80 and second flags of 0x05 give 0x8005.
    part.flags = uint16_t(view.u8(kPartFirstFlags) << 8 | view.u8(kPartSecondFlags));
    part.style = view.u8(kPartStyle);
    part.titleWidth = view.s16(kPartTitleWidth);
    part.iconId = view.s16(kPartIcon);
    part.textAlign = view.u8(kPartAlign);
    part.textFontId = view.s16(kPartFont);
    part.textSize = view.s16(kPartSize);
    part.rawTextStyle = view.u16(kPartTextStyle);
    part.textStyle = ZKHyperCardMapTextStyle(part.rawTextStyle);
    part.lineHeight = view.s16(kPartLineHeight);
    size_t next;
    part.name = optionalText(view.text(kPartName, next));
    // A part that ends with its name has no script.
    if (next + kPartScriptGap < bytes.size()) {
        std::string_view script = view.text(next + kPartScriptGap, next);
        if (!script.empty())
            part.script = ZKHyperCardConvertScript(script);
    }
    return !view.failed();
}

bool ZKHyperCardStack::readContents(ZKBigEndianView& view, size_t& offset, uint32_t count, ZKHyperCardElement& element,
                                    bool isCard)
{
    for (uint32_t index = 0; index < count && !view.failed(); ++index) {
        ZKHyperCardContent content;
        // The sign tells whose part the content belongs to: negative for a part of the card,
        // otherwise one of the background. A stored 0xFFFD is -3, so it means card part 3.
        // Negating in 32 bits lets even -32768 come out right.
        auto storedId = static_cast<int16_t>(view.u16(offset));
        content.ofCardPart = storedId < 0;
        content.partId = uint16_t(storedId < 0 ? -int32_t(storedId) : storedId);
        content.cardId = isCard ? element.id : 0;
        // In layout 1 the text follows the id directly and ends with a zero, and the next content
        // starts right after that, without padding.
        if (m_layout == 1) {
            size_t next;
            content.text = convertContentText(view.text(offset + 2, next));
            offset = next;
        } else {
            uint16_t length = view.u16(offset + 2);
            std::string_view bytes = view.bytes(offset + 4, length);
            ZKBigEndianView text(bytes);
            size_t textStart = 1;
            if (!bytes.empty() && (text.u8(0) & 0x80)) {
                // The first word less the mark is the length of the style block, this word
                // included, and so also where the text starts. 0x800A gives 10: two pairs, at 2
                // and 6, then the text from byte 10. Without a mark a single byte comes before the
                // text.
                textStart = text.u16(0) - kStyleBlockMark;
                if (textStart < 2 || textStart > bytes.size())
                    return false;
                for (size_t word = 2; word + 4 <= textStart; word += 4) {
                    content.styleRuns.push_back(text.u16(word));
                    content.styleRuns.push_back(text.u16(word + 2));
                }
            }
            if (!bytes.empty())
                content.text = convertContentText(bytes.substr(std::min(textStart, bytes.size())));
            // The stored length leaves out the id and the length word, and contents are padded to
            // an even size. A length of 5 makes 9 bytes and moves on by 10; a length of 6 moves on
            // by 10 as well.
            offset += (4 + size_t(length) + 1) & ~size_t(1);
        }
        element.contents.push_back(std::move(content));
    }
    return !view.failed();
}

bool ZKHyperCardStack::readBitmap(std::string_view block)
{
    ZKHyperCardBitmap bitmap;
    auto log = [this](const std::string& line) { addLog(line); };
    // m_patterns belongs to the stack, so the bitmap blocks share it as they are read in turn. A
    // false result here ends the reading of the whole stack.
    if (!bitmap.readBitmapBlock(block, m_layout, m_patterns, log))
        return false;
    m_bitmaps.push_back(std::move(bitmap));
    return true;
}

// Gives the cards in the order of the pages as they were read, and within a page in the order of
// its entries. Call it after read has succeeded, as it needs both the pages and the entry size.
std::vector<ZKHyperCardPageEntry> ZKHyperCardStack::cardOrder() const
{
    std::vector<ZKHyperCardPageEntry> order;
    // An entry must hold at least the card's id and its flags byte.
    if (m_pageEntrySize <= kPageEntryFlags)
        return order;
    for (const std::string& page : m_pages) {
        ZKBigEndianView view(page);
        // This steps by the stored entry size, which may be larger than the 5 bytes used, and
        // leaves out an entry that the page cuts short. With entries of 8 bytes, a page of 48
        // gives those at 24, 32 and 40. The test above has ruled out a step of 0.
        for (size_t entry = kPageEntriesOffset; entry + m_pageEntrySize <= page.size(); entry += m_pageEntrySize) {
            uint32_t cardId = view.u32(entry);
            // A card id of 0 ends the entries in use on this page; the next page is still read.
            if (cardId == 0)
                break;
            order.push_back({cardId, (view.u8(entry + kPageEntryFlags) & kPageMarked) != 0});
        }
    }
    return order;
}
