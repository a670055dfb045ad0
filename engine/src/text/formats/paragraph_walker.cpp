// Walking a range of styled text for export: paragraphs, then runs of equal style cut at line ends, with list numbers
// counted as the drawing counts them.
#include "text/formats/paragraph_walker.h"

#include "foundation/string.h"
#include "text/block.h"
#include "text/layout/paragraph_layout.h"
#include "text/list_label.h"
#include "text/paragraph_list.h"
#include "text/text_host.h"

#include <algorithm>

namespace {

// Turns a range of a paragraph list into begin, run, line-break and end events for a visitor. The
// public entry clamps the range and hands it to a Walker, which goes paragraph by paragraph, cuts
// each at line ends and style changes, and reports through one record that it refills as it goes.
// The flags decide which events come and which fields are filled. A false from the visitor travels
// back up through each step and ends the walk. The style functions at the end serve both the
// filling of a run's style and the merging of blocks into runs.
template <typename Value>
void overlay(std::optional<Value>& value, const std::optional<Value>& own)
{
    if (own)
        value = own;
}

// What the paragraph sets, over the defaults.
void overlayParagraphStyle(ZKParagraphStyle& style, const ZKParagraphStyle& own)
{
    overlay(style.textAlign, own.textAlign);
    // The list style and depth are no optionals, so there is no unset state to test for: they are
    // copied as they are, like the hidden flag below.
    style.listStyle = own.listStyle;
    style.listDepth = own.listDepth;
    overlay(style.listIndex, own.listIndex);
    overlay(style.firstIndent, own.firstIndent);
    overlay(style.listIndent, own.listIndent);
    overlay(style.leftIndent, own.leftIndent);
    overlay(style.rightIndent, own.rightIndent);
    overlay(style.spaceAbove, own.spaceAbove);
    overlay(style.spaceBelow, own.spaceBelow);
    overlay(style.tabStops, own.tabStops);
    overlay(style.tabAlignments, own.tabAlignments);
    overlay(style.backgroundColor, own.backgroundColor);
    overlay(style.borderColor, own.borderColor);
    overlay(style.borderWidth, own.borderWidth);
    overlay(style.padding, own.padding);
    overlay(style.hGrid, own.hGrid);
    overlay(style.vGrid, own.vGrid);
    overlay(style.dontWrap, own.dontWrap);
    style.hidden = own.hidden;
    if (own.metadata)
        style.metadata = own.metadata;
}

ZKParagraphStyle effectiveParagraphDefaults(const ZKTextHost& host)
{
    const ZKTextDefaults defaults = host.textDefaults();
    ZKParagraphStyle style;
    style.textAlign = defaults.align;
    style.vGrid = defaults.vGrid;
    style.hGrid = defaults.hGrid;
    style.dontWrap = defaults.dontWrap;
    style.firstIndent = defaults.firstIndent;
    // With no tab stops in the host the optional stays empty, so a visitor can tell "not set" from
    // a list of stops.
    if (!defaults.tabStops.empty())
        style.tabStops.emplace(defaults.tabStops.begin(), defaults.tabStops.end());
    style.borderColor = host.effectiveBorderColor();
    return style;
}

class Walker {
public:
    Walker(const ZKParagraphList& paragraphs, uint32_t flags, ZKFieldExportVisitor& visitor)
        : m_host(paragraphs.host()), m_flags(flags), m_visitor(visitor), m_linesKnown(paragraphs.isOpen())
    {
        // Both flags must be set. Without the effective flag the defaults stay blank, and a
        // paragraph's style holds just what the paragraph sets.
        if (has(kZKFieldExportEffective | kZKFieldExportParagraphStyles))
            m_paragraphDefaults = effectiveParagraphDefaults(m_host);
    }

