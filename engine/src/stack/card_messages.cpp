// The message path through a card and its backgrounds, and the open and close messages of groups.
#include "object/message_state.h"
#include "stack/card.h"
#include "stack/group.h"
#include "support/names.h"

namespace {

using enum ZKExecStatus;

// The group and its child groups, each before its own children.
bool sendToGroupTree(ZKGroup& group, ZKHandledMessage message, ZKNameRef name)
{
    // The message runs script that may delete the group, so the handle is tested before its
    // children are touched. A group that is gone ends its branch without an error; only Error
    // stops the whole walk.
    ZKObjectHandle handle(&group);
    if (group.sendMessageIfHandled(message, name) == Error)
        return false;
    if (!handle)
        return true;
    for (const ZKObjectHandle& child : ZKHandlesOf(group.children())) {
        if (ZKGroup* childGroup = ZKAsGroup(child.get()); childGroup && !sendToGroupTree(*childGroup, message, name))
            return false;
    }
    return true;
}

// Child groups first, depth first, then the group.
bool closeGroupTree(ZKGroup& group)
{
    ZKObjectHandle handle(&group);
    for (const ZKObjectHandle& child : ZKHandlesOf(group.children())) {
        if (ZKGroup* childGroup = ZKAsGroup(child.get()); childGroup && !closeGroupTree(*childGroup))
            return false;
    }
    // The children's handlers may have deleted the group by now, which counts as success.
    return !handle || group.sendMessageIfHandled(ZKHandledMessage::CloseControl, kZKNameCloseControl) != Error;
}

// Which of a card's groups a walk takes: those that are backgrounds, or the others.
enum class GroupKind : bool { Plain, Background };

// Groups that the other card also places are left out, so a background shared by two cards gets no
// open or close messages between them. With backgrounds 10 and 11 here and 11 on the other card,
// only 10 is chosen. Handles are returned because the messages sent during the walk can delete
// groups.
std::vector<ZKObjectHandle> groupsWhere(const std::vector<ZKGroup*>& groups, GroupKind kind, const ZKCard* other)
{
    bool background = kind == GroupKind::Background;
    std::vector<ZKObjectHandle> chosen;
    for (ZKGroup* group : groups) {
        if (group->isBackground() == background && !(other && other->placesId(group->id())))
            chosen.emplace_back(group);
    }
    return chosen;
}

} // namespace

// The card answers first, then its backgrounds, then its owner, each only while the status lets
// the message go on. A null passFrom keeps the message to the card alone.
ZKExecStatus ZKCard::handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters, ZKObject* passFrom)
{
    ZKObjectPin pin(this);
    refreshReferences();
    ZKExecStatus status = handleMessageLocally(kind, name, parameters);
    if (passFrom && ZKMessageGoesOn(status))
        status = offerToBackgrounds(kind, name, parameters, passFrom, status);
    if (passFrom && ZKMessageGoesOn(status) && owner())
        status = ZKMessageCombine(status, owner()->handleMessage(kind, name, parameters, this));
    return ZKMessageNoteError(status, *this);
}

// Each background from the top down takes the message for itself alone. One that handles it ends the path there.
ZKExecStatus ZKCard::offerToBackgrounds(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters,
                                        const ZKObject* passFrom, ZKExecStatus status)
{
    std::vector<ZKObjectHandle> backgrounds = groupsWhere(m_groups, GroupKind::Background, nullptr);
    for (auto each = backgrounds.rbegin(); each != backgrounds.rend(); ++each) {
        ZKObject* group = each->get();
        // The group that passed the message here has already had it, so offering it again would
        // run its handler twice.
        if (!group || group == passFrom)
            continue;
        ZKExecStatus answer = group->handleMessage(kind, name, parameters, nullptr);
        if (!ZKMessageGoesOn(answer))
            return answer;
        // One background that passes is enough to make the result Pass; a later one that does not
        // handle the message leaves it so.
        if (answer == Pass)
            status = Pass;
    }
    return status;
}

// Each background new since the previous card gets two steps: the card is sent the background
// message with the group's id, then the group and its child groups get the control message.
bool ZKCard::openBackgrounds(ZKOpenMessage message, const ZKCard* previous)
{
    bool preOpen = message == ZKOpenMessage::PreOpen;
    ZKObjectHandle self(this);
    ZKNameRef cardMessage = preOpen ? kZKNamePreOpenBackground : kZKNameOpenBackground;
    ZKNameRef controlMessage = preOpen ? kZKNamePreOpenControl : kZKNameOpenControl;
    ZKHandledMessage handled = preOpen ? ZKHandledMessage::PreOpenControl : ZKHandledMessage::OpenControl;
    for (const ZKObjectHandle& handle : groupsWhere(groups(), GroupKind::Background, previous)) {
        auto* group = handle.getAs<ZKGroup>();
        if (!group || !self)
            continue;
        if (sendMessageWithInteger(cardMessage, group->id()) == Error)
            return false;
        // The message just sent may have deleted the group, so the handle is tested again before
        // the pointer is used.
        if (handle && !sendToGroupTree(*group, handled, controlMessage))
            return false;
    }
    return true;
}

// Within each background this reverses opening: the group tree closes first, then the card is
// told.
bool ZKCard::closeBackgrounds(const ZKCard* next)
{
    ZKObjectHandle self(this);
    for (const ZKObjectHandle& handle : groupsWhere(groups(), GroupKind::Background, next)) {
        auto* group = handle.getAs<ZKGroup>();
        if (!group || !self)
            continue;
        // The id is read beforehand because closing may delete the group, and the card's message
        // still needs it.
        uint32_t id = group->id();
        if (!closeGroupTree(*group) || (self && sendMessageWithInteger(kZKNameCloseBackground, id) == Error))
            return false;
    }
    return true;
}

bool ZKCard::openControls(ZKOpenMessage which)
{
    bool preOpen = which == ZKOpenMessage::PreOpen;
    ZKNameRef message = preOpen ? kZKNamePreOpenControl : kZKNameOpenControl;
    ZKHandledMessage handled = preOpen ? ZKHandledMessage::PreOpenControl : ZKHandledMessage::OpenControl;
    // The handles are gathered before any message goes out, and the loop reads nothing more from
    // the card, so it needs no handle to itself.
    for (const ZKObjectHandle& handle : groupsWhere(groups(), GroupKind::Plain, nullptr)) {
        auto* group = handle.getAs<ZKGroup>();
        if (group && !sendToGroupTree(*group, handled, message))
            return false;
    }
    return true;
}

bool ZKCard::closeControls()
{
    std::vector<ZKObjectHandle> plain = groupsWhere(groups(), GroupKind::Plain, nullptr);
    // Closing runs opposite to opening: plain groups opened as 1, 2, 3 close as 3, 2, 1, each
    // after its own child groups. The first error leaves the remaining ones without a close
    // message.
    for (auto each = plain.rbegin(); each != plain.rend(); ++each) {
        auto* group = each->getAs<ZKGroup>();
        if (group && !closeGroupTree(*group))
            return false;
    }
    return true;
}
