// A group's life and its children: construction, copies, opening and closing, deletion, and finding what is inside.
#include "stack/group.h"
#include "foundation/name.h"
#include "foundation/string.h"

#include "controls/scrollbar/scrollbar.h"
#include "desktop/view_layer.h"
#include "platform/core/window.h"
#include "render/appearance_globals.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/numbers.h"

namespace {

// ShowBorder and Opaque appear only in the cleared set, so a new group starts without them; the
// other three flags appear in both sets and end up on.
constexpr ZKBits kNewGroupFlags{ZKObjectFlag::TraversalOn, ZKGroupFlag::RadioBehavior, ZKGroupFlag::NotBackground};
constexpr ZKBits kClearedForNewGroup{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::TraversalOn,
                                     ZKGroupFlag::RadioBehavior, ZKGroupFlag::NotBackground};

// Tells whether a group itself is a match for the type sought or counted. For other types, such as
// a button or field, the group is just a container whose children are asked instead.
bool countsItself(ZKObjectType type)
{
    return type == ZKObjectType::Group || type == ZKObjectType::AnyControl;
}

} // namespace

ZKGroup::ZKGroup() : m_label(ZKRetain(kZKEmptyString)), m_scrollbarWidth(gZKAppearance.scrollbarWidth)
{
    setFlag(kClearedForNewGroup, false);
    // Setting has to follow clearing: the two sets share three flags, and the reverse order would
    // switch those off again.
    setFlag(kNewGroupFlags, true);
}

// Copies the children deeply. With kept ids, nested groups go through this same constructor rather
// than clone(), because clone() has no way to pass the choice on and the ids further down would
// not be asked for.
ZKGroup::ZKGroup(const ZKGroup& other, ZKChildIds ids)
    : ZKControl(other), m_label(other.m_label), m_boundingRect(other.m_boundingRect), m_hScroll(other.m_hScroll),
      m_vScroll(other.m_vScroll), m_scrollbarWidth(other.m_scrollbarWidth), m_clipsToRect(other.m_clipsToRect)
{
    bool keepIds = ids == ZKChildIds::Kept;
    for (ZKControl* child : other.m_children) {
        ZKGroup* group = keepIds ? ZKAsGroup(child) : nullptr;
        ZKControl* copy = group ? new ZKGroup(*group, ZKChildIds::Kept) : child->clone(ZKCloneOwner::Caller);
        if (!copy)
            continue;
        // Id 0 marks a copy that has no id yet; assignMissingIds() later gives such descendants
        // one from the stack.
        copy->storeId(keepIds ? child->id() : 0);
        copy->setOwner(this);
        m_children.append(copy);
    }
    // The scrollbars are not in the child list, so they are copied apart from it. Each copy must
    // be told its new owner, and its disabled state is taken from the group and not from the
    // source scrollbar.
    for (auto [source, slot] : {std::pair{&other.m_hScrollbar, &m_hScrollbar}, {&other.m_vScrollbar, &m_vScrollbar}}) {
        if (!*source)
            continue;
        slot->reset(static_cast<ZKScrollbar*>((*source)->clone(ZKCloneOwner::Caller)));
        (*slot)->setOwner(this);
        (*slot)->setMessagesEnabled(false);
        (*slot)->setEmbedded();
        (*slot)->setFlag(ZKObjectFlag::Disabled, isDisabled());
    }
}

ZKGroup::~ZKGroup()
{
    ZKStackLayersChanged();
    if (isOpen()) {
        close();
        while (isOpen())
            ZKControl::close();
    }
    m_children.clear();
    bool wasMenuBar = false;
    // Both global roles are emptied before the display rebuilds its menu bar below, so that the
    // rebuild cannot reach a group that is halfway through destruction.
    for (ZKGroup** role : {&gZKStacks.menuBar, &gZKStacks.defaultMenuBar}) {
        if (*role == this) {
            *role = nullptr;
            wasMenuBar = true;
        }
    }
    if (wasMenuBar && gZKDisplay)
        gZKDisplay->updateMenuBar(true);
    m_hScrollbar.reset();
    m_vScrollbar.reset();
}

void ZKGroup::setBackground(bool background)
{
    ZKStackLayersChanged();
    // The flag is stored inverted: making the group a background clears NotBackground.
    setFlag(ZKGroupFlag::NotBackground, !background);
}

// Life

