// Numbering the items of lists in text order. Each depth keeps the style and the number of its latest item; a
// paragraph resets what it ends, so that one walk gives every number.
#include "text/list_label.h"
#include "text/paragraph.h"

namespace {

void resetFrom(std::span<ZKListCounterLevel> levels, size_t first)
{
    for (size_t level = first; level < levels.size(); level++)
        levels[level] = {};
}

} // namespace

void ZKListCounter::count(const ZKParagraph& paragraph)
{
    const ZKParagraphStyle& attrs = paragraph.attrs();
    if (!attrs.isList()) {
        resetFrom(m_levels, 0);
        return;
    }
    const size_t depth = attrs.listDepth - 1;
    // A deeper list ends with any paragraph at this depth or above; a skipped paragraph interrupts nothing here.
    resetFrom(m_levels, depth + 1);
    if (attrs.listStyle == ZKListStyle::Skip)
        return;
    ZKListCounterLevel& level = m_levels[depth];
    if (attrs.listIndex)
        level.number = *attrs.listIndex;
    else if (level.style == attrs.listStyle && level.number > 0)
        level.number++;
    else
        level.number = 1;
    level.style = attrs.listStyle;
}

uint32_t ZKListCounter::computeListNumber(const ZKParagraph& paragraph)
{
    if (&paragraph != m_lastCounted) {
        // Counting goes on from the paragraph before; otherwise it starts again after the last plain paragraph.
        const ZKParagraph* start = &paragraph;
        if (m_lastCounted == nullptr || paragraph.previous() != m_lastCounted) {
            resetFrom(m_levels, 0);
            while (start->previous() && start->previous()->attrs().isList())
                start = start->previous();
        }
        for (const ZKParagraph* item = start; item != &paragraph; item = item->next())
            count(*item);
        count(paragraph);
        m_lastCounted = &paragraph;
    }
    const ZKParagraphStyle& attrs = paragraph.attrs();
    if (!ZKListStyleIsNumbered(attrs.listStyle))
        return 0;
    return m_levels[attrs.listDepth - 1].number;
}
