// The properties of groups, as scripts read and set them, and the setters that a group reacts to.
#include "controls/button/button.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/message_state.h"
#include "object/object_properties.h"
#include "render/redraw.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

namespace {

using Code = ZKPropertyCode;
using Names = ZKLines<ZKRef<ZKStringRef>>;
using Ids = ZKLines<uint32_t>;

// Lists each child before its own contents. With children a, group b holding c, and d, the result
// is a, b, c, d when descending and a, b, d otherwise. Either list may be null, and is then left
// out.
void appendChildren(const ZKGroup& group, bool descend, Names* names, Ids* ids)
{
    for (ZKControl* child : group.children()) {
        if (ids)
            ids->push_back(child->id());
        if (names)
            names->push_back(child->formatName(ZKNameForm::ShortName));
        if (ZKGroup* inner = descend ? ZKAsGroup(child) : nullptr)
            appendChildren(*inner, descend, names, ids);
    }
}

} // namespace

// Holds no state: each function works on the group it is given, and kRows ties the functions to
// property codes. Setters that can refuse a value or fail take the execution context and report
// through it.
class ZKGroupProperties {
public:
    // This property reads as true and ignores what is set; the group stores nothing for it.
    static bool getShowPict(ZKGroup&) { return true; }
    static void setShowPict(ZKGroup&, bool) {}

    // The group's own buttons are counted from 1, whatever their style; 0 is none.
    static std::vector<ZKButton*> buttonsOf(const ZKGroup& group)
    {
        // The order is that of the children, so a button's number shifts when a button before it
        // is added or removed. Buttons inside nested groups are not counted.
        std::vector<ZKButton*> buttons;
        for (ZKControl* child : group.children()) {
            if (ZKButton* button = ZKAsButton(child))
                buttons.push_back(button);
        }
        return buttons;
    }
    static int16_t getHilitedButton(ZKGroup& group, uint32_t cardId)
    {
        std::vector<ZKButton*> buttons = buttonsOf(group);
        auto found = std::find(buttons.begin(), buttons.end(), group.getHilitedButton(cardId));
        // A hilited third button is found at offset 2 and gives 3. A null result from the group
        // matches no entry and gives 0.
        return found == buttons.end() ? 0 : static_cast<int16_t>(found - buttons.begin() + 1);
    }
    static void setHilitedButton(ZKGroup& group, uint32_t cardId, int16_t number)
    {
        std::vector<ZKButton*> buttons = buttonsOf(group);
        // With three buttons and number 2, the hilites become off, on, off. Zero or a number past
        // the end turns them all off, and so does a negative one, which becomes a huge size_t that
        // no index reaches.
        for (size_t index = 0; index < buttons.size(); ++index)
            buttons[index]->setHiliteForCard(cardId, index + 1 == size_t(number) ? ZKHilite::On : ZKHilite::Off);
    }
    static uint32_t getHilitedButtonId(ZKGroup& group, uint32_t cardId)
    {
        // The group answers null when it has no hilited button, which is reported as 0.
        ZKButton* button = group.getHilitedButton(cardId);
        return button ? button->id() : 0;
    }
    static void setHilitedButtonId(ZKGroup& group, uint32_t cardId, uint32_t id)
    {
        // An id that belongs to none of the group's own buttons clears all their hilites.
        for (ZKButton* button : buttonsOf(group))
            button->setHiliteForCard(cardId, button->id() == id ? ZKHilite::On : ZKHilite::Off);
    }
    static void getHilitedButtonName(ZKGroup& group, uint32_t cardId, ZKStringRef& name)
    {
        ZKButton* button = group.getHilitedButton(cardId);
        // The string is retained in either case, so the caller must release it even when it is the
        // empty one.
        name = ZKValueRetain(button ? ZKNameGetString(button->name()) : kZKEmptyString);
    }
    static void setHilitedButtonName(ZKGroup& group, uint32_t cardId, ZKStringRef name)
    {
        for (ZKButton* button : buttonsOf(group)) {
            // Case is ignored, and the loop does not stop at the first match: with two buttons
            // called "Yes" and "yes", setting "YES" hilites both.
            bool named = ZKStringIsEqualTo(ZKNameGetString(button->name()), name, kZKStringOptionCompareCaseless);
            button->setHiliteForCard(cardId, named ? ZKHilite::On : ZKHilite::Off);
        }
    }

