// How the arrow and deletion keys move a paragraph's caret and delete the text next to it. Moves go by grapheme
// cluster or by word, in the order of the text or in the order on the screen; what a paragraph cannot do within its
// own text it hands back to the field, which goes on in the neighbouring paragraph.
#include "text/paragraph.h"

#include "foundation/string.h"
#include "text/layout/paragraph_layout.h"

#include <algorithm>

namespace {

using enum ZKCaretMove;

bool isLeftward(ZKCaretMove move)
{
    return move == Left || move == LeftWord;
}

bool isByWord(ZKCaretMove move)
{
    return move == LeftWord || move == RightWord;
}

// The runs of a line from left to right: each stretch at a level above the lowest odd one is reversed, highest first.
std::vector<const ZKBlockRun*> visualOrder(const ZKLine& line)
{
    std::vector<const ZKBlockRun*> runs;
    uint8_t highest = 0;
    uint8_t lowestOdd = UINT8_MAX;
    for (const ZKSegment& segment : line.segments) {
        for (const ZKBlockRun& run : segment.runs) {
            runs.push_back(&run);
            highest = std::max(highest, run.bidiLevel);
            if (run.isRightToLeft())
                lowestOdd = std::min(lowestOdd, run.bidiLevel);
        }
    }
    for (int level = highest; level >= int(lowestOdd) && level > 0; level--) {
        for (auto first = runs.begin(); first != runs.end();) {
            if ((*first)->bidiLevel < level) {
                ++first;
                continue;
            }
            auto last = std::find_if(first, runs.end(), [&](const ZKBlockRun* run) { return run->bidiLevel < level; });
            std::reverse(first, last);
            first = last;
        }
    }
    return runs;
}

// The run at the caret: at a boundary the following one, unless the caret leans back.
const ZKBlockRun* runAtFocus(const ZKParagraph& paragraph, const ZKLine& line, int32_t focus, bool leansBack)
{
    const ZKBlockRun* found = nullptr;
    for (const ZKSegment& segment : line.segments) {
        for (const ZKBlockRun& run : segment.runs) {
            const bool holds = leansBack ? run.range.start < focus && focus <= run.range.end
                                         : run.range.start <= focus && focus < run.range.end;
            if (holds)
                return &run;
            if (!found || (run.range.end == focus && focus == paragraph.length()))
                found = &run;
        }
    }
    return found;
}

} // namespace

ZKCaretMove ZKParagraph::moveFocus(ZKCaretMove move, ZKCaretOrder order)
{
    if (order == ZKCaretOrder::Visual && (move == Left || move == Right || move == LeftWord || move == RightWord))
        return moveFocusVisually(move);
    if (move == Left || move == LeftWord || move == Right || move == RightWord) {
        // Without the screen's order, left goes back through the text when the text there runs left to right.
        const ZKBlockRun* run = runAtFocus(*this, getLineAt(m_focus), m_focus, m_caretLeansBack);
        const bool backward = isLeftward(move) != (run && run->isRightToLeft());
        move = isByWord(move) ? (backward ? BackwardWord : ForwardWord) : (backward ? BackwardChar : ForwardChar);
    }
    return moveFocusLogically(move);
}

ZKCaretMove ZKParagraph::moveFocusVisually(ZKCaretMove move)
{
    const ZKLine& line = getLineAt(m_focus);
    const ZKBlockRun* run = runAtFocus(*this, line, m_focus, m_caretLeansBack);
    const bool ltr = !run || !run->isRightToLeft();
    const bool left = isLeftward(move);
    if (run && !isByWord(move)) {
        // At the edge of a run, the caret steps into the run beside it on the screen.
        const std::vector<const ZKBlockRun*> order = visualOrder(line);
        const auto at = std::find(order.begin(), order.end(), run);
        const int32_t edge = left == ltr ? run->range.start : run->range.end;
        const bool hasNeighbour = left ? at != order.begin() : at + 1 != order.end();
        if (m_focus == edge && hasNeighbour) {
            const ZKBlockRun& beside = **(left ? at - 1 : at + 1);
            const bool besideLtr = !beside.isRightToLeft();
            m_caretLeansBack = left ? besideLtr : !besideLtr;
            const bool fromEnd = left == besideLtr;
            m_focus = fromEnd ? std::max(prevCharIndex(beside.range.end), beside.range.start)
                              : std::min(nextCharIndex(beside.range.start), beside.range.end);
            return None;
        }
    }
    const bool backward = left == ltr;
    return moveFocusLogically(isByWord(move) ? (backward ? BackwardWord : ForwardWord)
                                             : (backward ? BackwardChar : ForwardChar));
}

