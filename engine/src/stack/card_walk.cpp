// Finding text card by card, marking cards and sorting them.
#include "controls/field/field.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/text/unicode.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/sort_keys.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

#include <algorithm>

namespace {

void clearFoundText()
{
    if (gZKInput.foundField)
        gZKInput.foundField->clearFound();
}

} // namespace

// Round the ring from the current card, which is made current directly; only the card that holds the text is gone
// to, with its found text kept aside meanwhile.
void ZKStack::findText(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field)
{
    const std::vector<ZKRef<ZKStringRef>> words = splitFindString(text, mode);
    ZKCard* const start = m_currentCard;
    ZKField* const startField = gZKInput.foundField;
    bool resume = startField != nullptr;
    for (size_t visited = 0; start && visited < m_cards.size(); visited++) {
        if (findInCurrentCard(context, mode, words, field, resume ? FindStart::AfterFound : FindStart::Afresh)) {
            showFoundCard(start);
            context.clearTheResult();
            return;
        }
        clearFoundText();
        if (startField && startField != gZKInput.foundField)
            startField->clearFound();
        m_currentCard = cardAfter(m_currentCard);
        resume = false;
    }
    m_currentCard = start;
    context.setTheResultToCString("not found");
}

void ZKStack::showFoundCard(ZKCard* start)
{
    ZKCard* const found = m_currentCard;
    if (found != start) {
        m_currentCard = start;
        ZKField* const foundField = gZKInput.foundField;
        ZKObjectHandle kept(foundField);
        {
            ZKScopedValue<ZKField*> aside(gZKInput.foundField, nullptr);
            gotoCard(found);
        }
        gZKInput.foundField = kept ? foundField : nullptr;
    }
    if (gZKInput.foundField && isOpen())
        gZKInput.foundField->scrollToFound();
}

void ZKStack::markCardsByFinding(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field,
                                 bool mark)
{
    clearFoundText();
    const std::vector<ZKRef<ZKStringRef>> words = splitFindString(text, mode);
    ZKCard* const start = m_currentCard;
    for (ZKCard* card : std::vector<ZKCard*>(m_cards.items())) {
        m_currentCard = card;
        if (findInCurrentCard(context, mode, words, field, FindStart::Afresh)) {
            clearFoundText();
            card->setMarked(mark);
        }
    }
    m_currentCard = start;
    clearFoundText();
}

std::vector<ZKRef<ZKStringRef>> ZKStack::splitFindString(ZKStringRef text, ZKFindMode mode)
{
    std::vector<ZKRef<ZKStringRef>> words;
    const bool byWords = mode == ZKFindMode::Normal || mode == ZKFindMode::Word || mode == ZKFindMode::Characters;
    const uint32_t length = ZKStringGetLength(text);
    for (uint32_t index = 0; byWords && index < length;) {
        while (index < length && ZKUnicodeIsWhitespace(ZKStringGetCodepointAtIndex(text, index)))
            index++;
        const uint32_t first = index;
        while (index < length && !ZKUnicodeIsWhitespace(ZKStringGetCodepointAtIndex(text, index)))
            index++;
        if (index > first) {
            ZKRef<ZKStringRef> word;
            ZKStringCopySubstring(text, {first, index - first}, word.out());
            words.push_back(std::move(word));
        }
    }
    if (words.empty())
        words.emplace_back().assign(text);
    return words;
}

// Without a condition every card is marked or unmarked. A condition is evaluated on each card in turn, made current
// without messages; the condition may delete cards, so the walk holds handles. A card whose condition fails keeps
// its mark, and the walk goes on; the failure's lines stay in the error list, where a later error that is caught or
// reported carries them.
void ZKStack::markCards(ZKExecutionContext& context, ZKExpression* condition, bool mark)
{
    if (!condition) {
        for (ZKCard* card : permanentCards())
            card->setMarked(mark);
        return;
    }
    ZKObjectHandle self(this);
    ZKObjectHandle current(m_currentCard);
    for (const ZKObjectHandle& handle : ZKHandlesOf(m_cards)) {
        auto* card = handle.getAs<ZKCard>();
        if (!card || !self)
            continue;
        m_currentCard = card;
        bool holds = false;
        if (!context.evalExprAsBool(condition, ZKExecError::MarkBadFind, holds))
            context.clearFailure();
        else if (holds && handle)
            card->setMarked(mark);
    }
    if (!self)
        return;
    m_currentCard = current.getAs<ZKCard>();
    if (!m_currentCard || !m_cards.contains(m_currentCard))
        m_currentCard = m_cards.first();
    context.setStatus(ZKExecStatus::Normal);
}

