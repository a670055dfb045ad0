// A block is a run of equally styled characters. The blocks of a paragraph cover its text in order and without gaps;
// an empty block holds the style for what is typed at its place.
#pragma once

#include "text/character_style.h"
#include "text/text_host.h"

#include <memory>

// Whether two blocks are alike only with the same states (flagged, visited, a pressed link), or, for export, by their
// styles alone.
enum class ZKBlockLikeness : bool { WithStates, ForExport };

class ZKBlock {
public:
    ZKBlock() = default;
    // A copy shows no image until its paragraph opens one for it.
    ZKBlock(const ZKBlock& other);
    ZKBlock(ZKBlock&&) = default;
    ZKBlock& operator=(ZKBlock&&) = default;

    int32_t getStart() const { return m_range.start; }
    int32_t getEnd() const { return m_range.end; }
    int32_t getLength() const { return m_range.length(); }
    ZKTextRange getRange() const { return m_range; }
    bool isEmpty() const { return m_range.isEmpty(); }
    // A block with an image source that becomes empty loses all its attributes.
    void setRange(ZKTextRange range);

    // The block's own attributes.
    const ZKCharacterStyle& style() const;
    bool hasAttrs() const { return m_style != nullptr; }
    void setStyle(ZKCharacterStyle style);
    // block.changeStyle([&](ZKCharacterStyle& style) { style.setLinkText(text); });
    template <typename Change>
    void changeStyle(Change&& change)
    {
        ZKCharacterStyle changed = style();
        change(changed);
        setStyle(std::move(changed));
    }

    // Each leaves its argument alone, and answers false, when the block inherits the attribute.
    bool getTextFont(ZKNameRef& name) const;
    bool getTextSize(uint16_t& size) const;
    bool getTextStyle(uint16_t& word) const;
    // Whether the block's own text style has the link bit.
    bool isLink() const;

    // States that are not saved.
    bool isFlagged() const { return m_marks.flagged; }
    bool isVisited() const { return m_marks.visited; }
    bool isLinkPressed() const { return m_marks.linkPressed; }
    void setFlagged(bool on) { m_marks.flagged = on; }
    void setVisited(bool on) { m_marks.visited = on; }
    void setLinkPressed(bool on) { m_marks.linkPressed = on; }

    // Whether the two could be one block, which is never so with an image source. Export disregards the states.
    bool sameStyleAs(const ZKBlock& other, ZKBlockLikeness likeness = ZKBlockLikeness::WithStates) const;

    // The image that is shown in place of the text; null while closed, and when the source names no image.
    const ZKTextImage* image() const { return m_image.get(); }
    void openImageSource(ZKTextHost& host);
    void closeImageSource() { m_image.reset(); }
    // With `forget`, the block shows its text from then on.
    bool showsImage(const ZKImage* image, bool forget);

private:
    struct Marks {
        bool flagged = false;
        bool visited = false;
        bool linkPressed = false;

        bool operator==(const Marks&) const = default;
    };

    ZKTextRange m_range;
    // Null for a block without attributes; shared by the pieces of a block that was split.
    std::shared_ptr<const ZKCharacterStyle> m_style;
    std::unique_ptr<ZKTextImage> m_image;
    Marks m_marks;
};