// From inside a word, a word move or deletion stops at that word's start or end. From anywhere else it passes one
// character, then the white space beyond it, and goes on to the word boundary after that, so that a lone
// punctuation mark does not stop it.
int32_t ZKParagraph::wordStartBefore(int32_t from) const
{
    int32_t at = prevCharIndex(from);
    if (isWordCharacter(at))
        return prevWordIndex(from);
    while (at > 0 && isWhiteSpace(at))
        at = prevCharIndex(at);
    return prevWordIndex(at);
}

int32_t ZKParagraph::wordEndAfter(int32_t from) const
{
    if (isWordCharacter(from))
        return nextWordIndex(from);
    int32_t at = nextCharIndex(from);
    while (at < length() && isWhiteSpace(at))
        at = nextCharIndex(at);
    return nextWordIndex(at);
}

bool ZKParagraph::isWordCharacter(int32_t index) const
{
    return index >= 0 && index < length() &&
           ZKStringCodepointIsWordPart(ZKStringGetCodepointAtIndex(m_text, static_cast<uint32_t>(index)));
}

ZKCaretMove ZKParagraph::moveFocusLogically(ZKCaretMove move)
{
    switch (move) {
    case BackwardChar:
    case BackwardWord: {
        m_caretLeansBack = false;
        if (m_focus == 0)
            return BackwardChar;
        if (move == BackwardChar) {
            m_focus = prevCharIndex(m_focus);
            return None;
        }
        m_focus = wordStartBefore(m_focus);
        return None;
    }
    case ForwardChar:
    case ForwardWord: {
        m_caretLeansBack = true;
        if (m_focus >= length())
            return ForwardChar;
        if (move == ForwardChar) {
            m_focus = nextCharIndex(m_focus);
            return None;
        }
        m_focus = wordEndAfter(m_focus);
        return None;
    }
    case BackwardParagraph:
        if (m_focus == 0)
            return BackwardParagraph;
        m_focus = 0;
        return None;
    case ParagraphStart:
        m_focus = 0;
        return None;
    case ForwardParagraph:
        if (m_focus >= length())
            return ForwardParagraph;
        m_focus = length();
        return None;
    case ParagraphEnd:
        m_focus = length();
        return None;
    case SentenceStart: {
        const int32_t before = m_focus;
        int32_t at = 0;
        while (at < length() && isWhiteSpace(at))
            at++;
        m_focus = at;
        return m_focus == before ? SentenceStart : None;
    }
    case SentenceEnd: {
        const int32_t before = m_focus;
        m_focus = length();
        return m_focus == before ? SentenceEnd : None;
    }
    default:
        return None;
    }
}

// Replaces the grapheme cluster before the caret by its canonical decomposition, so that its last accent can go alone.
void ZKParagraph::decomposeCharBeforeFocus()
{
    const int32_t start = prevCharIndex(m_focus);
    ZKRef<ZKStringRef> cluster;
    ZKRef<ZKStringRef> decomposed;
    if (!ZKStringCopySubstring(m_text, ZKTextRange{start, m_focus}.units(), cluster.out()) ||
        !ZKStringNormalizedCopyNFD(cluster, decomposed.out()) ||
        ZKStringIsEqualTo(cluster, decomposed, kZKStringOptionCompareExact))
        return;
    deleteRange({start, m_focus});
    m_focus = start;
    insertTextAtFocus(decomposed);
}

ZKParagraphStep ZKParagraph::deleteByKey(ZKKeyDeletion kind, ZKParagraphPtr& removed)
{
    using enum ZKKeyDeletion;
    const bool backward = kind == BackwardChar || kind == BackwardAccent || kind == BackwardWord || kind == ToLineStart;
    if (backward && m_focus == 0)
        return ZKParagraphStep::Previous;
    if (!backward && m_focus >= length())
        return ZKParagraphStep::Next;
    if (kind == BackwardAccent)
        decomposeCharBeforeFocus();
    ZKTextRange range = {m_focus, m_focus};
    switch (kind) {
    case BackwardChar:
        range.start = prevCharIndex(m_focus);
        break;
    case BackwardAccent:
        range.start = m_focus - 1;
        if (range.start > 0 && ZKStringIsValidSurrogatePair(m_text, uint32_t(range.start - 1)))
            range.start--;
        break;
    case BackwardWord:
        range.start = wordStartBefore(m_focus);
        break;
    case ForwardChar:
        range.end = nextCharIndex(m_focus);
        break;
    case ForwardWord:
        range.end = wordEndAfter(m_focus);
        break;
    case ToLineStart:
        range.start = getLineAt(m_focus).range.start;
        break;
    case ToParagraphEnd:
        range.end = length();
        break;
    }
    removed = copyRange(range);
    deleteRange(range, ZKDeletionMode::LeaveNothing);
    m_focus = range.start;
    return ZKParagraphStep::Here;
}
