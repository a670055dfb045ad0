// What comparison and character stepping ask about a code unit, remembered so that their loops seldom call ICU.
#pragma once

#include "foundation/text/text_view.h"

struct ZKUnitTraits {
    // The simple case folding.
    ZKUniChar folded;
    // A value of Grapheme_Cluster_Break.
    uint8_t graphemeClass;
    bool isKnown : 1;
    // The unit is in NFC and never combines with what precedes it. False for surrogates.
    bool isStable : 1;
    bool foldedIsStable : 1;
    // A character boundary always lies between two such units.
    bool standsAlone : 1;
};

extern ZKUnitTraits gZKUnitTraits[kZKFirstSupplementaryCodepoint];

ZKUnitTraits ZKUnicodeLearnUnitTraits(ZKUniChar unit);

inline ZKUnitTraits ZKUnicodeGetUnitTraits(ZKUniChar unit)
{
    ZKUnitTraits traits = gZKUnitTraits[unit];
    return traits.isKnown ? traits : ZKUnicodeLearnUnitTraits(unit);
}

ZKCodepoint ZKUnicodeFoldCodepoint(ZKCodepoint codepoint);
// Whether text can be cut before the code point without changing its NFC form.
bool ZKUnicodeStartsNFCSegment(ZKCodepoint codepoint);

// Whether a character boundary lies at an index strictly inside UTF-16 text.
bool ZKTextIsGraphemeBoundary(ZKTextView text, uint32_t index);