    // Radio behaviour brings tab-group behaviour with it, and settles which radio button stays hilited.
    static void setRadioBehavior(ZKGroup& group, uint32_t cardId, bool on)
    {
        bool changed = group.changeFlag(ZKGroupFlag::RadioBehavior, on);
        // This goes one way only: turning radio behaviour off leaves tab-group behaviour on.
        if (on)
            group.setFlag(ZKGroupFlag::TabGroupBehavior, true);
        // Both calls are made even if the flag did not change. The mouse child comes last, after
        // the child with the keyboard focus.
        group.radioSelect(cardId, group.focusedChild());
        group.radioSelect(cardId, group.mouseChild());
        if (changed)
            group.redrawIfOpen();
    }

    static bool getShowName(ZKGroup& group) { return group.hasFlag(ZKGroupFlag::ShowName); }
    static void setShowName(ZKGroup& group, bool on)
    {
        // Setting the value it already has costs nothing: the layer, the bounds and the screen are
        // left alone.
        if (!group.changeFlag(ZKGroupFlag::ShowName, on))
            return;
        // The layer is marked before refit asks for the redraw. Unlike setLabel, this setter also
        // computes the bounds again.
        group.markLayerStale();
        refit(group);
    }
    static void getLabel(ZKGroup& group, ZKStringRef& label) { label = ZKValueRetain(group.m_label.get()); }
    // An empty label is a label too. The label takes no room of its own, so the bounds stay as they are: a group whose
    // updates are locked keeps its rectangle.
    static void setLabel(ZKGroup& group, ZKStringRef label)
    {
        // The group keeps its own reference, so the caller's may be released afterwards, as
        // setUnicodeLabel does when its local goes out of scope.
        group.m_label = ZKRetain(label);
        group.setFlag(ZKGroupFlag::HasLabel, true);
        group.redrawIfOpen();
    }
    static void getUnicodeLabel(ZKGroup& group, ZKDataRef& data)
    {
        ZKStringEncode(group.m_label, kZKStringEncodingUTF16, data);
    }
    static void setUnicodeLabel(ZKGroup& group, ZKExecutionContext& context, ZKDataRef data)
    {
        ZKRef<ZKStringRef> label;
        // Data that cannot be decoded is reported through the context, and the old label stays.
        if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, label.out())))
            setLabel(group, label);
    }

    // Only an open group scrolls; a closed one keeps its offset.
    static int32_t getHScroll(ZKGroup& group) { return group.m_hScroll; }
    static void setHScroll(ZKGroup& group, int32_t offset)
    {
        if (!group.isOpen())
            return;
        // hScroll takes a distance, not a position. With the offset at 30, setting 50 scrolls by
        // 20 and setting 10 scrolls by -20.
        group.hScroll(offset - group.m_hScroll);
        group.updateScrollbars(true);
    }
    static int32_t getVScroll(ZKGroup& group) { return group.m_vScroll; }
    static void setVScroll(ZKGroup& group, int32_t offset)
    {
        if (!group.isOpen())
            return;
        // As for the horizontal offset, the wanted position is turned into a distance from the
        // present one.
        group.vScroll(offset - group.m_vScroll);
        group.updateScrollbars(true);
    }

    // Ending unbounded scrolling brings an open group's offset back into its range.
    template <ZKGroupFlag flag>
    static void setUnboundedScroll(ZKGroup& group, bool on)
    {
        const bool changed = group.changeFlag(flag, on);
        // The flag must already be cleared here, because the scroll by 0 asks for no movement and
        // is made only to apply the range. It runs even if the flag was off before; only the
        // redraw depends on a change.
        if (group.isOpen() && !on) {
            if constexpr (flag == ZKGroupFlag::UnboundedHScroll)
                group.hScroll(0);
            else
                group.vScroll(0);
        }
        if (changed)
            group.redrawIfOpen();
    }

    // Showing or hiding a scrollbar leaves the group's rectangle as it is: the scrollbar goes inside it.
    static void placeScrollbars(ZKGroup& group)
    {
        group.startContentAtTopLeft();
        group.layoutScrollbars();
        group.redrawIfOpen();
    }
    static bool getHScrollbar(ZKGroup& group) { return group.m_hScrollbar != nullptr; }
    static void setHScrollbar(ZKGroup& group, bool on)
    {
        // The layout is done again only when the scrollbar really appeared or went away.
        if (group.setHScrollbarShown(on, group.m_hScrollbar, group.m_scrollbarWidth))
            placeScrollbars(group);
    }
    static bool getVScrollbar(ZKGroup& group) { return group.m_vScrollbar != nullptr; }
    static void setVScrollbar(ZKGroup& group, bool on)
    {
        if (group.setVScrollbarShown(on, group.m_vScrollbar, group.m_scrollbarWidth))
            placeScrollbars(group);
    }
    static int16_t getScrollbarWidth(ZKGroup& group) { return static_cast<int16_t>(group.m_scrollbarWidth); }
    static void setScrollbarWidth(ZKGroup& group, int16_t width)
    {
        // Negative widths become 0 before the cast; without that, -5 would turn into 65531.
        group.setScrollbarWidthAndLayout(group.m_scrollbarWidth, static_cast<uint16_t>(std::max<int16_t>(width, 0)));
    }

    // The formatted values describe the content rectangle, m_boundingRect, and not the group's own
    // m_rect, which backSize reports.
    template <ZKEdge edge>
    static int16_t getFormattedEdge(ZKGroup& group)
    {
        return static_cast<int16_t>(ZKRectangleGetEdge(group.m_boundingRect, edge));
    }
    static int16_t getFormattedWidth(ZKGroup& group) { return static_cast<int16_t>(group.m_boundingRect.width); }
    static int16_t getFormattedHeight(ZKGroup& group) { return static_cast<int16_t>(group.m_boundingRect.height); }
    static ZKRectangle getFormattedRect(ZKGroup& group) { return group.m_boundingRect; }

    static bool getBackgroundBehavior(ZKGroup& group) { return group.isBackground(); }
    static void setBackgroundBehavior(ZKGroup& group, ZKExecutionContext& context, bool on)
    {
        // Only turning the behaviour on can be refused, so a nested group can still have it turned
        // off.
        if (on && isNested(group))
            return context.raiseError(ZKExecError::GroupCannotBeBackgroundOrShared);
        group.setBackground(on);
        // A background is also shared, but turning the background off does not take the sharing
        // away.
        if (on)
            group.setFlag(ZKGroupFlag::Shared, true);
        ZKMessagePathChanged();
    }
    static bool getSharedBehavior(ZKGroup& group)
    {
        // The flag alone is not enough: a group owned by another group reads as not shared even if
        // its flag is set. One without an owner reports its flag as it is.
        return group.isShared() && (!group.owner() || group.owner()->is(ZKObjectType::Card));
    }
    static void setSharedBehavior(ZKGroup& group, ZKExecutionContext& context, bool on)
    {
        if (on && isNested(group))
            return context.raiseError(ZKExecError::GroupCannotBeBackgroundOrShared);
        // Sharing can end only when exactly one card places the group. With two cards, or with
        // none, the error is raised and the flag stays.
        if (!on && group.isShared() && placementCount(group) != 1)
            return context.raiseError(ZKExecError::GroupMustBeShared);
        group.setFlag(ZKGroupFlag::Shared, on);
    }

    static std::optional<ZKRectangle> getBoundingRect(ZKGroup& group)
    {
        // An empty result means that the content rectangle is computed from the group rather than
        // fixed by a script.
        if (!group.hasFlag(ZKGroupFlag::FixedBoundingRect))
            return std::nullopt;
        return group.m_boundingRect;
    }
    // Fixing the content rectangle leaves the group's own rectangle as it is: the children scroll inside it.
    static void setBoundingRect(ZKGroup& group, std::optional<ZKRectangle> rect)
    {
        // The flag changes first, so that the refit below runs with the rectangle no longer fixed.
        // It also means that setting a rectangle equal to the computed one still fixes it,
        // although the function then returns early.
        group.setFlag(ZKGroupFlag::FixedBoundingRect, rect.has_value());
        if (!rect)
            return refit(group);
        if (*rect == group.m_boundingRect)
            return;
        group.m_boundingRect = *rect;
        group.updateScrollbars(false);
        group.redrawIfOpen();
    }
    static ZKPoint getBackSize(ZKGroup& group)
    {
        return {static_cast<int16_t>(group.m_rect.width), static_cast<int16_t>(group.m_rect.height)};
    }
    static void setBackSize(ZKGroup& group, ZKPoint size)
    {
        // Starting from a copy keeps the top left corner where it is. A size of -10 by 200 gives
        // width 0 and height 200, as negatives are cut off before the unsigned cast.
        ZKRectangle rect = group.m_rect;
        rect.width = static_cast<uint16_t>(std::max<int16_t>(size.x, 0));
        rect.height = static_cast<uint16_t>(std::max<int16_t>(size.y, 0));
        group.setRectWithRedraw(rect, ZKContentChange::Changed);
    }
    static bool getSelectGroupedControls(ZKGroup& group)
    {
        // The flag is stored the other way round, so a group without it lets its controls be
        // selected. ZKGroup::isEditedAsWhole reads the same flag.
        return !group.hasFlag(ZKGroupFlag::NoSelectGroupedControls);
    }
    static void setSelectGroupedControls(ZKGroup& group, bool on)
    {
        group.setFlag(ZKGroupFlag::NoSelectGroupedControls, !on);
    }

    static Ids getCardIds(ZKGroup& group)
    {
        Ids ids;
        // Cards come in the stack's order, for the ids and the names alike, so the two lists match
        // line by line.
        for (ZKCard* card : cardsPlacing(group))
            ids.push_back(card->id());
        return ids;
    }
    static Names getCardNames(ZKGroup& group)
    {
        Names names;
        for (ZKCard* card : cardsPlacing(group))
            names.push_back(card->formatName(ZKNameForm::ShortName));
        return names;
    }

    template <bool descend>
    static Ids getControlIds(ZKGroup& group)
    {
        Ids ids;
        // The null argument chooses which list is filled; both properties share one walk, so ids
        // and names come in the same order.
        appendChildren(group, descend, nullptr, &ids);
        return ids;
    }
    template <bool descend>
    static Names getControlNames(ZKGroup& group)
    {
        Names names;
        appendChildren(group, descend, &names, nullptr);
        return names;
    }

    static bool getLockUpdates(ZKGroup& group) { return group.m_locksUpdates; }
    // The bounds that were held back catch up with the children.
    static void setLockUpdates(ZKGroup& group, bool on)
    {
        group.m_locksUpdates = on;
        // The refit is made on any unlock, even if the group was not locked before.
        if (!on)
            refit(group);
    }
    static bool getClipsToRect(ZKGroup& group) { return group.m_clipsToRect; }
    static void setClipsToRect(ZKGroup& group, bool on)
    {
        group.m_clipsToRect = on;
        // Bounds are computed again even when the value stays the same.
        refit(group);
    }