ZKControl* ZKGroup::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    // A caller that asks to own the copy gets it unattached, with the same owner pointer as the
    // original but without having been placed anywhere.
    auto* copy = new ZKGroup(*this);
    copy->setOwner(owner());
    if (ownedBy == ZKCloneOwner::Caller)
        return copy;
    // Attaching sends "newGroup" and then "newBackground", once, to the new group.
    ZKObjectHandle handle(copy);
    copy->attach(placement, visibility);
    // The messages sent while attaching can run scripts that delete the new group; the handle then
    // gives null instead of a dangling pointer.
    return handle.getAs<ZKControl>();
}

void ZKGroup::open()
{
    // Read before the base class opens, since isOpen() is true afterwards and the first opening
    // could no longer be told from a later one.
    bool isFirst = !isOpen();
    ZKControl::open();
    // Children are opened on each open of the group, not just the first, so that their open counts
    // rise and fall with its own.
    for (ZKControl* child : m_children)
        child->open();
    if (m_hScrollbar) {
        m_hScrollbar->open();
        // The thickness of a horizontal scrollbar is its height, that of a vertical one its width.
        // When the group has both, the vertical one is read last and decides.
        m_scrollbarWidth = m_hScrollbar->rect().height;
    }
    if (m_vScrollbar) {
        m_vScrollbar->open();
        m_scrollbarWidth = m_vScrollbar->rect().width;
    }
    if (!isFirst)
        return;
    m_mousePressed = false;
    // Focus and mouse state left from an earlier opening is dropped, and the bounds are worked out
    // before the scrollbars, once the children are open.
    for (ZKObjectHandle* child : {&m_focusedChild, &m_lastFocusedChild, &m_pendingChild, &m_mouseChild})
        child->reset();
    computeBounds();
    layoutScrollbars();
}

void ZKGroup::close()
{
    // Without this check, a close too many would still be passed on to the children and
    // scrollbars.
    if (!isOpen())
        return;
    for (ZKControl* child : m_children)
        child->close();
    if (m_vScrollbar)
        m_vScrollbar->close();
    if (m_hScrollbar)
        m_hScrollbar->close();
    ZKControl::close();
}

// Refuses, with an error added to the list, when the group is flagged against deletion or a
// descendant at any depth is running a handler, since that handler's object would be deleted
// beneath it.
bool ZKGroup::performDelete()
{
    bool isChildRunning = false;
    forEachDescendant([&](ZKControl& child) { isChildRunning = isChildRunning || child.isRunningHandler(); });
    if (hasFlag(ZKGroupFlag::CantDelete) || isChildRunning) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectStackLockedOrObjectsScriptExecuting, 0, 0);
        return false;
    }
    if (ZKCard* card = getStack() ? getStack()->currentCard() : nullptr)
        m_rect = card->rect();
    ZKStack* stack = getStack();
    forEachDescendant([&](ZKControl& child) { stack->uncacheObjectId(&child); });
    return ZKControl::performDelete();
}

bool ZKGroup::resolveParentScript()
{
    if (!ZKControl::resolveParentScript())
        return false;
    // The walk goes over handles, so a child that disappears while another one's script is
    // resolved is skipped. The first child that fails ends the walk.
    for (const ZKObjectHandle& child : ZKHandlesOf(m_children)) {
        if (child && !child->resolveParentScript())
            return false;
    }
    return true;
}

bool ZKGroup::visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor)
{
    return ZKVisitEach(m_children, visitor, [&](ZKObject& child) { return child.visit(options, part, visitor); });
}

// Goes depth first, each child before its own descendants, and does not pass the group itself. The
// function must not add or remove children, because the lists are being iterated.
void ZKGroup::forEachDescendant(const std::function<void(ZKControl&)>& function) const
{
    for (ZKControl* child : m_children) {
        function(*child);
        if (ZKGroup* group = ZKAsGroup(child))
            group->forEachDescendant(function);
    }
}

// Notifications

bool ZKGroup::recomputeFonts(ZKFont* parentFont, ZKFontChange change)
{
    if (!ZKControl::recomputeFonts(parentFont, change))
        return false;
    bool changed = false;
    // The call stands to the left of the || on purpose: the other way round, the first child that
    // changed would keep the later ones from being recomputed.
    for (ZKControl* child : m_children)
        changed = child->recomputeFonts(m_font, change) || changed;
    // Even if no child changed, the group reports a change when it shows its name and has a name
    // or label to draw, as that text uses the font too.
    return changed || (hasFlag(ZKGroupFlag::ShowName) && (!isUnnamed() || !ZKStringIsEmpty(m_label)));
}

void ZKGroup::inheritedPropertyChanged()
{
    for (ZKControl* child : m_children)
        child->inheritedPropertyChanged();
}

