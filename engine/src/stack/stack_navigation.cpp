// Going from card to card with the close, pre-open and open messages in their order, and adding and removing cards.
#include <optional>

#include "controls/field/field.h"
#include "object/message_state.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/visual_effect.h"
#include "support/error_list.h"
#include "support/names.h"

using enum ZKExecStatus;

// One change of the current card. After every message it asks whether a handler went elsewhere or closed the stack.
class ZKCardChange {
public:
    // The handles are taken together with the reference and the pointer, because a message handler
    // may delete the stack or the target, and only the handles can tell that afterwards.
    ZKCardChange(ZKStack& stack, ZKCard* target, ZKCardVisit visit)
        : m_stack(stack), m_handle(&stack), m_target(target), m_targetHandle(target), m_visit(visit)
    {}

    // Error means that a message or an effect stopped the change while its own card was still the
    // one in question. A change that another navigation overtook ends as Normal.
    ZKExecStatus run();

private:
    // The handle is tested first, so that the stack is not read once it is gone.
    bool isCurrent(const ZKCard* card) const { return m_handle && m_stack.m_currentCard == card; }
    bool isGoing(const ZKCard* card) const { return isCurrent(card) && m_stack.isOpen(); }
    // Leaving goes on only while the card being left is current and the card being gone to still exists.
    bool isLeaving() const { return isGoing(m_old) && m_targetHandle; }
    ZKExecStatus switchWithoutWindow();
    std::optional<ZKExecStatus> leaveOldCard();
    void enterTarget();
    ZKExecStatus preOpenTarget();
    ZKExecStatus openTarget(bool screenStillLocked);
    void finish();
    ZKExecStatus stopWhileLeaving();
    ZKExecStatus stopWhilePreOpening();

    ZKStack& m_stack;
    ZKObjectHandle m_handle;
    ZKCard* m_target;
    ZKObjectHandle m_targetHandle;
    ZKCard* m_old = nullptr;
    ZKCardVisit m_visit;
    // Set when the old card gives up the keyboard focus, so that finish() hands it to the target
    // only in that case.
    bool m_hadFocus = false;
    // The message lock as it stood before the change, put back once the effects have run or when
    // leaving is stopped.
    bool m_wasLocked = false;
};

ZKExecStatus ZKCardChange::run()
{
    if (m_stack.hasState(ZKStackState::Closing))
        return Normal;
    // Going to the card that is already current leaves group editing on.
    if (m_stack.isEditingGroup() && m_target != m_stack.m_currentCard)
        m_stack.stopEditingGroup();
    // A card that a handler deleted on the way here is out of the list, and is never gone to.
    if (m_stack.indexOfCard(m_target) == m_stack.m_cards.size())
        return Normal;
    // A closed stack only notes its card, with no messages; opening the stack later opens
    // whichever card is current.
    if (!m_stack.isOpen()) {
        m_stack.m_currentCard = m_target;
        return Normal;
    }
    if (!m_stack.hasWindow())
        return switchWithoutWindow();

    // The snapshot has to come before the lock and the switch, while the old card is still
    // current. Under an outer lock it would be wasted, as the queued effects are dropped below.
    if (!gZKQueuedEffects.empty() && !ZKRedrawIsScreenLocked())
        m_stack.snapshotForEffect(m_stack.m_currentCard->rect());
    // Each way out from here must release this lock once: the stopWhile methods do it for a
    // stopped change, and the unlock below for the rest.
    ZKRedrawLockScreen();
    m_old = m_stack.m_currentCard;
    m_wasLocked = gZKMessages.lockMessages;
    // Going to the current card skips the messages but still runs queued effects.
    if (m_old != m_target) {
        if (std::optional<ZKExecStatus> stopped = leaveOldCard())
            return *stopped;
        enterTarget();
        if (ZKExecStatus stopped = preOpenTarget(); stopped != Normal)
            return stopped;
        // Messages stay locked through the redraw and the effects; both paths below restore the
        // saved value before sending the open messages.
        gZKMessages.lockMessages = true;
        if (ZKWindowModeIsTopLevel(m_stack.m_mode)) {
            m_stack.invalidateTitle();
            if (m_visit.addToRecentCards && !m_stack.hasStackState(ZKStackExtraState::IdeOverride))
                gZKRecentCards.addCard(m_target);
        }
        m_stack.dirtyAll();
    }
    ZKRedrawUnlockScreen();

    // Still locked after the unlock above, so a caller holds a lock of its own. Nothing can be
    // shown, and the open messages follow at once without effects.
    if (ZKRedrawIsScreenLocked()) {
        gZKQueuedEffects.clear();
        if (m_old == m_target)
            return Normal;
        gZKMessages.lockMessages = m_wasLocked;
        return openTarget(true);
    }
    bool completed = m_stack.runVisualEffects(m_stack.m_currentCard->rect());
    gZKMessages.lockMessages = m_wasLocked;
    if (!m_old || m_old == m_stack.m_currentCard)
        return Normal;
    // Effects that were cut short also cost the target its open messages.
    if (!completed)
        return isGoing(m_target) ? Error : Normal;
    return openTarget(false);
}

