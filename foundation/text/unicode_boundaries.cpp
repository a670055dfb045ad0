// Character, word and normalisation boundaries between code points.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "foundation/text/unicode.h"
#include "foundation/text/unit_traits.h"

// Decides where characters and words divide, from the classes of the code points on either side.
// Facts about single UTF-16 units are worked out by ZKUnicodeLearnUnitTraits and kept in this
// table, one entry per unit; character boundaries and folding use them, and ask ICU directly only
// above 0xFFFF. Word boundaries do without the table: they reduce ICU's classes to a smaller set,
// then test the pair and its neighbours.
ZKUnitTraits gZKUnitTraits[kZKFirstSupplementaryCodepoint];

namespace {

// Whether NFC leaves the code point as it is and cannot join it to what comes before. What follows
// may still change it: 'e' is stable, yet 'e' and U+0301 compose to U+00E9.
bool isStable(ZKCodepoint codepoint)
{
    return !U_IS_SURROGATE(codepoint) && ZKUnicodeStartsNFCSegment(codepoint) &&
           u_getIntPropertyValue(codepoint, UCHAR_NFC_QUICK_CHECK) == UNORM_YES;
}

int32_t graphemeClassOf(ZKCodepoint codepoint)
{
    if (codepoint < kZKFirstSupplementaryCodepoint)
        return ZKUnicodeGetUnitTraits(static_cast<ZKUniChar>(codepoint)).graphemeClass;
    return ZKUnicodeGetIntegerProperty(codepoint, ZKUnicodeProperty::GraphemeClusterBreak);
}

bool isControlClass(int32_t graphemeClass)
{
    return graphemeClass == U_GCB_CONTROL || graphemeClass == U_GCB_CR || graphemeClass == U_GCB_LF;
}

// A syllable runs L, V, T, and LV and LVT are composed ones. U+AC00, an LV, takes a following V or
// T, but an LVT takes only a T.
bool continuesHangulSyllable(int32_t left, int32_t right)
{
    if (left == U_GCB_L)
        return right == U_GCB_L || right == U_GCB_V || right == U_GCB_LV || right == U_GCB_LVT;
    if (left == U_GCB_LV || left == U_GCB_V)
        return right == U_GCB_V || right == U_GCB_T;
    return (left == U_GCB_LVT || left == U_GCB_T) && right == U_GCB_T;
}

using WordClass = ZKWordBreakClass;

bool isLetterOrNumber(WordClass wordClass)
{
    return wordClass == WordClass::ALetter || wordClass == WordClass::Numeric;
}

// The apostrophe in "can't", or the point in "3.5".
bool linksNeighbours(WordClass before, WordClass middle, WordClass after)
{
    if (before != after || !isLetterOrNumber(before))
        return false;
    // A comma is MidNum, so "1,5" holds together and "a,b" does not.
    return middle == WordClass::MidNumLet ||
           middle == (before == WordClass::ALetter ? WordClass::MidLetter : WordClass::MidNum);
}

bool staysInWord(WordClass left, WordClass right)
{
    auto joinsConnector = [](WordClass other) {
        return isLetterOrNumber(other) || other == WordClass::Katakana || other == WordClass::ExtendNumLet;
    };
    // Comes before the Katakana test, which would divide Katakana from a connector after it.
    if (left == WordClass::ExtendNumLet || right == WordClass::ExtendNumLet)
        return joinsConnector(left) && joinsConnector(right);
    if (left == WordClass::Katakana)
        return right == WordClass::Katakana;
    return isLetterOrNumber(left) && isLetterOrNumber(right);
}

} // namespace

