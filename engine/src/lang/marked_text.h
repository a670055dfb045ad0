// A run of a text, which a chunk expression narrows level by level.
#pragma once

#include "foundation/ref.h"

// Stands for the end of any text.
inline constexpr uint32_t kZKEndOfText = INT32_MAX;

struct ZKMarkedText {
    // A string or data. The offsets count its code units or bytes, and the finish is not part of the run.
    ZKRef<ZKValueRef> text;
    uint32_t start = 0;
    uint32_t finish = 0;
    // The delimiters that the text lacks for the marked line or item to exist, or null. The run is then empty, and
    // whoever writes to it puts these in front of the new text.
    ZKRef<ZKStringRef> padding;

    ZKRange range() const { return ZKRangeMakeMinMax(start, finish); }
    void setRange(ZKRange range) { start = range.offset, finish = range.end(); }
};
