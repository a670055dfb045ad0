// A field's life: making and copying it, opening it on a card with that card's text, closing it, and handing the
// texts of its cards to the cards that keep them while they are out of their stack.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"

#include "controls/scrollbar/scrollbar.h"
#include "object/object_visitor.h"
#include "object/undo_list.h"
#include "render/appearance_globals.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"

#include <algorithm>

namespace {

// Moves each card's text between its record in m_cardData and m_paragraphs, the one list that is
// laid out and drawn. openParagraphs takes a record's text and leaves the record empty, so the
// shown text has to be read from m_paragraphs until closeCurrentParagraphs puts it back. m_current
// and m_savedHead point into m_cardData without owning anything, so code that removes a record
// must clear or spare them first. A second open parks the first card's text in m_previous until
// the matching close. Id 0 names the record of a shared text.
constexpr int16_t kFieldMargin = 8;

// The card whose text a field shows: its own, or the one in front of its stack.
uint32_t currentCardId(const ZKField& field)
{
    ZKStack* stack = field.getStack();
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    return card ? card->id() : 0;
}

// Looks only at the controls placed directly on the card, so a nested group is not found;
// pruneCardData therefore climbs to the outermost group before asking. A card that no longer
// exists counts as not holding the group.
bool cardHoldsGroup(ZKStack& stack, uint32_t cardId, const ZKGroup& group)
{
    ZKCard* card = stack.findCardById(cardId);
    if (!card)
        return false;
    const std::vector<ZKControlRef>& references = card->controls();
    return std::any_of(references.begin(), references.end(),
                       [&](const ZKControlRef& reference) { return reference.getId() == group.id(); });
}

} // namespace

ZKField::ZKField() : m_scrollbarWidth(gZKAppearance.scrollbarWidth)
{
    setFlag({ZKObjectFlag::TraversalOn, ZKFieldFlag::FixedLineHeight}, true);
    m_margins = {kFieldMargin, kFieldMargin, kFieldMargin, kFieldMargin};
    m_paragraphs.setHost(*this);
}

// Members missing from this list start at their defaults, so the scroll, the scroll memory and the
// selection are not carried over.
ZKField::ZKField(const ZKField& other)
    : ZKControl(other), ZKTextHost(), m_firstIndent(other.m_firstIndent), m_scrollbarWidth(other.m_scrollbarWidth),
      m_tabStops(other.m_tabStops), m_tabAlignments(other.m_tabAlignments), m_label(other.m_label),
      m_textDirection(other.m_textDirection), m_cursorMovement(other.m_cursorMovement)
{
    m_paragraphs.setHost(*this);
    for (const std::unique_ptr<ZKFieldTextData>& record : other.m_cardData)
        m_cardData.push_back(std::make_unique<ZKFieldTextData>(*record));
    // An open source keeps the text it shows in its paragraphs, not in its record.
    if (other.isOpen() && other.m_current) {
        // Matched by card id, because the source's m_current points into the source's own records.
        // The record copied above is empty for the shown card, since openParagraphs moved its text
        // out.
        auto current = std::find_if(m_cardData.begin(), m_cardData.end(),
                                    [&](const auto& record) { return record->cardId() == other.m_current->cardId(); });
        if (current != m_cardData.end())
            (*current)->setParagraphs(other.m_paragraphs.clone());
    }
    const std::pair<const std::unique_ptr<ZKScrollbar>*, std::unique_ptr<ZKScrollbar>*> scrollbars[] = {
        {&other.m_vScrollbar, &m_vScrollbar}, {&other.m_hScrollbar, &m_hScrollbar}};
    for (auto [source, copy] : scrollbars) {
        if (!*source)
            continue;
        copy->reset(static_cast<ZKScrollbar*>((*source)->clone(ZKCloneOwner::Caller)));
        if (!*copy)
            continue;
        (*copy)->setOwner(this);
        (*copy)->setMessagesEnabled(false);
        (*copy)->setEmbedded();
        // Runs after each copy, so on the first pass the horizontal scrollbar is still null even
        // if the source has both; the last pass sees the pair.
        syncScrollbarStates(m_hScrollbar.get(), m_vScrollbar.get());
    }
}

ZKField::~ZKField()
{
    // The field may be open on two cards, and it takes one close() for each. The first puts the
    // text in m_previous back into its record, the last the text in m_paragraphs.
    while (isOpen())
        close();
    forgetGlobalReferences();
    for (std::unique_ptr<ZKScrollbar>* scrollbar : {&m_vScrollbar, &m_hScrollbar}) {
        if (*scrollbar)
            (*scrollbar)->setOwner(nullptr);
    }
}