private:
    static bool isNested(const ZKGroup& group)
    {
        ZKStack* stack = group.getStack();
        // While the stack is editing a group, its groups count as nested whatever their owner is.
        // A group without a stack is judged by its owner alone.
        return ZKAsGroup(group.owner()) || (stack && stack->isEditingGroup());
    }

    static std::vector<ZKCard*> cardsPlacing(const ZKGroup& group)
    {
        std::vector<ZKCard*> cards;
        // Without a stack the list is empty, so placementCount gives 0 and a shared group in that
        // position cannot be unshared.
        if (ZKStack* stack = group.getStack()) {
            for (ZKCard* card : stack->permanentCards()) {
                // Placement is matched by id over all the permanent cards, so the cost grows with
                // the size of the stack.
                if (card->placesId(group.id()))
                    cards.push_back(card);
            }
        }
        return cards;
    }

    static size_t placementCount(const ZKGroup& group) { return cardsPlacing(group).size(); }

    // The bounds come first, so that the redraw covers the new ones.
    static void refit(ZKGroup& group)
    {
        group.computeBounds();
        group.redrawIfOpen();
    }
};

namespace {

using Group = ZKGroupProperties;

// Plain flags go straight to the object's flag accessors. Where a change has consequences, as with
// RadioBehavior and the unbounded scrolls, the row keeps the plain getter but names a setter from
// the class above. Control lists made with true descend into nested groups; the child control
// lists use false.
constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<&ZKObject::getFlagProperty<ZKGroupFlag::CantDelete>,
        &ZKObject::setFlagProperty<ZKGroupFlag::CantDelete>>(Code::CantDelete),
    readWrite<&ZKObject::getFlagProperty<ZKGroupFlag::DontSearch>,
        &ZKObject::setFlagProperty<ZKGroupFlag::DontSearch>>(Code::DontSearch),
    readWrite<Group::getShowPict, Group::setShowPict>(Code::ShowPict),
    readWrite<&ZKObject::getFlagProperty<ZKGroupFlag::RadioBehavior>, Group::setRadioBehavior>(Code::RadioBehavior),
    readWrite<&ZKObject::getFlagProperty<ZKGroupFlag::TabGroupBehavior>,
        &ZKObject::setFlagProperty<ZKGroupFlag::TabGroupBehavior>>(Code::TabGroupBehavior),
    readWrite<Group::getHilitedButton, Group::setHilitedButton>(Code::HilitedButton),
    readWrite<Group::getHilitedButtonId, Group::setHilitedButtonId>(Code::HilitedButtonId),
    readWrite<Group::getHilitedButtonName, Group::setHilitedButtonName>(Code::HilitedButtonName),
    readWrite<Group::getShowName, Group::setShowName>(Code::ShowName),
    readWrite<Group::getLabel, Group::setLabel>(Code::Label),
    readWrite<Group::getUnicodeLabel, Group::setUnicodeLabel>(Code::UnicodeLabel),
    readWrite<Group::getHScroll, Group::setHScroll>(Code::HScroll),
    readWrite<Group::getVScroll, Group::setVScroll>(Code::VScroll),
    readWrite<&ZKObject::getFlagProperty<ZKGroupFlag::UnboundedHScroll>,
        Group::setUnboundedScroll<ZKGroupFlag::UnboundedHScroll>>(Code::UnboundedHScroll),
    readWrite<&ZKObject::getFlagProperty<ZKGroupFlag::UnboundedVScroll>,
        Group::setUnboundedScroll<ZKGroupFlag::UnboundedVScroll>>(Code::UnboundedVScroll),
    readWrite<Group::getHScrollbar, Group::setHScrollbar>(Code::HScrollbar),
    readWrite<Group::getVScrollbar, Group::setVScrollbar>(Code::VScrollbar),
    readWrite<Group::getScrollbarWidth, Group::setScrollbarWidth>(Code::ScrollbarWidth),
    readOnly<Group::getFormattedEdge<ZKEdge::Left>>(Code::FormattedLeft),
    readOnly<Group::getFormattedHeight>(Code::FormattedHeight),
    readOnly<Group::getFormattedEdge<ZKEdge::Top>>(Code::FormattedTop),
    readOnly<Group::getFormattedWidth>(Code::FormattedWidth),
    readOnly<Group::getFormattedRect>(Code::FormattedRect),
    readWrite<Group::getBackgroundBehavior, Group::setBackgroundBehavior>(Code::BackgroundBehavior),
    readWrite<Group::getSharedBehavior, Group::setSharedBehavior>(Code::SharedBehavior),
    readWrite<Group::getBoundingRect, Group::setBoundingRect>(Code::BoundingRect),
    readWrite<Group::getBackSize, Group::setBackSize>(Code::BackSize),
    readWrite<Group::getSelectGroupedControls, Group::setSelectGroupedControls>(Code::SelectGroupedControls),
    readOnly<Group::getCardNames>(Code::CardNames),
    readOnly<Group::getCardIds>(Code::CardIds),
    readOnly<Group::getControlIds<true>>(Code::ControlIds),
    readOnly<Group::getControlNames<true>>(Code::ControlNames),
    readOnly<Group::getControlIds<false>>(Code::ChildControlIds),
    readOnly<Group::getControlNames<false>>(Code::ChildControlNames),
    readWrite<Group::getLockUpdates, Group::setLockUpdates>(Code::LockUpdates),
    readWrite<Group::getClipsToRect, Group::setClipsToRect>(Code::ClipsToRect)
    // clang-format on
);

} // namespace

