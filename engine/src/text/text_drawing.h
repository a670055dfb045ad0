// What a field hands to ZKParagraph::draw.
#pragma once

#include "support/color.h"
#include "support/geometry.h"
#include "text/list_label.h"

// Filled once for all the paragraphs that one redraw shows. Positions are on the card.
struct ZKTextDrawing {
    // How far the grid lines reach.
    ZKRectangle fieldRect;
    // The band that the selection of whole lines fills. Outside of lists it grows with a paragraph that is wider.
    int32_t hiliteLeft = 0;
    int32_t hiliteWidth = 0;
    bool isList = false;

    // Both are 0 when lines take their own metrics.
    int32_t fixedAscent = 0;
    int32_t fixedDescent = 0;
    // The field's text style word.
    uint16_t textStyle = 0;

    // The look is the Macintosh's and the field does not arm automatically: selected text keeps its colour, unless the
    // field's text and hilite colours are the same.
    bool hasNativeSelection = false;
    bool hiliteHidesText = false;

    ZKColor linkColor;
    ZKColor linkHiliteColor;
    ZKColor linkVisitedColor;
    bool underlineLinks = true;

    // Whether a composition without a converted clause gets the heavy underline all along.
    bool underlinesCompositionHeavily = false;

    ZKListCounter listCounter;
};

// Ranges within one paragraph; empty ones draw nothing.
struct ZKParagraphMarks {
    ZKTextRange found;
    ZKTextRange composition;
    // The clause that the input method is converting.
    ZKTextRange conversion;
};