namespace {

// The key of the current card; a key that fails, or a value with no text, gives the form's empty key.
bool addCardKey(ZKExecutionContext& context, ZKSorter& sorter, ZKExpression* key)
{
    ZKRef<ZKValueRef> value;
    const ZKSortKeyOutcome outcome = sorter.evaluateKey(key, value);
    if (outcome == ZKSortKeyOutcome::Stopped)
        return false;
    ZKRef<ZKStringRef> text;
    if (outcome == ZKSortKeyOutcome::Failed || !context.convertToString(value, text.out()))
        text.assign(kZKEmptyString);
    return sorter.addKeyText(text);
}

} // namespace

// Cards are visited round the ring from the current one, so that equal keys keep that order. Unmarked cards, when
// only marked ones are sorted, all take one fixed key: the largest number for numbers and dates, which puts them
// after the others in an ascending sort, and the empty key for text, which puts them before.
bool ZKStack::sortCards(ZKExecutionContext& context, bool ascending, ZKSortWord form, ZKExpression* key,
                        bool markedOnly)
{
    if (!key)
        return false;
    if (isEditingGroup())
        stopEditingGroup();
    ZKScopedValue<ZKStack*> sorting(gZKStacks.defaultStack, this);
    ZKObjectHandle self(this);
    std::vector<ZKObjectHandle> ring = ZKHandlesOf(m_cards);
    const size_t start = m_cards.indexOf(m_currentCard).value_or(0);
    std::rotate(ring.begin(), ring.begin() + std::ptrdiff_t(std::min(start, ring.size())), ring.end());
    ZKSorter sorter(context, form);
    bool made = true;
    for (const ZKObjectHandle& handle : ring) {
        auto* card = handle.getAs<ZKCard>();
        if (!self)
            return true;
        if (card)
            m_currentCard = card;
        if (!card || (markedOnly && !card->isMarked()))
            sorter.addFixedKey();
        else if (!(made = addCardKey(context, sorter, key)))
            break;
    }
    if (!self)
        return true;
    // The walk made each card current without opening it; the card that is open takes its place again, so that
    // going to the first card closes that one and keeps what its fields show.
    m_currentCard = ring.empty() ? nullptr : ring.front().getAs<ZKCard>();
    if (!m_currentCard || !m_cards.contains(m_currentCard))
        m_currentCard = m_cards.first();
    if (!made)
        return true; // A key quit, exited to the top or was aborted: the cards stay in their order.
    arrangeCards(ring, sorter.order(ascending));
    gotoCard(m_cards.first());
    invalidateTitle();
    context.setStatus(ZKExecStatus::Normal);
    return true;
}

// The cards that still exist take the front of the list in the given order; any made meanwhile follow them.
void ZKStack::arrangeCards(const std::vector<ZKObjectHandle>& cards, const std::vector<uint32_t>& order)
{
    uint32_t position = 1;
    for (uint32_t index : order) {
        auto* card = index < cards.size() ? cards[index].getAs<ZKCard>() : nullptr;
        if (card && m_cards.contains(card))
            moveCard(card, position++);
    }
}

// Every word must be found; only the first one becomes the found text.
bool ZKStack::findInCurrentCard(ZKExecutionContext& context, ZKFindMode mode, std::span<const ZKRef<ZKStringRef>> words,
                                ZKChunk* field, FindStart start)
{
    const bool resume = start == FindStart::AfterFound;
    if (!m_currentCard)
        return false;
    if (!field) {
        for (size_t index = 0; index < words.size(); index++) {
            if (!m_currentCard->findText(context, mode, words[index], resume && index == 0, index == 0))
                return false;
        }
        return true;
    }
    ZKObject* object = nullptr;
    uint32_t part = 0;
    {
        ZKScopedErrorLock quiet;
        if (!field->getObjectAndPart(context, object, part))
            object = nullptr;
    }
    context.clearFailure();
    ZKField* target = ZKAsField(object);
    if (!target)
        return false;
    if (!resume && gZKInput.foundField == target)
        target->clearFound();
    for (size_t index = 0; index < words.size(); index++) {
        if (!target->find(context, m_currentCard->id(), mode, words[index], index == 0))
            return false;
    }
    return true;
}