ZKControl* ZKField::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto copy = std::make_unique<ZKField>(*this);
    ZKField* field = copy.get();
    if (ownedBy == ZKCloneOwner::Card) {
        // Ownership is given up before attach(), and the pointer returned is then only for use,
        // not for deleting. For other owners copy still holds the field and the return statement
        // hands it to the caller, who must delete it.
        copy.release();
        field->attach(placement, visibility);
    }
    return copy ? copy.release() : field;
}

bool ZKField::visitSelf(ZKObjectVisitor& visitor)
{
    return visitor.onField(*this);
}

bool ZKField::visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor)
{
    const bool shared = hasFlag(ZKFieldFlag::SharedText);
    if (isOpen() && (part == 0 || isShowingPart(part)) && !m_paragraphs.visit(options, visitor))
        return false;
    for (const std::unique_ptr<ZKFieldTextData>& record : m_cardData) {
        // The shown record is empty while the field is open; its text was visited through
        // m_paragraphs above, if it was wanted.
        if (record.get() == m_current && isOpen())
            continue;
        // Lines not yet parsed have no styles to offer, and parsing them would lose their empty lines.
        if (record->isUnparsed())
            continue;
        // With part 7, an unshared field offers the record of card 7 and a shared one record 0.
        // With part 0, an unshared field offers the records of all cards, a shared one only record
        // 0, passing over records that still carry a card's id.
        const bool wanted = part != 0 ? record->cardId() == (shared ? 0 : part) : !(shared && record->cardId() != 0);
        if (wanted && !record->getParagraphs(*this).visit(options, visitor))
            return false;
    }
    return true;
}

// Choosing the text

uint32_t ZKField::recordIdForPart(uint32_t part) const
{
    if (hasFlag(ZKFieldFlag::SharedText))
        return 0;
    return part != 0 ? part : currentCardId(*this);
}

// Part 0 matches without comparing ids, so an open field answers with the text on display even
// when the stack's current card has another id. Other parts become record ids first: for a shared
// field part 7 turns into 0 and matches.
bool ZKField::isShowingPart(uint32_t part) const
{
    return isOpen() && m_current && (part == 0 || recordIdForPart(part) == m_current->cardId());
}

// Asking for a missing record makes an empty one, so even a read can add to m_cardData. The
// reference survives later additions, because the vector holds pointers and growing it does not
// move the records.
ZKFieldTextData& ZKField::findCardData(uint32_t cardId)
{
    for (const std::unique_ptr<ZKFieldTextData>& record : m_cardData) {
        if (record->cardId() == cardId)
            return *record;
    }
    m_cardData.push_back(std::make_unique<ZKFieldTextData>(cardId));
    return *m_cardData.back();
}

ZKParagraphList& ZKField::getParagraphsOfPart(uint32_t part)
{
    if (isShowingPart(part))
        return m_paragraphs;
    return findCardData(recordIdForPart(part)).getParagraphs(*this);
}

// Opening and closing

void ZKField::openParagraphs(ZKFieldTextData& record)
{
    m_current = &record;
    m_paragraphs = std::move(record.getParagraphs(*this));
    // A moved-from list has no promised content, so the record is explicitly given an empty one.
    record.setParagraphs({});
    m_paragraphs.open(*this);
    reflow();
    m_layoutStale = true;
}

void ZKField::storeScroll(uint32_t cardId)
{
    if (!m_vScrollbar)
        return;
    auto entry = std::find_if(m_scrollMemory.begin(), m_scrollMemory.end(),
                              [&](const auto& each) { return each.first == cardId; });
    // An existing entry is overwritten even with 0: a card left at 120 and later scrolled to the
    // top would otherwise return to 120. A zero without an entry is not stored, since
    // restoreScroll leaves the scroll alone in that case.
    if (entry != m_scrollMemory.end())
        entry->second = m_vScroll;
    else if (m_vScroll != 0)
        m_scrollMemory.emplace_back(cardId, m_vScroll);
}

void ZKField::restoreScroll(uint32_t cardId)
{
    if (!m_vScrollbar)
        return;
    auto entry = std::find_if(m_scrollMemory.begin(), m_scrollMemory.end(),
                              [&](const auto& each) { return each.first == cardId; });
    if (entry == m_scrollMemory.end())
        return;
    ensureLayout();
    // setVScroll takes a distance, not a position: with 120 stored and the scroll at 0, the text
    // moves by 120.
    setVScroll(entry->second - m_vScroll, ZKScrollRedraw::LeftToCaller);
    updateScrollbars(false);
}

