// Reads text as a stream of code points, folding case and normalising on the way, as the compare options ask.
#pragma once

#include <string>

#include "foundation/text/text_types.h"
#include "foundation/text/unit_traits.h"

// A filter lives on the stack and can be copied to remember a place. It works one segment at a time, a segment being
// the shortest piece of text that can be normalised by itself; nearly always that is a single unit.
class ZKTextFilter {
public:
    enum class Direction { Forward, Backward };

    // The most units that are normalised together, which bounds the cost of a long run of combining marks.
    static constexpr uint32_t kMaxSegmentLength = 256;

    ZKTextFilter(ZKTextView text, ZKStringOptions options, Direction direction = Direction::Forward)
        : m_text(text), m_folds(ZKStringOptionsFoldCase(options)),
          m_normalizes(ZKStringOptionsNormalize(options) && !text.isNative()),
          m_isBackward(direction == Direction::Backward)
    {
        loadSegment();
    }

    bool hasData() const { return m_consumed < m_text.length(); }
    // The current code point; only while there is data.
    ZKCodepoint getNextCodepoint() const { return m_current; }

    void advanceCursor()
    {
        if (m_pending.empty()) {
            m_consumed += m_segmentLength;
            m_consumedInSegment = 0;
            loadSegment();
        } else {
            takePending();
        }
    }

    // How many units of the text lie behind the cursor.
    uint32_t consumedLength() const { return m_consumed + m_consumedInSegment; }

    // Whether the filter passes the unit through as one code point, provided that the same is true of the next unit.
    static bool isPlain(ZKUnitTraits traits, bool folds) { return folds ? traits.foldedIsStable : traits.isStable; }

private:
    void loadSegment()
    {
        if (!hasData())
            return;
        uint32_t index = m_isBackward ? m_text.length() - 1 - m_consumed : m_consumed;
        ZKUniChar unit = m_text[index];
        ZKUnitTraits traits = ZKUnicodeGetUnitTraits(unit);
        if (!m_text.isNative() && !(isPlain(traits, m_folds) && (m_isBackward || endsSegment(index))))
            return loadComplexSegment();
        m_current = m_folds ? traits.folded : unit;
        m_segmentLength = 1;
    }

    bool endsSegment(uint32_t index) const
    {
        return !m_normalizes || index + 1 == m_text.length() ||
               isPlain(ZKUnicodeGetUnitTraits(m_text.units()[index + 1]), m_folds);
    }

    ZKCodepoint folded(ZKCodepoint codepoint) const { return m_folds ? ZKUnicodeFoldCodepoint(codepoint) : codepoint; }
    ZKRange findSegment() const;
    void loadComplexSegment();
    void takePending();

    ZKTextView m_text;
    bool m_folds;
    bool m_normalizes;
    bool m_isBackward;
    ZKCodepoint m_current = 0;
    // In units of the text: what precedes the current segment, the segment, and its part behind the cursor.
    uint32_t m_consumed = 0;
    uint32_t m_segmentLength = 0;
    uint32_t m_consumedInSegment = 0;
    // The filtered units of the segment that are still to come, in the order of the text, and all of them.
    std::u16string m_pending;
    uint32_t m_filteredLength = 0;
};
