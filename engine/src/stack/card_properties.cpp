// The properties of cards, as scripts read and set them, and the setters that a card reacts to.
#include "foundation/name.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"

namespace {

using Code = ZKPropertyCode;
using Names = ZKLines<ZKRef<ZKStringRef>>;
using Ids = ZKLines<uint32_t>;

// The control, and with `descend` the controls inside it when it is a group, in layer order.
template <typename Visit>
void forEachControl(ZKControl& control, bool descend, const Visit& visit)
{
    // A group comes before its members. For group G with A and B, followed by C, a card lists G,
    // A, B, C with `descend`, and G, C without it.
    visit(control);
    if (!descend)
        return;
    if (ZKGroup* group = ZKAsGroup(&control)) {
        for (ZKControl* child : group->children())
            forEachControl(*child, descend, visit);
    }
}

} // namespace

// The accessors, which need the card's own fields.
class ZKCardProperties {
public:
    // The position comes from the stack, which counts its cards up to this one, and is 0 for a
    // card without a stack. Nothing is stored in the card, so moving other cards changes it too.
    static ZKLayerNumber getNumber(ZKCard& card)
    {
        ZKStack* stack = card.getStack();
        return {static_cast<int32_t>(stack ? stack->countChildren(ZKObjectType::Card, &card) : 0)};
    }
    static void setNumber(ZKCard& card, const ZKLayerNumber& number)
    {
        // A negative layer is raised to 0 before the cast; -3 would otherwise turn into
        // 4294967293.
        if (ZKStack* stack = card.getStack())
            stack->moveCard(&card, static_cast<uint32_t>(std::max(number.layer, 0)));
    }
    // Always true, and the setter ignores its value, so a script can set the property without
    // error or effect.
    static bool getShowPict(ZKCard&) { return true; }
    static void setShowPict(ZKCard&, bool) {}

    template <ZKEdge edge>
    static int16_t getFormattedEdge(ZKCard& card)
    {
        // The formatted values describe the bounds of the card's controls, not the card's own
        // rectangle. Edges, width and height are cut to 16 bits, while getFormattedRect returns
        // the rectangle as it is.
        return static_cast<int16_t>(ZKRectangleGetEdge(card.getControlsBounds(), edge));
    }
    static int16_t getFormattedWidth(ZKCard& card) { return static_cast<int16_t>(card.getControlsBounds().width); }
    static int16_t getFormattedHeight(ZKCard& card) { return static_cast<int16_t>(card.getControlsBounds().height); }
    static ZKRectangle getFormattedRect(ZKCard& card) { return card.getControlsBounds(); }

    // Groups of the card in layer order: all of them, the backgrounds, or the shared ones.
    enum class Which { All, Backgrounds, Shared };
    template <Which which>
    static std::vector<ZKGroup*> groupsOf(ZKCard& card)
    {
        std::vector<ZKGroup*> groups;
        for (ZKGroup* group : card.groups()) {
            // The choice is made by the template argument, so one body serves the names and the
            // ids of all three kinds. A group that is both a background and shared appears in both
            // lists.
            if (which == Which::All || (which == Which::Backgrounds ? group->isBackground() : group->isShared()))
                groups.push_back(group);
        }
        return groups;
    }
    template <Which which>
    static Names getGroupNames(ZKCard& card)
    {
        Names names;
        for (ZKGroup* group : groupsOf<which>(card))
            names.push_back(group->formatName(ZKNameForm::ShortName));
        return names;
    }
    template <Which which>
    static Ids getGroupIds(ZKCard& card)
    {
        Ids ids;
        for (ZKGroup* group : groupsOf<which>(card))
            ids.push_back(group->id());
        return ids;
    }

    template <bool descend>
    static Names getControlNames(ZKCard& card)
    {
        Names names;
        for (const ZKControlRef& reference : card.controls())
            forEachControl(*reference, descend,
                           [&](ZKControl& control) { names.push_back(control.formatName(ZKNameForm::ShortName)); });
        return names;
    }
    template <bool descend>
    static Ids getControlIds(ZKCard& card)
    {
        Ids ids;
        for (const ZKControlRef& reference : card.controls())
            forEachControl(*reference, descend, [&](ZKControl& control) { ids.push_back(control.id()); });
        return ids;
    }

    static void getDefaultButton(ZKCard& card, ZKStringRef& text)
    {
        // The active default button wins over the one set for the card. With neither, the result
        // is the empty string.
        ZKObject* button = card.m_activeDefaultButton ? card.m_activeDefaultButton.get() : card.m_defaultButton.get();
        // Either way the caller receives a reference it owns: release hands over that of the new
        // name, and the shared empty string is retained to match. Without the retain, the caller's
        // later release would take away a reference that isn't its own.
        text = button ? button->formatName(ZKNameForm::LongId).release() : ZKValueRetain(kZKEmptyString);
    }
};

