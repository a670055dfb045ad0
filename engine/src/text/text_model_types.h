// The small types that the text model, its layout and its formats share. Indices count UTF-16 code units; across
// paragraphs, each break counts as one more.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// "No index" in a selection, and "to the end" in a range.
inline constexpr int32_t kZKNoTextIndex = INT32_MAX;

inline constexpr ZKUniChar kZKVerticalTab = 0x0B;
inline constexpr ZKUniChar kZKLineSeparator = 0x2028;
inline constexpr ZKUniChar kZKParagraphSeparator = 0x2029;

// The end is exclusive.
struct ZKTextRange {
    int32_t start = 0;
    int32_t end = 0;

    constexpr int32_t length() const { return end - start; }
    constexpr bool isEmpty() const { return end <= start; }
    constexpr ZKRange units() const { return {static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)}; }
    bool operator==(const ZKTextRange&) const = default;
};

inline constexpr ZKTextRange kZKWholeText = {0, kZKNoTextIndex};

enum class ZKTextDirection : int32_t { Auto = -1, LeftToRight = 0, RightToLeft = 1 };
enum class ZKTabAlignment : uint8_t { Left, Center, Right, Justify };

enum class ZKListStyle : uint8_t {
    None,
    Disc,
    Circle,
    Square,
    Decimal,
    LowerLatin,
    UpperLatin,
    LowerRoman,
    UpperRoman,
    Skip, // Indented like its list, but without a label.
};

inline constexpr uint8_t kZKMaxListDepth = 16;

// The style that text inserted at the place of a deletion gets.
enum class ZKDeletionMode : uint8_t {
    LeavePlainStyle = 0,
    LeaveNothing = 1, // That of the text before it.
    LeaveDeletedStyle = 2,
};

// The name is borrowed.
struct ZKTextFont {
    ZKNameRef name = nullptr;
    uint16_t size = 0;
    uint16_t style = 0;
};

// In pixels, rounded up. The ascent includes the leading.
struct ZKTextMetrics {
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};
