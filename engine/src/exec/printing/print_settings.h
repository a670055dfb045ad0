// The settings of a printer that scripts read and set, kept for its next print job; in points where they are lengths.
#pragma once

#include "foundation/ref.h"
#include "support/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ZKPrintOrientation : uint32_t { Portrait = 0, ReversePortrait = 1, Landscape = 2, ReverseLandscape = 3 };
enum class ZKPrintDuplex : uint32_t { None = 0, ShortEdge = 1, LongEdge = 2 };

// Where a job's pages go. A system printer is reported, but a script cannot choose it.
struct ZKPrintOutput {
    enum class Kind : uint32_t { Preview = 0, Device = 1, File = 2, System = 4 };
    Kind kind = Kind::Device;
    std::string pathUTF8;
};

// The pages of a job that are printed: all of them, the current one, the selection, or runs of first to last page,
// sorted and apart.
struct ZKPrintRanges {
    enum class Which : int32_t { All = 0, Current = -1, Selection = -2, Listed = 1 };
    struct Run {
        int32_t first;
        int32_t last;
    };
    Which which = Which::All;
    std::vector<Run> runs;
};

struct ZKPrintSettings {
    ZKPrintOutput output;
    ZKRef<ZKStringRef> command;
    ZKRef<ZKStringRef> fontTable;
    ZKRef<ZKStringRef> title;
    int32_t paperWidth = 612;
    int32_t paperHeight = 792;
    ZKPrintOrientation orientation = ZKPrintOrientation::Portrait;
    int32_t marginLeft = 72;
    int32_t marginTop = 72;
    int32_t marginRight = 72;
    int32_t marginBottom = 72;
    double paperScale = 1.0;
    int16_t copies = 1;
    bool collate = false;
    ZKPrintDuplex duplex = ZKPrintDuplex::None;
    bool colors = true;
    ZKPrintRanges ranges;
    bool cardBorders = false;
    // Between rows of cards, and between columns.
    int32_t rowGap = 36;
    int32_t columnGap = 36;
    double cardScale = 1.0;
    bool rowsFirst = true;
};

// The page in the units of cards: the paper over its scale, on its side in landscape.
ZKRectangle ZKPrintSettingsGetPageRectangle(const ZKPrintSettings& settings);