namespace {

using Card = ZKCardProperties;

// Gives two rows for one code, a plain and an effective one, both with the same getter, so that
// the two forms read alike on a card. There is no setter.
template <auto Get>
constexpr auto geometry(Code code)
{
    return std::array{readOnly<Get>(code).plain(), readOnly<Get>(code).effective()};
}

// joinRows flattens single rows and the pairs from geometry into one table. Layer and Number share
// their accessors, so setting either moves the card within its stack. The control lists differ
// just in `descend`: ControlIds and ControlNames go into groups, the Child forms stay at card
// level.
constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<Card::getNumber, Card::setNumber>(Code::Layer),
    readWrite<Card::getNumber, Card::setNumber>(Code::Number),
    readWrite<&ZKObject::getFlagProperty<ZKCardFlag::CantDelete>,
        &ZKObject::setFlagProperty<ZKCardFlag::CantDelete>>(Code::CantDelete),
    readWrite<&ZKObject::getFlagProperty<ZKCardFlag::DontSearch>,
        &ZKObject::setFlagProperty<ZKCardFlag::DontSearch>>(Code::DontSearch),
    readWrite<&ZKObject::getFlagProperty<ZKCardFlag::Marked>,
        &ZKObject::setFlagProperty<ZKCardFlag::Marked>>(Code::Mark),
    readWrite<Card::getShowPict, Card::setShowPict>(Code::ShowPict),
    readOnly<Card::getFormattedEdge<ZKEdge::Left>>(Code::FormattedLeft),
    readOnly<Card::getFormattedEdge<ZKEdge::Top>>(Code::FormattedTop),
    readOnly<Card::getFormattedHeight>(Code::FormattedHeight),
    readOnly<Card::getFormattedWidth>(Code::FormattedWidth),
    readOnly<Card::getFormattedRect>(Code::FormattedRect),
    readOnly<Card::getGroupNames<Card::Which::Backgrounds>>(Code::BackgroundNames),
    readOnly<Card::getGroupIds<Card::Which::Backgrounds>>(Code::BackgroundIds),
    readOnly<Card::getGroupNames<Card::Which::Shared>>(Code::SharedGroupNames),
    readOnly<Card::getGroupIds<Card::Which::Shared>>(Code::SharedGroupIds),
    readOnly<Card::getGroupIds<Card::Which::All>>(Code::GroupIds),
    readOnly<Card::getGroupNames<Card::Which::All>>(Code::GroupNames),
    readOnly<Card::getControlIds<true>>(Code::ControlIds),
    readOnly<Card::getControlNames<true>>(Code::ControlNames),
    readOnly<Card::getControlIds<false>>(Code::ChildControlIds),
    readOnly<Card::getControlNames<false>>(Code::ChildControlNames),
    readOnly<Card::getDefaultButton>(Code::DefaultButton),
    withheld(Code::Visible),
    withheld(Code::Invisible),
    withheld(Code::Enabled),
    withheld(Code::Disabled),
    withheld(Code::TraversalOn),
    withheld(Code::Shadow),
    withheld(Code::LockLoc),
    withheld(Code::Tooltip),
    withheld(Code::UnicodeTooltip),
    geometry<&ZKObject::getRect<false>>(Code::Rect),
    geometry<&ZKObject::getWidth<false>>(Code::Width),
    geometry<&ZKObject::getHeight<false>>(Code::Height),
    geometry<&ZKObject::getEdge<ZKEdge::Left>>(Code::Left),
    geometry<&ZKObject::getEdge<ZKEdge::Right>>(Code::Right),
    geometry<&ZKObject::getEdge<ZKEdge::Bottom>>(Code::Bottom),
    geometry<&ZKObject::getEdge<ZKEdge::Top>>(Code::Top),
    geometry<&ZKObject::getAnchor<ZKAnchor::TopLeft>>(Code::TopLeft),
    geometry<&ZKObject::getAnchor<ZKAnchor::TopRight>>(Code::TopRight),
    geometry<&ZKObject::getAnchor<ZKAnchor::BottomLeft>>(Code::BottomLeft),
    geometry<&ZKObject::getAnchor<ZKAnchor::BottomRight>>(Code::BottomRight)
    // clang-format on
);

} // namespace

// constinit makes the compiler reject the table unless it is initialised statically, so it is
// ready before any dynamic initialiser runs. It links to the table of the base object, which holds
// the properties common to all objects.
constinit const ZKPropertyTable kZKCardPropertyTable = {&kZKObjectPropertyTable, kRows};

const ZKPropertyTable* ZKCard::getPropertyTable() const
{
    return &kZKCardPropertyTable;
}

// A card's colours, patterns and text attributes reach its controls.
void ZKCard::ownAppearanceChanged(ZKAppearanceChange change)
{
    // A font change must reach the controls' fonts before anything is drawn, and fontsChanged ends
    // with the redraw itself. Any other change needs just the redraw.
    if (change == ZKAppearanceChange::Font)
        return fontsChanged();
    redrawIfCurrent();
}

void ZKCard::setShowBorder(ZKExecutionContext& context, bool on)
{
    // The base class stores the value first, so the redraw that follows shows the new border. The
    // two setters below keep the same order.
    ZKObject::setShowBorder(context, on);
    redrawIfCurrent();
}

void ZKCard::setBorderWidth(ZKExecutionContext& context, uint16_t width)
{
    ZKObject::setBorderWidth(context, width);
    redrawIfCurrent();
}

void ZKCard::setThreeD(ZKExecutionContext& context, bool on)
{
    ZKObject::setThreeD(context, on);
    redrawIfCurrent();
}

void ZKCard::redrawIfCurrent()
{
    ZKStack* stack = getStack();
    // A card that isn't the current one, or has no stack, needs no redraw. The whole stack is
    // marked, not just the card's own rectangle.
    if (stack && stack->currentCard() == this)
        stack->dirtyAll();
}

void ZKCard::fontsChanged()
{
    // Fonts are worked out from the owner's, so this needs an owner, and it is skipped while the
    // card is closed. The notice of the inherited change below goes out even then.
    if (isOpen() && owner())
        recomputeFonts(owner()->font(), ZKFontChange::Always);
    inheritedPropertyChanged();
    // Last, so that the redraw finds the new fonts in place.
    redrawIfCurrent();
}