    bool walk(const ZKParagraphList& paragraphs, ZKTextRange range)
    {
        ZKTextPosition position = paragraphs.findParagraphAt(range.start);
        if (!position.paragraph || (range.isEmpty() && !position.paragraph->hasAttrs()))
            return true;
        // Where the paragraph starts in the whole text. Paragraph indexes are local, while the
        // range counts one unit more for the break after each paragraph. For "abc" and "de" with
        // range 1 to 5, the first paragraph is walked from 1 to 3; the second starts at 4 and is
        // walked from 0 to 1.
        int32_t paragraphStart = range.start - position.index;
        while (position.paragraph) {
            const ZKParagraph& paragraph = *position.paragraph;
            const int32_t stop = std::min(paragraph.length(), range.end - paragraphStart);
            // Settled before the paragraph is walked, since visitors read it in the events of that
            // same paragraph. A range that ends just behind the break still enters the next
            // paragraph, with an empty span.
            m_record.lastParagraph = range.end <= paragraphStart + paragraph.length() || !paragraph.next();
            if (!walkParagraph(paragraph, {position.index, stop}))
                return false;
            if (m_record.lastParagraph)
                return true;
            m_record.firstParagraph = false;
            paragraphStart += paragraph.length() + 1;
            position = {paragraph.next(), 0};
        }
        return true;
    }

private:
    bool has(uint32_t flags) const { return (m_flags & flags) == flags; }

    bool report(ZKFieldExportEvent event) { return m_visitor.visit(event, m_record); }

    bool walkParagraph(const ZKParagraph& paragraph, ZKTextRange span)
    {
        m_record.paragraph = &paragraph;
        m_record.text = paragraph.text();
        m_record.range = span;
        m_record.listNumber = 0;
        // The counter goes back to the start of the list by itself, so numbers continue into a range.
        if (has(kZKFieldExportListNumbers) && span.start == 0)
            m_record.listNumber = static_cast<int32_t>(m_counter.computeListNumber(paragraph));
        if (has(kZKFieldExportParagraphs) && !beginParagraph(paragraph))
            return false;
        if (has(kZKFieldExportRuns) && !paragraph.isEmpty() && !walkRuns(paragraph, span))
            return false;
        // The record's range may by now be that of the last run, so a visitor must not take it for
        // the paragraph's span in the end event.
        return !has(kZKFieldExportParagraphs) || report(ZKFieldExportEvent::EndParagraph);
    }

    bool beginParagraph(const ZKParagraph& paragraph)
    {
        // The record is reused, so the style is cleared first; otherwise a paragraph without
        // attributes would show those of the one before. The flag stays false for it even when the
        // effective defaults fill the style.
        m_record.hasParagraphStyle = false;
        m_record.paragraphStyle = {};
        if (has(kZKFieldExportParagraphStyles)) {
            m_record.paragraphStyle = m_paragraphDefaults;
            if (paragraph.hasAttrs()) {
                overlayParagraphStyle(m_record.paragraphStyle, paragraph.attrs());
                m_record.hasParagraphStyle = true;
            }
        }
        return report(ZKFieldExportEvent::BeginParagraph);
    }

    // Where the line that holds the index ends; a closed text has one line for each paragraph.
    int32_t lineEndAt(const ZKParagraph& paragraph, int32_t index) const
    {
        if (!has(kZKFieldExportLines) || !m_linesKnown || paragraph.layout().lines().empty())
            return paragraph.length();
        return std::min(paragraph.layout().lineAt(index).range.end, paragraph.length());
    }

    bool walkRuns(const ZKParagraph& paragraph, ZKTextRange span)
    {
        const std::span<const ZKBlock> blocks = paragraph.blocks();
        // The block index lives outside the loop because text positions only grow, so the blocks
        // are passed once for the whole span.
        size_t block = 0;
        for (int32_t index = span.start; index < span.end;) {
            while (block + 1 < blocks.size() && (blocks[block].getEnd() <= index || blocks[block].isEmpty()))
                block++;
            const int32_t lineEnd = lineEndAt(paragraph, index);
            const int32_t limit = std::min(span.end, lineEnd);
            const int32_t end = runEnd(blocks, block, limit);
            // With plain text in 0 to 5, bold in 5 to 10 and a line end at 7, the runs are 0 to 5,
            // 5 to 7 and 7 to 10. Only the second ends a line: the third ends with the paragraph,
            // which has its own end event.
            if (!walkRun(paragraph, blocks[block], {index, end}, end == lineEnd && end < paragraph.length(),
                         end < span.end))
                return false;
            index = end;
        }
        return true;
    }

    // The end of the run that starts in that block, which grows over the blocks of the same style.
    int32_t runEnd(std::span<const ZKBlock> blocks, size_t first, int32_t limit) const
    {
        if (!has(kZKFieldExportCharacterStyles))
            return limit;
        const bool effective = has(kZKFieldExportEffective);
        size_t last = first;
        while (blocks[last].getEnd() < limit && last + 1 < blocks.size()) {
            const ZKBlock& next = blocks[last + 1];
            // Each block is compared with the first one, not with its neighbour, because the first
            // block's style is what the run reports. Empty blocks are passed over, so they do not
            // split text of one style.
            if (!next.isEmpty() && !ZKBlocksExportAlike(m_host, blocks[first], next, effective))
                break;
            last++;
        }
        return std::min(blocks[last].getEnd(), limit);
    }

