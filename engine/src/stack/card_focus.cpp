// The card's side of the keyboard: which control has the focus, the tab order, and where keys go.
#include "controls/button/button.h"
#include "controls/field/field.h"
#include "desktop/tooltip.h"
#include "object/current_tool.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"

namespace {

// The display connection hears of the change before the control does, here and in tellFocusLost.
// Both calls are made after m_focused has been updated, so code that runs in the control already
// sees the new state.
void tellFocusGained(ZKCard& card, ZKControl& control)
{
    gZKDisplay->controlGainedFocus(card.getStack(), control.id());
    control.gainKeyboardFocus();
}

void tellFocusLost(ZKCard& card, ZKControl& control)
{
    gZKDisplay->controlLostFocus(card.getStack(), control.id());
    control.loseKeyboardFocus();
}

} // namespace

// Carries out one move of the keyboard focus in one direction. It lives only for the length of a
// call and holds the card by reference, so the callers pin the card first.
class ZKCardFocus {
public:
    ZKCardFocus(ZKCard& card, ZKFocusOrder order) : m_card(card), m_forward(order == ZKFocusOrder::Forward) {}

    bool move(bool fromEdge);
    void showDefaultButton();

private:
    // Where a control that is offered the focus begins to look among its parts: at its edge, or after the part that
    // has the focus.
    enum class Entry : bool { AfterFocused, AtEdge };

    bool offer(ZKControl& control, Entry entry) const
    {
        const bool fromEdge = entry == Entry::AtEdge;
        return m_forward ? control.takeFocusForward(fromEdge) : control.takeFocusBackward(fromEdge);
    }
    std::optional<size_t> findAccepting(bool fromEdge);
    bool switchTo(ZKControl& accepted);

    ZKCard& m_card;
    bool m_forward;
};

// Walks the layers from the edge, or on from the focused control, until a control takes the focus.
std::optional<size_t> ZKCardFocus::findAccepting(bool fromEdge)
{
    // A list of handles is walked because an offer can run code that removes controls; an entry
    // whose control is gone is skipped.
    const std::vector<ZKObjectHandle> layers = ZKHandlesOf(m_card.controls());
    const size_t count = layers.size();
    const std::optional<size_t> focused = m_card.findControlNode(m_card.m_focused.getAs<ZKControl>());
    const bool atEdge = fromEdge || !focused;
    // The walk starts at the focused control itself, so that a group can first pass the focus on
    // among its own parts. The card must have a control, which move() checks: with a count of 0,
    // count - 1 would wrap round.
    size_t index = atEdge ? (m_forward ? 0 : count - 1) : *focused;
    const Entry entry = fromEdge ? Entry::AtEdge : Entry::AfterFocused;
    for (size_t step = 0; step < count; ++step) {
        if (ZKControl* control = layers[index].getAs<ZKControl>(); control && offer(*control, entry))
            return index;
        // With three layers and the focus on index 2, a forward walk tries 2, 0, 1; a backward
        // walk from 0 tries 0, 2, 1.
        index = m_forward ? (index + 1) % count : (index + count - 1) % count;
    }
    return std::nullopt;
}

bool ZKCardFocus::switchTo(ZKControl& accepted)
{
    // Telling the old control can run scripts, so a handle watches whether the accepted control
    // survives that.
    ZKObjectHandle handle(&accepted);
    if (ZKControl* old = m_card.m_focused.getAs<ZKControl>(); old != &accepted) {
        if (old) {
            m_card.m_previousFocused = old;
            m_card.m_focused.reset();
            if (old == gZKInput.activeField)
                gZKInput.activeField->unselectText({});
            tellFocusLost(m_card, *old);
            // The handle is empty if the old control went away while it was told, and the move is
            // then given up.
            if (!m_card.m_previousFocused)
                return false;
        }
        // A focus that was set meanwhile stands, and that control is the one told below.
        if (!m_card.m_focused && handle)
            m_card.m_focused = &accepted;
    }
    if (ZKControl* focused = m_card.m_focused.getAs<ZKControl>())
        tellFocusGained(m_card, *focused);
    return true;
}

bool ZKCardFocus::move(bool fromEdge)
{
    if (!m_card.isOpen() || m_card.controls().empty()) {
        m_card.m_focused.reset();
        m_card.m_previousFocused.reset();
        return false;
    }
    // Cleared so that showDefaultButton() can tell whether a button took this part during the
    // move.
    m_card.m_activeDefaultButton.reset();
    if (const std::optional<size_t> index = findAccepting(fromEdge)) {
        ZKControl* accepted = m_card.controls()[*index].getObject();
        // The walk offered the focused control only what follows its focused part, so it gets a
        // last offer from its edge; a lone group can thus wrap round. If that fails too, the move
        // still counts as done, and the card gets focusIn only when going forward.
        if (!switchTo(*accepted))
            return false;
    } else if (ZKControl* focused = m_card.m_focused.getAs<ZKControl>(); !(focused && offer(*focused, Entry::AtEdge))) {
        if (m_forward)
            m_card.sendMessage(kZKNameFocusIn);
        return true;
    }
    showDefaultButton();
    return true;
}

