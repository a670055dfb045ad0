// Reads text as a stream of code points, folding case and normalising on the way, as the compare options ask.
#include "foundation/text/text_filter.h"

#include "foundation/memory.h"
#include "foundation/text/unicode.h"

namespace {

// Short of memory the text is left as it is: comparisons have no way to fail.
void normalize(std::u16string& units)
{
    auto count = static_cast<uint32_t>(units.size());
    ZKBlockPtr<ZKUniChar> normalized;
    if (!ZKUnicodeIsNormalisedNFC(units.data(), count) &&
        ZKUnicodeNormaliseNFC(units.data(), count, normalized.out(), count))
        units.assign(normalized.get(), count);
}

} // namespace

ZKRange ZKTextFilter::findSegment() const
{
    auto startsSegment = [this](uint32_t index) {
        return !m_normalizes || ZKUnicodeStartsNFCSegment(folded(m_text.codepointAt(index)));
    };

    uint32_t start = m_isBackward ? m_text.length() - m_consumed : m_consumed;
    uint32_t end = start;
    if (m_isBackward) {
        do
            start -= ZKUnicodeUnitCount(m_text.codepointBefore(start));
        while (start > 0 && end - start < kMaxSegmentLength && !startsSegment(start));
    } else {
        do
            end += ZKUnicodeUnitCount(m_text.codepointAt(end));
        while (end < m_text.length() && end - start < kMaxSegmentLength && !startsSegment(end));
    }
    return ZKRangeMakeMinMax(start, end);
}

void ZKTextFilter::loadComplexSegment()
{
    ZKTextView segment = m_text.slice(findSegment());
    for (uint32_t index = 0; index < segment.length();) {
        ZKUniChar units[2];
        uint32_t count = ZKUnicodeCodepointToUTF16(folded(segment.codepointAt(index)), units) ? 2 : 1;
        m_pending.append(units, count);
        index += count;
    }
    if (m_normalizes)
        normalize(m_pending);

    m_segmentLength = segment.length();
    m_filteredLength = static_cast<uint32_t>(m_pending.size());
    takePending();
}

void ZKTextFilter::takePending()
{
    // Composition shortens the front of a segment, so a place inside one is measured from its end.
    ZKTextView pending(m_pending.data(), static_cast<uint32_t>(m_pending.size()));
    if (pending.length() == m_filteredLength)
        m_consumedInSegment = 0;
    else if (m_isBackward)
        m_consumedInSegment = std::min(m_filteredLength - pending.length(), m_segmentLength);
    else
        m_consumedInSegment = m_segmentLength - std::min(pending.length(), m_segmentLength - 1);

    m_current = m_isBackward ? pending.codepointBefore(pending.length()) : pending.codepointAt(0);
    uint32_t count = ZKUnicodeUnitCount(m_current);
    m_pending.erase(m_isBackward ? m_pending.size() - count : 0, count);
}
