// The pages that a print dialog's choices make.
#include "externals/zvehardcopy/chosen_pages.h"

#include <algorithm>

namespace {

// Ranges are kept in the order given and not merged, so 0-2 and 2-3 give 0, 1, 2, 2, 3.
std::vector<int32_t> pagesInRanges(const std::vector<HardcopyPageRange>& ranges, int32_t pageCount)
{
    std::vector<int32_t> pages;
    if (ranges.empty()) {
        for (int32_t page = 0; page < pageCount; ++page)
            pages.push_back(page);
        return pages;
    }
    for (const HardcopyPageRange& range : ranges) {
        // Of five pages, the range 3-9 gives 3 and 4; a reversed range, or one wholly past the
        // end, gives none.
        for (int32_t page = std::max(range.first, 0); page <= std::min(range.last, pageCount - 1); ++page)
            pages.push_back(page);
    }
    return pages;
}

// Counts places in the run, not page numbers: of 4, 5, 6, Odd keeps 4 and 6, and Even keeps 5.
std::vector<int32_t> pagesOfSet(const std::vector<int32_t>& pages, HardcopyPageSet pageSet)
{
    if (pageSet == HardcopyPageSet::All)
        return pages;
    // The first page of the run is odd.
    const size_t start = pageSet == HardcopyPageSet::Odd ? 0 : 1;
    std::vector<int32_t> kept;
    // A run of one page has no even page, so the result is then empty.
    for (size_t index = start; index < pages.size(); index += 2)
        kept.push_back(pages[index]);
    return kept;
}

} // namespace

std::vector<int32_t> HardcopyChosenPages(const HardcopyPageChoice& choice, int32_t pageCount)
{
    const std::vector<int32_t> run = pagesOfSet(pagesInRanges(choice.ranges, pageCount), choice.pageSet);
    // Zero or negative copies count as one.
    const int32_t copies = std::max(choice.copies, 1);
    std::vector<int32_t> pages;
    if (choice.collate) {
        for (int32_t copy = 0; copy < copies; ++copy)
            pages.insert(pages.end(), run.begin(), run.end());
        return pages;
    }
    // Two copies of 0, 1 give 0, 0, 1, 1 here, but 0, 1, 0, 1 when collated.
    for (const int32_t page : run)
        pages.insert(pages.end(), static_cast<size_t>(copies), page);
    return pages;
}
