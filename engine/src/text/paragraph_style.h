// The attributes that a paragraph sets for itself. Whatever is absent is inherited from the field, or is 0.
#pragma once

#include "foundation/ref.h"
#include "support/color.h"
#include "text/text_model_types.h"
#include "text/text_style.h"

#include <optional>
#include <span>
#include <vector>

// Measures are in pixels. ZKParagraph::setAttrs cuts the colours to 8 bits a component.
struct ZKParagraphStyle {
    std::optional<ZKTextAlign> textAlign;
    ZKListStyle listStyle = ZKListStyle::None;
    // From 1 to kZKMaxListDepth.
    uint8_t listDepth = 1;
    std::optional<uint16_t> listIndex;
    // Stack files hold one value for these two, so they are equal when both are present.
    std::optional<int16_t> firstIndent;
    std::optional<int16_t> listIndent;
    std::optional<int16_t> leftIndent;
    std::optional<int16_t> rightIndent;
    std::optional<int16_t> spaceAbove;
    std::optional<int16_t> spaceBelow;
    std::optional<std::vector<uint16_t>> tabStops;
    // One for the text before the first tab, then one for the text after each.
    std::optional<std::vector<ZKTabAlignment>> tabAlignments;
    std::optional<ZKColor> backgroundColor;
    std::optional<ZKColor> borderColor;
    std::optional<uint8_t> borderWidth;
    std::optional<uint8_t> padding;
    std::optional<bool> hGrid;
    std::optional<bool> vGrid;
    std::optional<bool> dontWrap;
    bool hidden = false;
    // Interned; null rather than empty.
    ZKRef<ZKStringRef> metadata;

    // These follow the rules of the properties of the same names. A depth or a list indent makes a plain paragraph a
    // list paragraph, and a list indent takes the place of the first indent.
    void setListStyle(ZKListStyle style);
    // False, and nothing changes, for a depth out of range.
    bool setListDepth(uint32_t depth);
    void setListIndent(std::optional<int16_t> indent);
    void setFirstIndent(std::optional<int16_t> indent);
    // 0 is stored as 1.
    void setListIndex(std::optional<uint16_t> index);
    // Both are limited to 32767.
    void setSpaceAbove(std::optional<uint32_t> space);
    void setSpaceBelow(std::optional<uint32_t> space);
    // An empty list or text removes the attribute.
    void setTabStops(std::vector<uint16_t> stops);
    void setMetadata(ZKStringRef text);

    bool isList() const { return listStyle != ZKListStyle::None; }
    bool isEmpty() const;

    bool operator==(const ZKParagraphStyle&) const = default;
};

// "left", "center", "right" and "justify"; case is ignored.
const char* ZKTextAlignGetName(ZKTextAlign align);
std::optional<ZKTextAlign> ZKTextAlignFromName(ZKStringRef name);

// Whether a list of numbers gives the positions of tab stops, or the distances between them.
enum class ZKTabListForm : uint8_t { Stops, Widths };

// Reads comma-separated numbers. Among stops, a number below the stop before it is a distance from that stop. Bad text
// is added to the execution error list and leaves `stops` alone.
bool ZKParseTabStops(ZKTabListForm form, ZKStringRef text, std::vector<uint16_t>& stops);
ZKRef<ZKStringRef> ZKFormatTabStops(ZKTabListForm form, std::span<const uint16_t> stops);
