// The colours and text styles that script colouring gives each token class and keyword: one table of styles shared
// by every field, filled by the configure verb.
#pragma once

#include "ide/script_tokens.h"
#include "support/color.h"

#include <span>
#include <vector>

class ZKParagraph;

struct ZKIdeStyle {
    uint32_t useCount = 0;
    // The text-style word of fields; 0 keeps no style of its own.
    uint16_t textStyle = 0;
    ZKColor color = {};
};

// Adds one use to the entry of that style, which is made or reused as needed; answers its index.
uint8_t ZKIdeStyleIntern(uint16_t textStyle, ZKColor color);

// Colours the tokens of one paragraph in one pass; before any configure it changes nothing.
void ZKIdeApplyTokenStyles(ZKParagraph& paragraph, std::span<const ZKIdeToken> tokens);