// The table is chained to the one for controls, so the rows here need only cover what groups add
// or treat differently. Being constinit, it is ready before any dynamic initialisation runs.
constinit const ZKPropertyTable kZKGroupPropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKGroup::getPropertyTable() const
{
    return &kZKGroupPropertyTable;
}

// The setters that change what the group's bounds or children depend on.

// The text height is the line by which the scrollbars scroll.
void ZKGroup::setTextHeight(ZKExecutionContext& context, std::optional<uint16_t> height)
{
    // The new height must be stored before the scrollbars are updated, or they would go on using
    // the old line.
    ZKControl::setTextHeight(context, height);
    updateScrollbars(false);
}

void ZKGroup::setTextSize(ZKExecutionContext& context, std::optional<uint16_t> size)
{
    // The base class stores the size first, so the bounds are computed with the new value; the
    // border and margin setters below keep the same order.
    ZKControl::setTextSize(context, size);
    computeBounds();
}

void ZKGroup::setShowBorder(ZKExecutionContext& context, bool on)
{
    ZKControl::setShowBorder(context, on);
    // Switching the border counts as a change to the bounds, not just to the drawing.
    computeBounds();
}

void ZKGroup::setBorderWidth(ZKExecutionContext& context, uint16_t width)
{
    ZKControl::setBorderWidth(context, width);
    // This is done whether or not the border is shown at the moment.
    computeBounds();
}