void ZKGroup::toolChanged(ZKTool tool)
{
    ZKControl::toolChanged(tool);
    for (ZKControl* child : m_children)
        child->toolChanged(tool);
}

void ZKGroup::geometryChanged(const ZKRectangle& rect)
{
    ZKControl::geometryChanged(rect);
    viewportChanged(getVisibleRect());
}

void ZKGroup::viewportChanged(const ZKRectangle& viewport)
{
    // Each level narrows the viewport to its own rectangle, so a child in nested groups is told
    // just the part that all the groups around it let through.
    ZKRectangle visible = ZKRectangleIntersect(viewport, m_rect);
    for (ZKControl* child : m_children)
        child->viewportChanged(visible);
}

void ZKGroup::registerAccelerator(ZKStack* stack)
{
    for (ZKControl* child : m_children)
        child->registerAccelerator(stack);
}

void ZKGroup::unregisterAccelerator(ZKStack* stack)
{
    for (ZKControl* child : m_children)
        child->unregisterAccelerator(stack);
}

// Per-card data

void ZKGroup::getCardData(uint32_t cardId, ZKCardDataTransfer transfer, ZKCardDataList& data)
{
    for (ZKControl* child : m_children)
        child->getCardData(cardId, transfer, data);
}

void ZKGroup::setCardData(ZKCardDataList& data, uint32_t cardId)
{
    for (ZKControl* child : m_children)
        child->setCardData(data, cardId);
}

void ZKGroup::pruneCardData()
{
    for (ZKControl* child : m_children)
        child->pruneCardData();
}

void ZKGroup::collapseCardData()
{
    ZKControl::collapseCardData();
    for (ZKControl* child : m_children)
        child->collapseCardData();
}

void ZKGroup::changeCardDataId(uint32_t oldId, uint32_t newId)
{
    for (ZKControl* child : m_children)
        child->changeCardDataId(oldId, newId);
}

ZKNativeLayer* ZKGroup::ensureContainerLayer()
{
    if (ZKNativeLayer* layer = getNativeLayer())
        return layer;
    // The view is created on first need, and null is answered if the platform gives none.
    // Afterwards the group holds the layer, and callers get a plain pointer to it.
    void* view = ZKPlatformCreateContainerView();
    if (!view)
        return nullptr;
    setNativeLayer(std::make_unique<ZKViewLayer>(*this, view));
    return getNativeLayer();
}

// Children

void ZKGroup::addControl(ZKControl* control)
{
    ZKStackLayersChanged();
    control->setOwner(this);
    m_children.append(control);
    // The full computation of the bounds runs only if growBounds() answers false for the new
    // control.
    if (!growBounds(*control))
        computeBounds();
    // The control is opened as often as the group is: in a group opened twice it gets two opens,
    // which the group's two closes later balance. It should arrive closed, or it would stay open
    // after the group closes.
    for (uint32_t count = 0; count < openCount(); ++count)
        control->open();
    control->markLayerStale();
    control->redrawIfOpen();
}

// Undoes addControl(): the control is closed as often as the group is open, while the group is
// still its owner, and then handed to the stack. A control that is not a child is left untouched.
void ZKGroup::removeControl(ZKControl* control, ZKChildReferences references)
{
    ZKStackLayersChanged();
    if (!m_children.remove(control))
        return;
    for (uint32_t count = 0; count < openCount(); ++count)
        control->close();
    if (references == ZKChildReferences::Forgotten)
        forgetChild(control);
    control->setOwner(getStack());
    if (!computeBounds())
        invalidateRect(control->getDirtyRect());
}

// The child loses the focus and the mouse here, in every group around it that points at this one, and on the card.
void ZKGroup::forgetChild(const ZKControl* control)
{
    if (m_mouseChild.get() == control) {
        m_mouseChild.reset();
        // The press belonged to the child under the mouse, so it is dropped together with that
        // child.
        m_mousePressed = false;
    }
    for (ZKObjectHandle* child : {&m_lastFocusedChild, &m_pendingChild, &m_focusedChild}) {
        if (child->get() == control)
            child->reset();
    }
    // Climbs from this group outward until an owner is not a group. If A holds B and B holds the
    // control, A loses its focused child when that is B, whether or not the focus inside B was on
    // the control.
    ZKObject* level = this;
    while (ZKGroup* outer = ZKAsGroup(level->owner())) {
        if (outer->m_focusedChild.get() == level)
            outer->m_focusedChild.reset();
        level = outer;
    }
    if (ZKCard* card = getCard())
        card->forgetControl(control);
}