// Without a window nothing is shown, so no message is sent either.
ZKExecStatus ZKCardChange::switchWithoutWindow()
{
    ZKCard* old = m_stack.m_currentCard;
    if (old == m_target)
        return Normal;
    // There may be no current card yet.
    if (old)
        old->close();
    m_stack.m_currentCard = m_target;
    m_target->open();
    m_stack.updateCardRect();
    return Normal;
}

// A value when a handler stopped the change, with the screen unlocked again.
std::optional<ZKExecStatus> ZKCardChange::leaveOldCard()
{
    if (gZKInput.foundField)
        gZKInput.foundField->clearFound();
    if (gZKStacks.mouseStack == &m_stack)
        m_old->loseMouseFocus();
    if (m_stack.isActive()) {
        m_old->loseKeyboardFocus();
        m_hadFocus = true;
    }
    ZKObjectHandle old(m_old);
    auto goesOn = [&](bool answer) { return answer && old && isLeaving(); };
    // Each message is sent before goesOn() checks its outcome, and the first failure keeps the
    // later ones from being sent.
    if (!goesOn(m_old->closeControls()) || !goesOn(m_old->sendMessage(kZKNameCloseCard) != Error) ||
        !goesOn(m_old->closeBackgrounds(m_target)))
        return stopWhileLeaving();
    return std::nullopt;
}

void ZKCardChange::enterTarget()
{
    if (m_visit.byGoCommand && m_stack.hasFlag(ZKStackFlag::DynamicPaths))
        gZKMessages.dynamicPathCard = m_target;
    gZKDisplay->cancelMessages(m_old, kZKNameIdle);
    // Read before the switch and compared after it, so the menu bar is updated only when the new
    // card calls for another scroll.
    int32_t scroll = m_stack.m_scroll;
    m_stack.m_currentCard = m_target;
    m_target->open();
    m_old->close();
    if (scroll != m_stack.getMenubarBottom()) {
        m_stack.updateMenubarScroll();
        m_stack.updateMenubar();
    }
    m_stack.updateCardRect();
}

ZKExecStatus ZKCardChange::preOpenTarget()
{
    ZKObjectHandle target(m_target);
    // A refusal, a deleted target and a navigation elsewhere all end the sequence here;
    // stopWhilePreOpening() tells them apart.
    if (!m_target->openBackgrounds(ZKOpenMessage::PreOpen, m_old) || !target || !isGoing(m_target))
        return stopWhilePreOpening();
    if (m_target->sendMessage(kZKNamePreOpenCard) == Error || !target || !isGoing(m_target))
        return stopWhilePreOpening();
    if (!m_target->openControls(ZKOpenMessage::PreOpen) || !target || !isGoing(m_target))
        return stopWhilePreOpening();
    return Normal;
}

ZKExecStatus ZKCardChange::openTarget(bool screenStillLocked)
{
    ZKObjectHandle target(m_target);
    auto stopped = [&] {
        if (screenStillLocked)
            return isCurrent(m_target) ? Error : Normal;
        return isGoing(m_target) ? Error : Normal;
    };
    // Under an outer lock the stack need not be open, only still on the target.
    auto goesOn = [&] { return target && (screenStillLocked ? isCurrent(m_target) : isGoing(m_target)); };

    if (!m_target->openBackgrounds(ZKOpenMessage::Open, m_old) || !goesOn())
        return stopped();
    if (m_target->sendMessage(kZKNameOpenCard) == Error || !goesOn())
        return stopped();
    if (!m_target->openControls(ZKOpenMessage::Open) || !goesOn())
        return stopped();
    finish();
    return Normal;
}

void ZKCardChange::finish()
{
    if (m_hadFocus)
        m_target->gainKeyboardFocus();
    // Replays the last pointer position on the new card. The current card is read afresh, since
    // handling the move may have changed it.
    if (gZKStacks.mouseStack == &m_stack && !m_stack.handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y) &&
        m_stack.m_currentCard)
        m_stack.m_currentCard->sendMessage(kZKNameMouseEnter);
}

// Deleting the card being gone to overtakes the change as another navigation would.
ZKExecStatus ZKCardChange::stopWhileLeaving()
{
    ZKRedrawUnlockScreen();
    gZKMessages.lockMessages = m_wasLocked;
    return isLeaving() ? Error : Normal;
}

ZKExecStatus ZKCardChange::stopWhilePreOpening()
{
    ZKRedrawUnlockScreen();
    if (!isCurrent(m_target))
        return Normal;
    // The target stays current despite the error, so it still has to be drawn and named in the
    // title.
    m_stack.dirtyAll();
    m_stack.invalidateTitle();
    return Error;
}