    bool walkRun(const ZKParagraph& paragraph, const ZKBlock& block, ZKTextRange range, bool endsLine, bool moreFollows)
    {
        const bool endsWithBreak = endsLine || (has(kZKFieldExportLines) && range.end == paragraph.length());
        // A vertical tab that ends a line is the break itself.
        const bool verticalTab =
            has(kZKFieldExportLines) && endsWithBreak &&
            ZKStringGetCharAtIndex(paragraph.text(), static_cast<uint32_t>(range.end - 1)) == kZKVerticalTab;
        // For "ab", a vertical tab and "cd", the first line covers 0 to 3, but the run is reported
        // as 0 to 2 and a line break follows in place of the tab.
        m_record.range = {range.start, verticalTab ? range.end - 1 : range.end};
        fillCharacterStyle(block);
        // Native or Unicode is a property of the paragraph's whole string, so all runs of a
        // paragraph come as the same kind of event.
        const bool native = ZKStringIsNative(paragraph.text());
        if (!report(native ? ZKFieldExportEvent::NativeRun : ZKFieldExportEvent::UnicodeRun))
            return false;
        // A vertical tab is a break of the text itself and is reported even at the end of the
        // range. A wrapped line is reported only when more of the range follows.
        if (verticalTab || (endsLine && moreFollows))
            return report(ZKFieldExportEvent::LineBreak);
        return true;
    }

    void fillCharacterStyle(const ZKBlock& block)
    {
        m_record.hasCharacterStyle = false;
        m_record.characterStyle = {};
        if (!has(kZKFieldExportCharacterStyles))
            return;
        m_record.hasCharacterStyle = block.hasAttrs();
        m_record.characterStyle =
            has(kZKFieldExportEffective) ? ZKEffectiveCharacterStyle(m_host, block.style()) : block.style();
    }

    const ZKTextHost& m_host;
    const uint32_t m_flags;
    ZKFieldExportVisitor& m_visitor;
    const bool m_linesKnown;
    ZKParagraphStyle m_paragraphDefaults;
    // One counter serves the whole walk, across all its paragraphs.
    ZKListCounter m_counter;
    // Visitors get a reference to this one record, so whatever they need after the call they must
    // copy. Its first-paragraph flag is not set back, which is why a Walker serves a single walk.
    ZKFieldExportRecord m_record;
};

} // namespace

ZKCharacterStyle ZKEffectiveCharacterStyle(const ZKTextHost& host, const ZKCharacterStyle& own)
{
    ZKCharacterStyle style = own;
    const ZKTextFont font = own.getFontAttributes(host.effectiveTextFont());
    if (!style.foreColor)
        style.foreColor = host.effectiveTextColor();
    if (!style.textFont)
        style.textFont.assign(font.name);
    // Size and style come from the font already combined with the host's, so they are set without
    // a test, unlike the colour and font name, where a value of the block's own stays.
    style.textSize = font.size;
    style.textStyle = font.style;
    return style;
}

bool ZKBlocksExportAlike(const ZKTextHost& host, const ZKBlock& first, const ZKBlock& other, bool effective)
{
    if (!effective)
        return first.sameStyleAs(other, ZKBlockLikeness::ForExport);
    // Blocks with an image do not merge, even when equal, so each keeps a run to itself.
    return !first.style().imageSource && !other.style().imageSource &&
           ZKEffectiveCharacterStyle(host, first.style()) == ZKEffectiveCharacterStyle(host, other.style());
}

bool ZKWalkParagraphs(const ZKParagraphList& paragraphs, ZKTextRange range, uint32_t flags,
                      ZKFieldExportVisitor& visitor)
{
    // The end is clamped first and then bounds the start, so a reversed range becomes empty: 8 to
    // 3 in a text of 10 turns into 3 to 3.
    const int32_t end = std::clamp(range.end, 0, paragraphs.length());
    range = {std::clamp(range.start, 0, end), end};
    return Walker(paragraphs, flags, visitor).walk(paragraphs, range);
}
