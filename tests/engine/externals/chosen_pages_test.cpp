// The pages that "Print to File" draws from a print dialog's choices.
#include "externals/zvehardcopy/chosen_pages.h"

#include <gtest/gtest.h>

namespace {

using Pages = std::vector<int32_t>;

struct PageCase {
    const char* what;
    HardcopyPageChoice choice;
    Pages pages;
};

TEST(ChosenPagesTest, RangesThenEvenOrOddThenCopies)
{
    using enum HardcopyPageSet;
    // Page indexes start at 0 and a range includes both its ends. Odd and even follow page numbers
    // that start at 1, so Odd of five pages gives indexes 0, 2 and 4. The range 3 to 9 is cut at
    // the last index, 4, and 7 to 8 adds nothing.
    const PageCase cases[] = {
        {"every page", {}, {0, 1, 2, 3, 4}},
        {"one range", {{{1, 1}}}, {1}},
        {"ranges in their order", {{{3, 4}, {0, 1}}}, {3, 4, 0, 1}},
        {"past the end", {{{3, 9}, {7, 8}}}, {3, 4}},
        {"odd of every page", {{}, Odd}, {0, 2, 4}},
        {"even of every page", {{}, Even}, {1, 3}},
        {"even counts within the ranges", {{{2, 4}}, Even}, {3}},
        {"collated copies", {{{0, 1}}, All, 2, true}, {0, 1, 0, 1}},
        {"copies not collated", {{{0, 1}}, All, 2, false}, {0, 0, 1, 1}},
        {"no copies count as one", {{{2, 2}}, All, 0, true}, {2}},
    };
    for (const PageCase& test : cases)
        EXPECT_EQ(HardcopyChosenPages(test.choice, 5), test.pages) << test.what;
}

TEST(ChosenPagesTest, AnEmptyDocumentHasNoPages)
{
    EXPECT_TRUE(HardcopyChosenPages({}, 0).empty());
    // With no pages even a range that starts at index 0 is cut down to nothing.
    EXPECT_TRUE(HardcopyChosenPages({{{0, 3}}}, 0).empty());
}

} // namespace
