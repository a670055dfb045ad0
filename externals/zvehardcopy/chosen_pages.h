// Which pages of a document a print dialog's choices make, and in what order: the page ranges, then every other page
// of those when only the even or the odd ones are chosen, then the copies.
#pragma once

#include <cstdint>
#include <vector>

struct HardcopyPageRange {
    // Page indices from 0, both included.
    int32_t first;
    int32_t last;
};

enum class HardcopyPageSet : uint8_t { All, Even, Odd };

struct HardcopyPageChoice {
    // None means every page.
    std::vector<HardcopyPageRange> ranges;
    // Even and odd count the pages that the ranges give: the second, fourth and so on are the even ones.
    HardcopyPageSet pageSet = HardcopyPageSet::All;
    int32_t copies = 1;
    // Collated copies repeat the whole run of pages; the others repeat each page where it stands.
    bool collate = true;
};

// The page indices to print, in order. Ranges that reach past the document are cut to it.
std::vector<int32_t> HardcopyChosenPages(const HardcopyPageChoice& choice, int32_t pageCount);
