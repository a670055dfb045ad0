// The reader of a HyperCard stack file: it walks the data fork's blocks and the resource fork's resources into
// records, and the builder turns those into one native stack. One reader serves one import.
#pragma once

#include "stack_file/hypercard/hypercard_bitmap.h"
#include "stack_file/hypercard/hypercard_containers.h"
#include "stack_file/hypercard/hypercard_records.h"
#include "support/byte_order_view.h"

#include <string>
#include <vector>

class ZKStack;

class ZKHyperCardStack {
public:
    explicit ZKHyperCardStack(std::string fileName) : m_fileName(std::move(fileName)) {}

    // False when the forks hold no stack that can be read: a damaged block, an unknown layout, or in a decoded
    // BinHex text a block of an unknown kind. Problems inside a readable stack are logged and skipped.
    bool read(const ZKHyperCardForks& forks);
    // The new main stack, not yet among the open stacks.
    ZKStack* build();

    // Lines for the import's log, in the order they happened.
    const std::vector<std::string>& log() const { return m_log; }
    void addLog(std::string line) { m_log.push_back(std::move(line)); }

    // What was read, for the builder and for tests.
    uint8_t layout() const { return m_layout; }
    const ZKRectangle& rect() const { return m_rect; }
    const std::vector<ZKHyperCardElement>& cards() const { return m_cards; }
    const std::vector<ZKHyperCardElement>& backgrounds() const { return m_backgrounds; }
    const std::vector<ZKHyperCardBitmap>& bitmaps() const { return m_bitmaps; }
    const std::vector<ZKHyperCardBitmap>& icons() const { return m_icons; }
    const std::vector<ZKHyperCardBitmap>& cursors() const { return m_cursors; }
    const std::vector<ZKHyperCardSound>& sounds() const { return m_sounds; }
    const std::vector<ZKHyperCardStyle>& styles() const { return m_styles; }
    const std::vector<ZKHyperCardFont>& fonts() const { return m_fonts; }
    // The cards in the order of the page list; empty when the file has none.
    std::vector<ZKHyperCardPageEntry> cardOrder() const;
    uint32_t idCounter() const { return m_idCounter; }

private:
    friend class ZKHyperCardBuilder;

    bool readBlocks(std::string_view data, bool decodedInMemory);
    bool readBlock(std::string_view type, std::string_view block, bool decodedInMemory);
    bool readStackBlock(std::string_view block);
    bool readListBlock(std::string_view block);
    bool readFontTable(std::string_view block);
    bool readStyleTable(std::string_view block);
    bool readElement(std::string_view block, bool isCard);
    bool readParts(ZKBigEndianView& view, size_t& offset, uint32_t count, ZKHyperCardElement& element, bool isCard);
    bool readPart(std::string_view bytes, ZKHyperCardPart& part);
    bool readContents(ZKBigEndianView& view, size_t& offset, uint32_t count, ZKHyperCardElement& element, bool isCard);
    bool readBitmap(std::string_view block);
    void readResourceFork(std::string_view fork);
    void readResource(std::string_view type, uint32_t id, std::string name, std::string_view data);
    void raiseIdCounter(uint32_t id) { m_idCounter = std::max(m_idCounter, id); }

    std::string m_fileName;
    std::vector<std::string> m_log;
    uint8_t m_layout = 1;
    uint32_t m_idCounter = 0;
    ZKRectangle m_rect{0, 0, 512, 342};
    std::optional<std::string> m_script;
    uint16_t m_pageEntrySize = 0;
    std::vector<ZKHyperCardFont> m_fonts;
    std::vector<ZKHyperCardStyle> m_styles;
    std::vector<std::string> m_pages;
    std::vector<ZKHyperCardElement> m_backgrounds;
    std::vector<ZKHyperCardElement> m_cards;
    std::vector<ZKHyperCardBitmap> m_bitmaps;
    std::vector<ZKHyperCardBitmap> m_icons;
    std::vector<ZKHyperCardBitmap> m_cursors;
    std::vector<ZKHyperCardSound> m_sounds;
    ZKHyperCardPatterns m_patterns;
    ZKPoint m_nextIcon{};
    ZKPoint m_nextCursor{};
};

// The engine's style word for a HyperCard text style; kZKHyperCardNoTextStyle is plain.
uint16_t ZKHyperCardMapTextStyle(uint16_t style);
// A script as the engine writes it: line feeds for returns, and the words of the Macintosh's special characters.
std::string ZKHyperCardConvertScript(std::string_view script);
