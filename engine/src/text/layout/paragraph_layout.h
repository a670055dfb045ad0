// The lines of a paragraph. A line is made of segments, the parts between its tabs, and a segment of runs. All three
// are kept in logical order, and none outlives the next change of the paragraph.
#pragma once

#include "render/font.h"
#include "text/block.h"

#include <span>
#include <vector>

class ZKParagraph;

// Which run an index at the boundary of two runs belongs to: the one that starts there, or, leaning back, the one that
// ends there.
enum class ZKIndexLean : bool { Forward, Back };

constexpr ZKIndexLean ZKIndexLeanOf(bool leansBack)
{
    return leansBack ? ZKIndexLean::Back : ZKIndexLean::Forward;
}

// What index a point in a run answers: the nearest boundary between characters, or the start of the character there.
enum class ZKIndexAtX : bool { NearestBoundary, ContainingCharacter };

// The part of one block that lies in one segment and runs in one direction. A block with an image is always one run.
struct ZKBlockRun {
    const ZKBlock* block = nullptr;
    ZKTextRange range;
    ZKOwnedFont font;
    uint8_t bidiLevel = 0;
    // From the left of the segment's content.
    float x = 0;
    float width = 0;
    // The widths of the beginnings of the run, by their length; negative where not asked for yet.
    mutable std::vector<float> advances;

    bool isRightToLeft() const { return bidiLevel % 2 != 0; }
    const ZKTextImage* image() const { return block->image(); }
    float getAscent() const;
    float getDescent() const;
    float getLeading() const;
    // A line break or a tab at the end of the part has no width.
    float measureRange(const ZKParagraph& paragraph, ZKTextRange part) const;
    // Both count from the left of the segment's content.
    float getXAtIndex(const ZKParagraph& paragraph, int32_t index) const;
    int32_t getIndexAtX(const ZKParagraph& paragraph, float position, ZKIndexAtX mode) const;
};

struct ZKSegment {
    std::span<ZKBlockRun> runs;
    // The box within the line.
    int32_t left = 0;
    int32_t right = 0;
    // Of the runs together.
    float width = 0;
    // Only the cells of a table are padded, and cut off what does not fit.
    int32_t padding = 0;
    bool isCell = false;
    bool endsWithTab = false;
    ZKTabAlignment alignment = ZKTabAlignment::Left;

    ZKTextRange getRange() const { return {runs.front().range.start, runs.back().range.end}; }
    float getContentLeft() const;
};

struct ZKLine {
    std::span<ZKSegment> segments;
    ZKTextRange range;
    float width = 0;
    float ascent = 0;
    float descent = 0;
    float leading = 0;
    // Below the paragraph's top spacing. The height is the fixed line height, or the line's own rounded up.
    int32_t top = 0;
    int32_t height = 0;
    // What aligns a wrapped line in its paragraph.
    int32_t alignOffset = 0;
    // 0 when the line needs no repaint.
    float redrawWidth = 0;

    int32_t bottom() const { return top + height; }
    int32_t getWidth() const;
    // The line's own, whatever the fixed line height.
    float getHeight() const { return ascent + descent + leading; }
    void markForRedraw();

    float getIndexX(const ZKParagraph& paragraph, int32_t index, ZKIndexLean lean) const;
    int32_t getIndexAtX(const ZKParagraph& paragraph, float x, ZKIndexAtX mode) const;
};

class ZKParagraphLayout {
public:
    explicit ZKParagraphLayout(const ZKParagraph& paragraph);
    ZKParagraphLayout(const ZKParagraphLayout&) = delete;

    // There is always at least one.
    std::span<const ZKLine> lines() const { return m_lines; }
    std::span<ZKLine> lines() { return m_lines; }
    std::span<const ZKBlockRun> runs() const { return m_runs; }
    // Whether the lines follow the paragraph's direction from the right.
    bool isRightToLeft() const { return m_isRightToLeft; }

    // The first line that ends after the index, or the last.
    const ZKLine& lineAt(int32_t index) const;

private:
    friend class ZKParagraphLayoutBuilder;

    std::vector<ZKBlockRun> m_runs;
    std::vector<ZKSegment> m_segments;
    std::vector<ZKLine> m_lines;
    bool m_isRightToLeft = false;
};