void ZKGroup::setEnabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    // Only the sense is turned round; the work, including passing the change to the children, is
    // all in setDisabled.
    setDisabled(context, part, !on);
}

// Disabling or enabling a group does the same to every control in it, and to its scrollbars; a child that a script
// set apart follows the group again. The screen shows the change at once.
void ZKGroup::setDisabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    // If the group is already in the wanted state, nothing is passed on, and children that were
    // set apart stay so.
    if (!changeFlag(ZKObjectFlag::Disabled, on))
        return;
    // A focused group gives up the keyboard before its children are disabled. Enabling never
    // touches the focus, and if no card is found the step is skipped.
    if (ZKCard* card = on && hasState(ZKObjectState::Focused) ? getCard(part) : nullptr)
        card->loseKeyboardFocus();
    {
        // The block ends before redrawIfOpen, so the lock is released by then and the changes made
        // under it appear together.
        const ZKScopedScreenLock screen;
        {
            // Errors are held back only while the children are set. The recursion goes through
            // each child's own setDisabled, so nested groups pass the change further down.
            const ZKScopedErrorLock quiet;
            for (ZKControl* child : m_children)
                child->setDisabled(context, part, on);
        }
        // The scrollbars are not in m_children, so the loop misses them and they are brought into
        // line separately.
        syncScrollbarStates(m_hScrollbar.get(), m_vScrollbar.get());
    }
    redrawIfOpen();
}

void ZKGroup::setMargins(ZKExecutionContext& context, const ZKMargins& margins)
{
    ZKControl::setMargins(context, margins);
    // The margins are already stored by now, so the new bounds take them into account.
    computeBounds();
}