void ZKField::open()
{
    // Carried across ZKControl::open(), so that MenuField comes out as it went in whatever the
    // base class does to the state word.
    const bool wasMenuField = hasState(ZKFieldState::MenuField);
    ZKControl::open();
    setState(ZKFieldState::MenuField, wasMenuField);
    for (ZKScrollbar* scrollbar : {m_vScrollbar.get(), m_hScrollbar.get()}) {
        if (scrollbar)
            scrollbar->open();
    }
    if (openCount() > 1) {
        // Seen from another card: that card's text takes the place of the one shown until now.
        m_previous.emplace(std::move(m_paragraphs));
        m_paragraphs = ZKParagraphList();
        m_paragraphs.setHost(*this);
        m_savedHead = m_current;
        // Has to come before openParagraphs, whose reflow resets the scroll that is being stored.
        if (m_savedHead)
            storeScroll(m_savedHead->cardId());
        // The found range counts positions in the text that has just been set aside and would mark
        // unrelated characters in the new one.
        if (gZKInput.foundField == this) {
            m_foundStart = 0;
            m_foundLength = 0;
        }
    }
    ZKFieldTextData& record = findCardData(recordIdForPart(0));
    // Happens for a shared text, where both cards lead to record 0. That record is empty while its
    // text is shown, so the list set aside is put back, still open, instead of being read from the
    // record.
    if (m_previous && &record == m_savedHead) {
        // The same text on both cards.
        m_paragraphs = std::move(*m_previous);
        m_previous.reset();
        m_current = &record;
        return;
    }
    openParagraphs(record);
    layoutScrollbars();
    restoreScroll(record.cardId());
}

void ZKField::closeCurrentParagraphs()
{
    // Closed before the move, so that a record receives only closed paragraphs. With no m_current
    // the text is dropped.
    m_paragraphs.close();
    if (m_current)
        m_current->setParagraphs(std::move(m_paragraphs));
    m_paragraphs = ZKParagraphList();
    m_paragraphs.setHost(*this);
    m_current = nullptr;
}

void ZKField::close()
{
    // Goes first because it lowers the open count: isOpen() below then tells whether another card
    // still shows the field.
    ZKControl::close();
    if (m_previous)
        gZKUndo.removeObject(this);
    if (isOpen()) {
        // The card that goes away showed the previous text; the text in front stays open.
        if (m_previous) {
            m_previous->close();
            // setCardData clears m_savedHead when it replaces that record; the earlier text then
            // has no place to return to and is dropped.
            if (m_savedHead)
                m_savedHead->setParagraphs(std::move(*m_previous));
            m_previous.reset();
        }
        m_savedHead = nullptr;
    } else {
        forgetGlobalReferences();
        // The scroll is stored under the current record's id, so this must precede
        // closeCurrentParagraphs, which clears m_current.
        if (m_current)
            storeScroll(m_current->cardId());
        closeCurrentParagraphs();
    }
    for (ZKScrollbar* scrollbar : {m_vScrollbar.get(), m_hScrollbar.get()}) {
        // Comparing counts keeps both in step: when the field goes from 2 to 1, a scrollbar opened
        // twice is closed once, while one opened only once stays open.
        if (scrollbar && scrollbar->openCount() > openCount())
            scrollbar->close();
    }
}

// The process-wide editing state must not outlive the field that it names.
void ZKField::forgetGlobalReferences()
{
    // Tested before the loop, which sets activeField to null and so would hide that the
    // composition was in this field.
    if (gZKInput.activeField == this)
        gZKFieldEditing.composing = false;
    for (ZKField** reference :
         {&gZKInput.clickField, &gZKInput.activeField, &gZKInput.foundField, &gZKFieldEditing.caretField}) {
        if (*reference == this)
            *reference = nullptr;
    }
}

// Selecting the field as an object takes away its text selection.
void ZKField::select()
{
    if (gZKInput.activeField == this)
        unselectText({.stopBeingActive = true});
    ZKControl::select();
}

void ZKField::removeReferenceTo(ZKObject* object)
{
    for (std::unique_ptr<ZKScrollbar>* scrollbar : {&m_vScrollbar, &m_hScrollbar}) {
        // release() drops the pointer without deleting; reset() would destroy an object that the
        // caller is still dealing with.
        if (scrollbar->get() == object)
            scrollbar->release();
    }
}

// The texts of cards