// The default button looks like one unless another button took that part while the focus moved.
void ZKCardFocus::showDefaultButton()
{
    ZKButton* button = m_card.m_defaultButton.getAs<ZKButton>();
    if (button && m_card.m_focused.get() != button)
        button->setDefaultLook(!m_card.m_activeDefaultButton || m_card.m_activeDefaultButton.get() == button);
}

void ZKCard::gainKeyboardFocus()
{
    if (!isOpen())
        return;
    ZKObjectPin pin(this);
    // Returns to the control that loseKeyboardFocus() remembered; without one, the search starts
    // at the first layer.
    if (ZKControl* control = m_previousFocused.getAs<ZKControl>(); control && !m_focused) {
        m_focused = control;
        tellFocusGained(*this, *control);
    }
    if (!m_focused)
        takeFocusForward(true);
}

void ZKCard::loseKeyboardFocus()
{
    ZKObjectPin pin(this);
    ZKControl* control = m_focused.getAs<ZKControl>();
    if (!control) {
        sendMessage(kZKNameFocusOut);
        // With nothing remembered, the next gain starts from the edge.
        m_previousFocused.reset();
        return;
    }
    m_previousFocused = control;
    m_focused.reset();
    tellFocusLost(*this, *control);
}

void ZKCard::setFocus(ZKControl* control)
{
    if (controls().empty())
        return;
    ZKObjectPin pin(this);
    // For a control inside the focused group, old is the group, so the group loses the focus and
    // may then claim it again.
    if (ZKControl* old = m_focused.getAs<ZKControl>(); old && old != control) {
        m_previousFocused = old;
        m_focused.reset();
        tellFocusLost(*this, *old);
    }
    if (!m_focused) {
        for (const ZKObjectHandle& layer : ZKHandlesOf(controls())) {
            ZKControl* candidate = layer.getAs<ZKControl>();
            if (candidate && candidate->claimFocusFor(control)) {
                // The card-level control that claims the focus is stored, which may be a group
                // around the wanted control.
                m_focused = candidate;
                tellFocusGained(*this, *candidate);
                break;
            }
        }
    }
    ZKCardFocus(*this, ZKFocusOrder::Forward).showDefaultButton();
}

ZKControl* ZKCard::getFocusedControl() const
{
    ZKControl* control = m_focused.getAs<ZKControl>();
    while (ZKGroup* group = ZKAsGroup(control)) {
        // A group without a focused part is itself the answer.
        if (!group->focusedChild())
            break;
        control = group->focusedChild();
    }
    return control;
}

ZKControl* ZKCard::getMouseControl() const
{
    ZKControl* control = m_mouseControl.getAs<ZKControl>();
    while (ZKGroup* group = ZKAsGroup(control)) {
        if (!group->mouseChild())
            break;
        control = group->mouseChild();
    }
    return control;
}

ZKControl* ZKCard::getGlobalMouseControl()
{
    return ZKControl::mouseControl();
}

bool ZKCard::takeFocusForward(bool fromStart)
{
    ZKObjectPin pin(this);
    return ZKCardFocus(*this, ZKFocusOrder::Forward).move(fromStart);
}

bool ZKCard::takeFocusBackward(bool fromEnd)
{
    ZKObjectPin pin(this);
    return ZKCardFocus(*this, ZKFocusOrder::Backward).move(fromEnd);
}

// Keys go to the focused control, and otherwise to the card's own handlers.
bool ZKCard::handleKeyDown(ZKStringRef text, uint32_t key)
{
    if (gZKStacks.tooltip)
        gZKStacks.tooltip->cancel();
    ZKControl* focused = m_focused.getAs<ZKControl>();
    if (focused && currentTool() == ZKTool::Browse)
        return focused->handleKeyDown(text, key);
    return ZKObject::handleKeyDown(text, key);
}

bool ZKCard::handleKeyUp(ZKStringRef text, uint32_t key)
{
    // Focus and tool are read afresh, so a key's release can reach another object than its press
    // did.
    ZKControl* focused = m_focused.getAs<ZKControl>();
    if (focused && currentTool() == ZKTool::Browse)
        return focused->handleKeyUp(text, key);
    return ZKObject::handleKeyUp(text, key);
}
