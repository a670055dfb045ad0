// Stack files and pickles name each font once, in a table; their objects and text blocks refer to it by index.
#include "object/logical_font_table.h"

#include "controls/field/field.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/object.h"
#include "support/global.h"
#include "support/record_tag.h"
#include "support/text_bridge.h"
#include "text/block.h"

#include <map>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace {

// Keeps the low 15 bits of a size, so 0x800C becomes 12. Keys, new entries and loaded entries all
// pass through it; otherwise a lookup could miss a font that is in the table.
constexpr uint16_t kSizeMask = 0x7FFF;

using FontKey = std::tuple<ZKNameRef, uint16_t, uint16_t, bool>;

// An entry's position is the index that the saved data refers to, so entries are only appended and
// never reordered. The map finds that position from the font.
struct FontTable {
    std::vector<ZKLogicalFont> entries;
    std::map<FontKey, size_t> indices;
};
// There is one table for everything. Building or loading replaces it, so indices taken from it
// before then no longer hold.
ZK_GLOBAL FontTable gTable;

FontKey keyOf(ZKNameRef name, uint16_t style, uint16_t size, bool unicode)
{
    return {name, style, size & kSizeMask, unicode};
}

void addFont(const ZKFontAttributes& font, ZKFontTextEncoding encoding)
{
    const bool unicode = encoding == ZKFontTextEncoding::Unicode;
    // The index is the size before the append, which is where the new entry will stand. A font
    // already known is not inserted again and keeps its first index.
    if (gTable.indices.emplace(keyOf(font.name, font.style, font.size, unicode), gTable.entries.size()).second)
        gTable.entries.push_back({ZKRetain(font.name), font.style, uint16_t(font.size & kSizeMask), unicode});
}

class FontCollector final : public ZKObjectVisitor {
public:
    bool onObject(ZKObject& object) override
    {
        if (object.needsFontRecord())
            addFont(object.getFontAttributes(), ZKFontTextEncodingOf(object.hasFontFlag(ZKFontFlag::UnicodeText)));
        return true;
    }

    bool onField(ZKField& field) override
    {
        // Remembered even if the field needs no record of its own, because its blocks start from
        // this font.
        m_textFont = field.getFontAttributes();
        return onObject(field);
    }

    bool onStyledText(ZKObject& text) override
    {
        m_textFont = text.getFontAttributes();
        return true;
    }

    bool onBlock(ZKBlock& block) override
    {
        // The block's own font, size and style are laid over those of the surrounding text, and
        // the combination is what gets recorded.
        ZKFontAttributes font = m_textFont;
        block.getTextFont(font.name);
        block.getTextSize(font.size);
        block.getTextStyle(font.style);
        addFont(font, ZKFontTextEncoding::Unicode);
        return true;
    }

    // A group that many cards show is gone through once: its fields hold the text of every card.
    bool entersChildren(ZKObject& object) override
    {
        return !object.is(ZKObjectType::Group) || m_enteredGroups.insert(&object).second;
    }

    bool mayRunScripts() const override { return false; }

private:
    // The font of the field or styled text whose blocks come next.
    ZKFontAttributes m_textFont;
    std::unordered_set<const ZKObject*> m_enteredGroups;
};

ZKIOStatus loadEntry(ZKLogicalFont& font, ZKIOHandle& stream, uint32_t version)
{
    ZKRef<ZKStringRef> name;
    ZK_IO_TRY(ZKIOReadUInt16(font.size, stream));
    ZK_IO_TRY(ZKIOReadUInt16(font.style, stream));
    ZK_IO_TRY(ZKIOReadString(name.out(), stream, ZKTextFormOfVersion(version)));

    uint32_t comma;
    // The comma is the whole test for a Unicode font; what follows it is not looked at.
    // "Serif,unicode" has its comma at 5, so the name becomes the first five characters, "Serif".
    font.unicode = ZKStringFirstIndexOfChar(name, ',', 0, kZKStringOptionCompareExact, comma);
    if (font.unicode && !ZKStringCopySubstring(name, {0, comma}, name.out()))
        return ZKIOStatus::Error;
    font.size &= kSizeMask;
    font.name = ZKNameFromString(name);
    return ZKIOStatus::Normal;
}

} // namespace

void ZKLogicalFontTableClear()
{
    gTable = {};
}

void ZKLogicalFontTableBuild(ZKObject& object, uint32_t part)
{
    ZKLogicalFontTableClear();
    FontCollector collector;
    object.visit({}, part, collector);
}

ZKIOStatus ZKLogicalFontTableSave(ZKIOHandle& stream, uint32_t version)
{
    // The count is written in 16 bits, so 65536 fonts or more are refused instead of being cut
    // short. Size, style and name then follow in the order in which loadEntry reads them.
    if (gTable.entries.size() > UINT16_MAX)
        return ZKIOStatus::Error;

    ZK_IO_TRY(ZKIOWriteUInt16(gTable.entries.size(), stream));
    for (const ZKLogicalFont& font : gTable.entries) {
        ZKRef<ZKStringRef> name;
        if (!ZKStringFormat(name.out(), font.unicode ? "%@,unicode" : "%@", font.name.get()))
            return ZKIOStatus::Error;
        ZK_IO_TRY(ZKIOWriteUInt16(font.size, stream));
        ZK_IO_TRY(ZKIOWriteUInt16(font.style, stream));
        ZK_IO_TRY(ZKIOWriteString(name, stream, ZKTextFormOfVersion(version)));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKLogicalFontTableLoad(ZKIOHandle& stream, uint32_t version)
{
    ZKLogicalFontTableClear();
    uint16_t count;
    ZK_IO_TRY(ZKIOReadUInt16(count, stream));
    while (gTable.entries.size() < count) {
        ZKLogicalFont font;
        ZK_IO_TRY(loadEntry(font, stream, version));
        // If the file names a font twice, the map keeps the first index but the entry is appended
        // all the same. Leaving it out would shift the indices of all later fonts. On a read error
        // the entries loaded so far remain.
        gTable.indices.emplace(keyOf(font.name, font.style, font.size, font.unicode), gTable.entries.size());
        gTable.entries.push_back(std::move(font));
    }
    return ZKIOStatus::Normal;
}

uint16_t ZKLogicalFontTableLookup(ZKNameRef name, uint16_t style, uint16_t size, ZKFontTextEncoding encoding)
{
    auto found = gTable.indices.find(keyOf(name, style, size, encoding == ZKFontTextEncoding::Unicode));
    // An unknown font gets the last entry. In an empty table the subtraction wraps to 65535, for
    // which ZKLogicalFontTableGetEntry gives the default font.
    return found != gTable.indices.end() ? found->second : gTable.entries.size() - 1;
}

// Any index is accepted: one past the end yields the default font, plain and not Unicode, so a bad
// index in a file does not read outside the table.
ZKLogicalFont ZKLogicalFontTableGetEntry(uint16_t index)
{
    if (index < gTable.entries.size())
        return gTable.entries[index];
    return {ZKRetain(ZKDefaultTextFont()), kZKTextStylePlain, kZKDefaultTextSize, false};
}
