// Sorting the lines of a field, which keeps the styles of each, or any other of its chunks, which does not.
#include "controls/field/field.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/sort_keys.h"

bool ZKField::sortText(ZKExecutionContext& context, uint32_t part, ZKSortedChunks chunkType, bool ascending,
                       ZKSortWord form, ZKExpression* key)
{
    ZKParagraphList& text = getParagraphsOfPart(part);
    if (chunkType == ZKSortedChunks::Items) {
        ZKRef<ZKStringRef> sorted;
        ZKInterfaceExecSortContainer(context, text.text(), ZKSortedChunks::Items, ascending, form, key, sorted.inOut());
        if (context.hasFailed())
            return false;
        // Without a failure, no text means that a key quit or exited to the top: the field stays as it was.
        if (sorted)
            setPlainText(part, sorted);
        return true;
    }

    // An empty last line is not sorted: it stays last, as the end of the text.
    const ZKParagraph* last = text.last();
    const bool keepsEmptyLast = text.size() > 1 && last->isEmpty();
    const uint32_t count = text.size() - (keepsEmptyLast ? 1 : 0);
    ZKRef<ZKStringRef> joined = text.text();
    std::vector<ZKRange> chunks;
    uint32_t start = 0;
    for (const ZKParagraph& paragraph : text) {
        if (chunks.size() == count)
            break;
        chunks.push_back({start, uint32_t(paragraph.length())});
        start += uint32_t(paragraph.length()) + 1;
    }
    ZKSorter sorter(context, form, key);
    if (!sorter.makeKeys(joined, chunks, ZKSortKeys::Made))
        return sorter.stopped();
    const std::vector<uint32_t> order = sorter.order(ascending);

    std::vector<ZKParagraphPtr> paragraphs;
    while (!text.empty())
        paragraphs.push_back(text.take(*text.first()));
    for (uint32_t index : order)
        text.append(std::move(paragraphs[index]));
    if (keepsEmptyLast)
        text.append(std::move(paragraphs.back()));
    if (isShowingPart(part)) {
        reflow();
        textChangedLayout();
    }
    return true;
}