// Puts the control at the index of the one given, which moves up by one: c inserted at b in [a, b]
// gives [a, c, b]. With null, or a control that is not a child, it goes to the end. Unlike
// addControl(), this does not open the control.
void ZKGroup::insertChild(ZKControl* control, ZKControl* above)
{
    ZKStackLayersChanged();
    control->setOwner(this);
    std::optional<size_t> at = above ? m_children.indexOf(above) : std::nullopt;
    m_children.insert(at.value_or(m_children.size()), control);
    if (!computeBounds())
        control->redrawIfOpen();
}

// Takes the control out of the list without closing it, changing its owner or clearing the focus,
// all of which removeControl() attends to.
void ZKGroup::removeChild(ZKControl* control)
{
    ZKStackLayersChanged();
    if (m_children.remove(control) && !computeBounds())
        invalidateRect(control->getDirtyRect());
}

void ZKGroup::relayer(ZKControl* control, ZKControl* above)
{
    ZKStackLayersChanged();
    std::optional<size_t> from = m_children.indexOf(control);
    if (!from || control == above)
        return;
    std::optional<size_t> to = above ? m_children.indexOf(above) : std::nullopt;
    size_t target = to.value_or(m_children.size());
    // The control already lies directly before the target, or is last and meant for the end, so
    // nothing moves.
    if (target == *from + 1)
        return;
    m_children.removeAt(*from);
    // Removing the control first shifts everything after it down by one. In [a, b, c, d], moving a
    // before d has target 3, but d is at 2 by then, so a goes in at 2 and gives [b, c, a, d]. A
    // target before the old place needs no correction.
    m_children.insert(target > *from ? target - 1 : target, control);
    control->redrawIfOpen();
}

void ZKGroup::adoptControls(std::vector<ZKControl*> controls, ZKObject* owner)
{
    ZKStackLayersChanged();
    ZKStack* stack = owner ? owner->getStack() : getStack();
    // An id holds within one stack, so a group that comes to another stack takes a new one. The
    // comparison must come before setOwner(), which changes what getStack() answers.
    if (stack && getStack() != stack)
        m_id = stack->allocateId();
    setOwner(owner);
    for (ZKControl* control : controls) {
        control->setOwner(this);
        control->markLayerStale();
        m_children.append(control);
    }
    computeBounds();
    attach(ZKPlacement::None, ZKAttachVisibility::Kept);
    // On a card, the group returns to the layer that recordLayer() noted earlier; 0 means that
    // none was noted, and the group stays where attaching left it.
    if (ZKCard* card = owner && owner->is(ZKObjectType::Card) ? static_cast<ZKCard*>(owner) : nullptr;
        card && m_layerOnCard != 0)
        card->relayerControl(this, m_layerOnCard);
}

void ZKGroup::recordLayer()
{
    ZKCard* card = owner() && owner()->is(ZKObjectType::Card) ? static_cast<ZKCard*>(owner()) : nullptr;
    uint32_t layer = 0;
    // The count stops at this group, which makes the counter its layer on the card. If the group
    // is not on a card or is not reached, 0 is stored.
    m_layerOnCard = card && card->countControls(ZKObjectType::AnyControl, ZKObjectType::Undefined, this, layer,
                                                ZKUndefinedPart::MeansBoth)
                        ? layer
                        : 0;
}

std::vector<ZKControl*> ZKGroup::takeChildren()
{
    ZKStackLayersChanged();
    return m_children.release();
}

// Replaces the list alone: owners, open counts and bounds are left as they are, unlike in
// adoptControls(), which sets owners and recomputes the bounds.
void ZKGroup::setChildren(std::vector<ZKControl*> controls)
{
    ZKStackLayersChanged();
    m_children = ZKObjectList<ZKControl>(std::move(controls));
}

void ZKGroup::assignMissingIds()
{
    ZKStack* stack = getStack();
    if (!stack)
        return;
    forEachDescendant([&](ZKControl& child) {
        if (child.id() == 0)
            child.storeId(stack->allocateId());
    });
}

// Finding

ZKControl* ZKGroup::findByNumber(ZKObjectType type, uint32_t& counter)
{
    // The counter holds how many matches are still to be passed over, and is shared by the whole
    // search. With counter 1 and type Group, this group lowers it to 0 and the first nested group
    // is the answer. On a match it wraps round, so the search must end there.
    if (countsItself(type) && counter-- == 0)
        return this;
    for (ZKControl* child : m_children) {
        if (ZKControl* found = child->findByNumber(type, counter))
            return found;
    }
    return nullptr;
}