ZKExecStatus ZKStack::gotoCard(ZKCard* card, ZKCardVisit visit)
{
    if (!card)
        return Normal;
    // Held until run() returns, as the change keeps a reference to the stack while handlers run.
    ZKObjectPin pin(this);
    return ZKCardChange(*this, card, visit).run();
}

ZKExecStatus ZKStack::addCard(ZKCard* card)
{
    card->setOwner(this);
    if (m_cards.empty()) {
        m_cards.append(card);
        m_currentCard = card;
    } else {
        size_t after = m_currentCard ? indexOfCard(m_currentCard) + 1 : m_cards.size();
        m_cards.insert(after, card);
        gotoCard(card);
    }
    ZKObjectHandle handle(card);
    return handle ? card->sendMessage(kZKNameNewCard) : Normal;
}

// Sends no messages and goes nowhere; the card becomes current only if there was none.
void ZKStack::appendCard(ZKCard* card)
{
    card->setOwner(this);
    m_cards.append(card);
    if (!m_currentCard)
        m_currentCard = card;
}

// Gives the number of cards when the card is not in the list, which run() relies on. The
// remembered position is only a hint checked against the list, so a stale one costs a search.
size_t ZKStack::indexOfCard(const ZKCard* card) const
{
    // Most lookups ask for the card that was asked for last, or its neighbour.
    const std::vector<ZKCard*>& cards = m_cards.items();
    size_t guess = card->m_position;
    if (guess < cards.size() && cards[guess] == card)
        return guess;
    std::optional<size_t> index = m_cards.indexOf(card);
    card->m_position = index.value_or(cards.size());
    return card->m_position;
}

// Wraps round: of three cards, the one after index 2 is (2 + 1) % 3 = 0. A lone card is followed
// by itself.
ZKCard* ZKStack::cardAfter(const ZKCard* card) const
{
    size_t index = indexOfCard(card);
    return m_cards.empty() ? nullptr : m_cards[(index + 1) % m_cards.size()];
}

void ZKStack::removeCard(ZKCard* card)
{
    // gotoCard() does nothing on a closing stack, so the current card is moved directly, without
    // messages.
    if (hasState(ZKStackState::Closing)) {
        if (m_currentCard == card)
            m_currentCard = m_cards.size() > 1 ? cardAfter(card) : nullptr;
        m_cards.remove(card);
        ensureCard();
    } else {
        ZKObjectHandle handle(card);
        if (m_currentCard == card)
            gotoCard(cardAfter(card));
        // Still current if it was the only card or if the change did not go through. A fresh card
        // then takes its place.
        if (m_currentCard == card) {
            ZKCard* fresh = gZKStacks.templateCard->clone(ZKCardCopy::Detached);
            fresh->setOwner(this);
            fresh->storeId(allocateId());
            m_cards.append(fresh);
            gotoCard(fresh);
            // Forced when the navigation was stopped, so that the removed card does not stay
            // current.
            if (m_currentCard == card)
                m_currentCard = fresh;
        }
        m_cards.remove(card);
        invalidateTitle();
    }
    gZKRecentCards.removeCard(card);
    gZKPushedCards.removeCard(card);
}

// Positions count from 1 in the list without the card: 3 inserts at index 2, while 0 and 1 both
// mean the front.
void ZKStack::moveCard(ZKCard* card, uint32_t position)
{
    if (!m_cards.remove(card))
        return;
    m_cards.insert(position > 1 ? position - 1 : 0, card);
    invalidateTitle();
}

bool ZKStack::showCards(uint32_t count)
{
    bool markedOnly = hasState(ZKStackState::MarkedFilter);
    ZKObjectHandle self(this);
    // The filter is off during the walk and its saved value is passed to matchesFilter() instead;
    // it is put back at the end if the stack still exists.
    setState(ZKStackState::MarkedFilter, false);
    bool completed = true;
    ZKCard* card = m_currentCard;
    // Only matching cards count, and the walk wraps: from the first of three matching cards, a
    // count of 4 shows the second, third, first and second.
    for (uint32_t shown = 0; shown < count && card && self;) {
        card = cardAfter(card);
        if (card->matchesFilter(0, markedOnly)) {
            ZKObjectHandle next(card);
            gotoCard(card);
            ++shown;
            // The walk continues from this card, so it cannot go on once a handler has deleted it.
            if (!next || !self)
                break;
        }
        if (gZKDisplay->abortKey()) {
            gZKExecErrors.addWithoutText(ZKExecError::RepeatAborted, 0, 0);
            completed = false;
            break;
        }
        // With no card that counts, the walk would never end.
        if (card == m_currentCard && !card->matchesFilter(0, markedOnly))
            break;
    }
    if (self)
        setState(ZKStackState::MarkedFilter, markedOnly);
    return completed;
}
