// What the HyperCard reader keeps of a stack file until the builder turns it into objects: one record for each card,
// background, part, content, picture, icon, cursor and sound, and the stack's tables. Text is in the Macintosh
// character set, as the file has it.
#pragma once

#include "support/geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ZKImage;
struct ZKHyperCardPatterns;

using ZKHyperCardLogger = std::function<void(const std::string& line)>;

// The text of a field, or the hilite of a button, on one card; a background part's own content has card id 0.
struct ZKHyperCardContent {
    bool ofCardPart = false;
    uint16_t partId = 0;
    uint32_t cardId = 0;
    std::string text;
    // Pairs of character position and style number.
    std::vector<uint16_t> styleRuns;
};

// The text style of a part or a style entry that has none of its own, which is plain.
constexpr uint16_t kZKHyperCardNoTextStyle = 0xFFFF;

enum class ZKHyperCardPartType : uint8_t { Button = 1, Field = 2 };

// Buttons and fields share one layout in the file.
struct ZKHyperCardPart {
    ZKHyperCardPartType type = ZKHyperCardPartType::Button;
    uint16_t id = 0;
    ZKRectangle rect;
    // The part's first flags byte high, its second low.
    uint16_t flags = 0;
    uint8_t style = 0;
    int16_t titleWidth = 0;
    int16_t iconId = 0;
    int16_t textFontId = 0;
    int16_t textSize = 0;
    // As the file has it: kZKHyperCardNoTextStyle, or HyperCard's style bits.
    uint16_t rawTextStyle = 0;
    // As the engine's style word.
    uint16_t textStyle = 0;
    uint8_t textAlign = 0;
    int16_t lineHeight = 0;
    std::optional<std::string> name;
    std::optional<std::string> script;
    std::vector<ZKHyperCardContent> contents;
};

// A card, or a background, which has no background id.
struct ZKHyperCardElement {
    uint32_t id = 0;
    uint32_t bitmapId = 0; // 0 for none.
    uint32_t backgroundId = 0;
    uint8_t flags = 0;
    std::vector<ZKHyperCardPart> parts; // In file order, buttons and fields together.
    std::vector<ZKHyperCardContent> contents;
    std::optional<std::string> name;
    std::optional<std::string> script;
};

// A picture of black, white and transparent pixels: a card or background picture, an icon or a cursor.
struct ZKHyperCardBitmap {
    uint32_t id = 0;
    ZKRectangle rect;
    ZKRectangle maskRect;
    // 1-bit rows of rowBytes(width) bytes, the leftmost pixel in the top bit; empty when there is none.
    std::vector<uint8_t> image;
    std::vector<uint8_t> mask;
    bool visible = true;
    std::string name;
    ZKPoint hotSpot{1, 1};

    // Fills the record from a BMAP block in the layout of that version (1 or 2). False when the block is too short
    // for its header; a picture too large to hold is logged and left out.
    bool readBitmapBlock(std::string_view block, uint8_t layout, ZKHyperCardPatterns& patterns,
                         const ZKHyperCardLogger& log);
    // A new image, not yet placed, of the picture: black, white and transparent pixels. Null without a picture. The
    // bit images are given up.
    ZKImage* makeImage();
};

struct ZKHyperCardSound {
    uint32_t id = 0;
    std::string name;
    std::vector<int8_t> samples;
    uint16_t rate = 0;
};

struct ZKHyperCardFont {
    int16_t id = 0;
    std::string name;
};

struct ZKHyperCardStyle {
    uint16_t number = 0;
    int16_t fontId = -1;
    int16_t size = -1;
    uint16_t style = 0; // The engine's style word.
};

struct ZKHyperCardPageEntry {
    uint32_t cardId = 0;
    bool marked = false;
};

// A card is at most a few thousand pixels across; a picture beyond this is damage.
constexpr int32_t kZKHyperCardLargestSide = 4096;

// Bytes of a 1-bit row of that many pixels: rows are padded to whole 32-bit words.
constexpr uint32_t ZKHyperCardRowBytes(uint32_t width)
{
    return (width + 31) / 32 * 4;
}