void ZKField::getCardData(uint32_t cardId, ZKCardDataTransfer transfer, ZKCardDataList& data)
{
    const bool copy = transfer == ZKCardDataTransfer::Copy;
    const uint32_t id = hasFlag(ZKFieldFlag::SharedText) ? 0 : cardId;
    auto found =
        std::find_if(m_cardData.begin(), m_cardData.end(), [&](const auto& record) { return record->cardId() == id; });
    // A card without a text still yields an empty record. Every path adds exactly one, and
    // setCardData takes one off the front, so a list filled from several fields can be read back
    // in the same order.
    if (found == m_cardData.end()) {
        data.push_back(std::make_unique<ZKFieldTextData>(id));
        return;
    }
    ZKFieldTextData* record = found->get();
    const bool isShown = isOpen() && record == m_current;
    // Record 0 never leaves the field: unless a copy is asked for, the list gets an empty record
    // with id 0 and the text stays for the other cards.
    if (copy || id == 0) {
        auto duplicate = std::make_unique<ZKFieldTextData>(*record);
        if (isShown)
            duplicate->setParagraphs(m_paragraphs.clone());
        data.push_back(copy ? std::move(duplicate) : std::make_unique<ZKFieldTextData>(id));
        return;
    }
    // The record is about to leave, so it gets its text back and m_current is cleared before the
    // pointer would refer to a record that the field no longer owns.
    if (isShown) {
        m_paragraphs.close();
        record->setParagraphs(std::move(m_paragraphs));
        m_paragraphs = ZKParagraphList();
        m_paragraphs.setHost(*this);
        m_current = nullptr;
    }
    if (record == m_savedHead)
        m_savedHead = nullptr;
    // The move leaves a null pointer in the vector, which the erase removes. Nothing may change
    // m_cardData between the search and here, or the iterator would be invalid.
    data.push_back(std::move(*found));
    m_cardData.erase(found);
}

void ZKField::setCardData(ZKCardDataList& data, uint32_t cardId)
{
    // Data that is not a field's text stays at the front of the list. This check is also what
    // makes the static_cast below valid.
    if (data.empty() || !data.front()->holdsText())
        return;
    std::unique_ptr<ZKFieldTextData> given(static_cast<ZKFieldTextData*>(data.front().release()));
    data.erase(data.begin());
    const bool shared = hasFlag(ZKFieldFlag::SharedText);
    // The record has already been taken off the list, so the entries after it still line up with
    // their controls although this one is discarded.
    if (shared && given->cardId() != 0)
        return;
    const uint32_t id = shared ? 0 : cardId;
    // Determined before anything is removed, since closeCurrentParagraphs clears m_current.
    // Closing first also keeps the erase below from leaving m_current pointing at a deleted
    // record.
    const bool wasShown = isOpen() && m_current && m_current->cardId() == id;
    if (wasShown)
        closeCurrentParagraphs();
    if (m_savedHead && m_savedHead->cardId() == id)
        m_savedHead = nullptr;
    std::erase_if(m_cardData, [&](const auto& record) { return record->cardId() == id; });
    // The record takes the id of its new card: text stored under card 4 and given to card 9
    // becomes the text of card 9. The old record 9 is gone by now, so the id stays unique.
    given->setCardId(id);
    m_cardData.insert(m_cardData.begin(), std::move(given));
    if (wasShown) {
        openParagraphs(*m_cardData.front());
        relayout(true);
        invalidateAll();
    }
}

void ZKField::pruneCardData()
{
    // Climbs to the outermost group, the one that cards refer to directly. A field outside a group
    // keeps all its records.
    ZKObject* background = owner();
    while (background && background->getType() == ZKObjectType::Group && background->owner() &&
           background->owner()->getType() == ZKObjectType::Group)
        background = background->owner();
    ZKStack* stack = getStack();
    ZKGroup* group = ZKAsGroup(background);
    if (!stack || !group)
        return;
    const bool shared = hasFlag(ZKFieldFlag::SharedText);
    std::erase_if(m_cardData, [&](const std::unique_ptr<ZKFieldTextData>& record) {
        if (record->cardId() == 0 || record.get() == m_current || record.get() == m_savedHead)
            return false;
        // With records 0, 5 and 8, none of them in use, and a card 8 without the group, an
        // unshared field keeps 0 and 5, and a shared one only 0.
        return shared || !cardHoldsGroup(*stack, record->cardId(), *group);
    });
}

void ZKField::collapseCardData()
{
    if (m_cardData.empty())
        return;
    // Read before the erase, which may remove the front record.
    const uint32_t keptId = hasFlag(ZKFieldFlag::SharedText) ? m_cardData.front()->cardId() : currentCardId(*this);
    // The shown text wins, otherwise the first record. An unshared field on card 7 with records 5,
    // 7 and 9 keeps the text of 7 while it shows it; closed, it keeps the text of 5 and gives it
    // id 7.
    ZKFieldTextData* keep = isOpen() && m_current ? m_current : m_cardData.front().get();
    if (m_savedHead != keep)
        m_savedHead = nullptr;
    std::erase_if(m_cardData, [&](const auto& record) { return record.get() != keep; });
    keep->setCardId(keptId);
    if (isOpen()) {
        reflow();
        relayout(true);
    }
}

// Changes the id inside the record, so m_current and m_savedHead stay valid. newId should not have
// a record yet, because findCardData answers with the first match and would never reach the
// second.
void ZKField::changeCardDataId(uint32_t oldId, uint32_t newId)
{
    if (hasFlag(ZKFieldFlag::SharedText))
        return;
    for (const std::unique_ptr<ZKFieldTextData>& record : m_cardData) {
        if (record->cardId() == oldId)
            record->setCardId(newId);
    }
}