ZKControl* ZKGroup::findByName(ZKObjectType type, ZKNameRef name)
{
    if (countsItself(type) && ZKObjectNameMatches(this->name(), ZKObjectType::Group, name))
        return this;
    for (ZKControl* child : m_children) {
        if (ZKControl* found = child->findByName(type, name))
            return found;
    }
    return nullptr;
}

ZKControl* ZKGroup::findById(ZKObjectType type, uint32_t id, ZKIdMatch match)
{
    bool alsoAltId = match == ZKIdMatch::AlsoAltId;
    // An alternative id of 0 means that there is none, so a search for id 0 must not match it.
    if (countsItself(type) && (id == m_id || (alsoAltId && m_altId != 0 && id == m_altId)))
        return this;
    // A search by plain id enters the group for images alone; for other types, callers use the
    // alternative ids as well or findByIdDescending().
    if (type != ZKObjectType::Image && !alsoAltId)
        return nullptr;
    for (ZKControl* child : m_children) {
        if (ZKControl* found = child->findById(type, id, match))
            return found;
    }
    return nullptr;
}

// Adds the matches up to and including the stop object, and answers true once that object is
// reached, so that the callers up the tree stop counting too.
bool ZKGroup::count(ZKObjectType type, const ZKObject* stop, uint32_t& counter)
{
    // For cards, the count is of those that place this group and pass the stack's filters. With
    // the group on the first and third of three cards and the third as stop, the counter rises by
    // 2.
    if (type == ZKObjectType::Card) {
        ZKStack* stack = getStack();
        if (!stack)
            return false;
        for (ZKCard* card : stack->permanentCards()) {
            if (card->placesId(m_id) && stack->passesFilters(card))
                ++counter;
            if (card == stop)
                return true;
        }
        return false;
    }
    if (countsItself(type))
        ++counter;
    if (stop == this)
        return true;
    for (ZKControl* child : m_children) {
        if (child->count(type, stop, counter))
            return true;
    }
    return false;
}

// Unlike findById(), this enters nested groups for each type, while still matching plain ids only.
ZKControl* ZKGroup::findByIdDescending(ZKObjectType type, uint32_t id)
{
    if (countsItself(type) && m_id == id)
        return this;
    for (ZKControl* child : m_children) {
        ZKGroup* group = ZKAsGroup(child);
        if (ZKControl* found =
                group ? group->findByIdDescending(type, id) : child->findById(type, id, ZKIdMatch::IdOnly))
            return found;
    }
    return nullptr;
}

// The descendants of the group, without the group itself.
ZKControl* ZKGroup::findControlByNumber(uint32_t number, ZKObjectType type)
{
    // Numbers start at 1, and 0 would wrap round to a huge counter in the subtraction below.
    if (number == 0)
        return nullptr;
    uint32_t counter = number - 1;
    for (ZKControl* child : m_children) {
        if (ZKControl* found = child->findByNumber(type, counter))
            return found;
    }
    return nullptr;
}

ZKControl* ZKGroup::findControlById(uint32_t id, ZKObjectType type)
{
    for (ZKControl* child : m_children) {
        // Asking for alternative ids as well is also what lets the search enter nested groups for
        // types other than images.
        if (ZKControl* found = child->findById(type, id, ZKIdMatch::AlsoAltId))
            return found;
    }
    return nullptr;
}

ZKControl* ZKGroup::findControlByName(ZKNameRef name, ZKObjectType type)
{
    uint16_t number;
    // A name that reads as a number counts as one: "3" gives the third control of the type, and
    // names are not compared at all.
    if (ZKStringToUInt16(ZKNameGetString(name), number))
        return findControlByNumber(number, type);
    for (ZKControl* child : m_children) {
        if (ZKControl* found = child->findByName(type, name))
            return found;
    }
    return nullptr;
}

uint32_t ZKGroup::countControls(ZKObjectType type)
{
    uint32_t counter = 0;
    // With no stop object, each child is counted to its end and the result can be ignored.
    for (ZKControl* child : m_children)
        child->count(type, nullptr, counter);
    return counter;
}

ZKControl* ZKGroup::resolveControl(ZKOrdinal ordinal, ZKObjectType type)
{
    // The ordinal is resolved against the present count to an index from 0, while
    // findControlByNumber() counts from 1. An ordinal that gives no index gives null.
    std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, countControls(type));
    return index ? findControlByNumber(*index + 1, type) : nullptr;
}
