// The numbers and labels of list paragraphs.
#pragma once

#include "foundation/ref.h"
#include "text/text_model_types.h"

#include <array>
#include <optional>
#include <span>
#include <string>

class ZKParagraph;

constexpr bool ZKListStyleIsBullet(ZKListStyle style)
{
    return style >= ZKListStyle::Disc && style <= ZKListStyle::Square;
}

constexpr bool ZKListStyleIsNumbered(ZKListStyle style)
{
    return style >= ZKListStyle::Decimal && style <= ZKListStyle::UpperRoman;
}

// The words of the listStyle property; case is ignored.
const char* ZKListStyleGetName(ZKListStyle style);
std::optional<ZKListStyle> ZKListStyleFromName(ZKStringRef name);

ZKUniChar ZKListStyleGetBulletChar(ZKListStyle style);
// The number in the style's figures or letters, with a point after it.
std::string ZKFormatListLabel(ZKListStyle style, uint32_t number);

// Numbers the paragraphs of one text, which must not change meanwhile. A list starts again after a plain paragraph,
// after a shallower item and when its style changes; deeper items and skipped paragraphs do not interrupt it.
struct ZKListCounterLevel {
    ZKListStyle style = ZKListStyle::None;
    uint32_t number = 0;
};

class ZKListCounter {
public:
    // 0 for a paragraph without a numbered style. Asking in text order takes linear time overall.
    uint32_t computeListNumber(const ZKParagraph& paragraph);

private:
    void count(const ZKParagraph& paragraph);

    std::array<ZKListCounterLevel, kZKMaxListDepth> m_levels;
    const ZKParagraph* m_lastCounted = nullptr;
};