ZKUnitTraits ZKUnicodeLearnUnitTraits(ZKUniChar unit)
{
    // Asked directly, because graphemeClassOf would want the very traits that are being worked out
    // here.
    int32_t graphemeClass = ZKUnicodeGetIntegerProperty(unit, ZKUnicodeProperty::GraphemeClusterBreak);
    ZKUnitTraits& traits = gZKUnitTraits[unit];
    traits.folded = static_cast<ZKUniChar>(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
    traits.graphemeClass = static_cast<uint8_t>(graphemeClass);
    traits.isStable = isStable(unit);
    traits.foldedIsStable = isStable(traits.folded);
    // No rule of ZKUnicodeIsGraphemeBreak joins two units of these classes, so a pair of flags
    // settles the boundary. L, V, T, Prepend, marks and regional indicators stay out because each
    // can join a neighbour.
    traits.standsAlone = !U_IS_SURROGATE(unit) && (graphemeClass == U_GCB_OTHER || graphemeClass == U_GCB_LV ||
                                                   graphemeClass == U_GCB_LVT || isControlClass(graphemeClass));
    traits.isKnown = true;
    return traits;
}

ZKCodepoint ZKUnicodeFoldCodepoint(ZKCodepoint codepoint)
{
    if (codepoint < kZKFirstSupplementaryCodepoint)
        return ZKUnicodeGetUnitTraits(static_cast<ZKUniChar>(codepoint)).folded;
    return u_foldCase(codepoint, U_FOLD_CASE_DEFAULT);
}

bool ZKUnicodeStartsNFCSegment(ZKCodepoint codepoint)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    // If ICU gives no normaliser, every code point counts as a start.
    return U_FAILURE(status) || unorm2_hasBoundaryBefore(normalizer, codepoint);
}

bool ZKUnicodeIsGraphemeBreak(ZKCodepoint leftCodepoint, ZKCodepoint rightCodepoint)
{
    int32_t left = graphemeClassOf(leftCodepoint);
    int32_t right = graphemeClassOf(rightCodepoint);
    // Goes first, so that a combining mark after a line feed does not attach to it.
    if (isControlClass(left) || isControlClass(right))
        return true;
    if (continuesHangulSyllable(left, right))
        return false;
    // The pair alone cannot tell where a flag ends, so four indicators in a row stay undivided.
    if (left == U_GCB_REGIONAL_INDICATOR && right == U_GCB_REGIONAL_INDICATOR)
        return false;
    return right != U_GCB_EXTEND && right != U_GCB_SPACING_MARK && left != U_GCB_PREPEND;
}

// The index must be above 0 and below the length, since the units on both sides of it are read.
bool ZKTextIsGraphemeBoundary(ZKTextView text, uint32_t index)
{
    if (ZKUnicodeGetUnitTraits(text[index - 1]).standsAlone && ZKUnicodeGetUnitTraits(text[index]).standsAlone)
        return true;
    return !text.hasSurrogatePairAt(index - 1) &&
           ZKUnicodeIsGraphemeBreak(text.codepointBefore(index), text.codepointAt(index));
}

ZKWordBreakClass ZKUnicodeGetWordBreakClass(ZKCodepoint codepoint)
{
    switch (u_getIntPropertyValue(codepoint, UCHAR_WORD_BREAK)) {
    case U_WB_KATAKANA:
        return WordClass::Katakana;
    case U_WB_ALETTER:
    case U_WB_HEBREW_LETTER:
        return WordClass::ALetter;
    case U_WB_MIDLETTER:
        return WordClass::MidLetter;
    case U_WB_MIDNUM:
        return WordClass::MidNum;
    case U_WB_MIDNUMLET:
    case U_WB_SINGLE_QUOTE:
        return WordClass::MidNumLet;
    case U_WB_NUMERIC:
        return WordClass::Numeric;
    case U_WB_EXTENDNUMLET:
        return WordClass::ExtendNumLet;
    default:
        return WordClass::None;
    }
}

bool ZKUnicodeIsWordBreak(ZKCodepoint previous, ZKCodepoint left, ZKCodepoint right, ZKCodepoint next)
{
    WordClass leftClass = ZKUnicodeGetWordBreakClass(left);
    WordClass rightClass = ZKUnicodeGetWordBreakClass(right);
    // In "can't", the second test keeps n with the apostrophe by looking ahead to t, and the third
    // keeps the apostrophe with t by looking back to n.
    return !staysInWord(leftClass, rightClass) &&
           !linksNeighbours(leftClass, rightClass, ZKUnicodeGetWordBreakClass(next)) &&
           !linksNeighbours(ZKUnicodeGetWordBreakClass(previous), leftClass, rightClass);
}
