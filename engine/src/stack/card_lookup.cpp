// Finding the controls of a card by number, ordinal, id, name, layer or point, in the card part or the background part.
#include "controls/button/button.h"
#include "controls/field/field.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/numbers.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"

namespace {

using Type = ZKObjectType;

// Only background groups and what is inside them are background part.
bool isBackgroundGroup(const ZKControl& control)
{
    const ZKGroup* group = ZKAsGroup(const_cast<ZKControl*>(&control));
    return group && group->isBackground();
}

// The test looks at the control itself and not at what it lies in, so a button inside a background
// group would pass as card part. Callers therefore hand in an entry of the card's own list, or
// climb to one first with cardLevelControlOf().
bool isConsidered(const ZKControl& control, Type type, Type part)
{
    if (part == Type::Undefined)
        return true;
    bool isBackground = isBackgroundGroup(control);
    // For groups the card part takes in every entry, background groups included, and the
    // background part takes in every entry that is a group, whatever its background flag.
    if (type == Type::Group)
        return part == Type::Card || control.is(Type::Group);
    return part == Type::Background ? isBackground : !isBackground;
}

// Turns an ordinal into a number counted from 1, without checking that so many controls exist.
// Tenth on a card with three buttons gives 10, and Last with none gives 0; findControlByNumber()
// answers both with null.
std::optional<uint32_t> ordinalNumber(ZKOrdinal ordinal, uint32_t count)
{
    switch (ordinal) {
    case ZKOrdinal::Last:
        return count;
    case ZKOrdinal::Middle:
        // Integer division puts the middle of 5 at 3 and of 4 also at 3. With a count of 0 it
        // gives 1, which is past the end of the empty list and so finds nothing.
        return count / 2 + 1;
    case ZKOrdinal::Any: {
        std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, count);
        return index ? std::optional(*index + 1) : std::nullopt;
    }
    default:
        if (ordinal < ZKOrdinal::First || ordinal > ZKOrdinal::Tenth)
            return std::nullopt;
        // This relies on the enumerators from First to Tenth being consecutive: the one two places
        // after First becomes 3.
        return static_cast<uint32_t>(ordinal) - static_cast<uint32_t>(ZKOrdinal::First) + 1;
    }
}

// The control's card or stack, whichever comes first up its owners.
const ZKObject* nearestCardOrStack(const ZKObject& object)
{
    const ZKObject* owner = object.owner();
    while (owner && !owner->is(Type::Card) && !owner->is(Type::Stack))
        owner = owner->owner();
    return owner;
}

bool countsItself(const ZKControl& control, Type type)
{
    // A group is settled here, before the menu test and matchesType(), so it counts only when
    // groups or controls of any type are asked for.
    if (control.is(Type::Group))
        return type == Type::Group || type == Type::AnyControl;
    // The menus of a card are its pulldown buttons.
    if (type == Type::Menu) {
        const ZKButton* button = control.is(Type::Button) ? static_cast<const ZKButton*>(&control) : nullptr;
        return button && button->isMenu(ZKMenuMode::Pulldown);
    }
    return control.matchesType(type);
}

// A group comes before its children, which are walked whatever their part.
void collect(ZKControl& control, Type type, std::vector<ZKControl*>& matches)
{
    if (countsItself(control, type))
        matches.push_back(&control);
    if (ZKGroup* group = ZKAsGroup(&control)) {
        for (ZKControl* child : group->children())
            collect(*child, type, matches);
    }
}

} // namespace

// Numbers are looked up in constant time; the lists are made again only after the layers changed.
const std::vector<ZKControl*>& ZKCard::numbering(Type type, Type part)
{
    const std::vector<ZKControlRef>& references = controls();
    if (!m_numberings)
        m_numberings = std::make_unique<std::unordered_map<uint32_t, std::vector<ZKControl*>>>();
    // The lists hold plain pointers, so whatever adds, deletes or reorders controls must also
    // change the epoch; otherwise a list keeps its old order or points at a control that is gone.
    // The epoch is global, so a change in one stack makes the cards of others build their lists
    // again too.
    if (m_numberingEpoch != gZKStacks.layerEpoch) {
        m_numberings->clear();
        m_numberingEpoch = gZKStacks.layerEpoch;
    }
    // The type sits above the low eight bits and the part within them, so type 5 with part 3 gives
    // 5 * 256 + 3 = 1283. Part values must stay below 256 for the keys to remain distinct.
    uint32_t key = static_cast<uint32_t>(type) << 8 | static_cast<uint32_t>(part);
    auto [entry, isNew] = m_numberings->try_emplace(key);
    // An empty list is kept as well, so asking again for a type the card lacks does not walk the
    // controls a second time.
    if (isNew) {
        for (const ZKControlRef& reference : references) {
            if (isConsidered(*reference, type, part))
                collect(*reference, type, entry->second);
        }
    }
    // Later insertions leave this reference valid, since unordered_map does not move its elements,
    // but the clear() after an epoch change ends it. Callers should not hold it while layers may
    // change.
    return entry->second;
}

// Fills in a part only where none was given. Any-control and menu lookups stay undefined and so
// span both parts; for the rest, the stack's addressing mode decides whether fields default to the
// background and other types to the card.
ZKObjectType ZKCard::defaultPart(ZKObjectType type, ZKObjectType part) const
{
    if (part != Type::Undefined || type == Type::AnyControl || type == Type::Menu)
        return part;
    ZKStack* stack = getStack();
    if (!stack || !stack->usesHyperCardAddressing())
        return part;
    return type == Type::Field ? Type::Background : Type::Card;
}

// A control that is found through a closed card is addressed through it.
ZKControl* ZKCard::found(ZKControl* control)
{
    // Only a control owned directly by the stack is taken over. One inside a group keeps that
    // group as its owner, and null passes straight through.
    if (control && !isOpen() && control->owner() == getStack())
        control->setOwner(this);
    return control;
}

// Works in two ways. Without a control, number receives the total and the result is false, which
// is no failure. With one, the result tells whether the control was met, and number is its
// position only if that is true.
bool ZKCard::countControls(Type type, Type part, const ZKObject* control, uint32_t& number, ZKUndefinedPart undefined)
{
    if (undefined == ZKUndefinedPart::MeansAddressingDefault)
        part = defaultPart(type, part);
    if (!control) {
        number = static_cast<uint32_t>(numbering(type, part).size());
        return false;
    }
    number = 0;
    bool isMet = false;
    for (const ZKControlRef& reference : controls()) {
        // The same number is handed from entry to entry, so the count runs on across the card and
        // does not start again in each group.
        if (isConsidered(*reference, type, part) && reference->count(type, control, number)) {
            isMet = true;
            break;
        }
    }
    return isMet;
}

uint32_t ZKCard::countControls(Type type, Type part)
{
    uint32_t number = 0;
    countControls(type, part, nullptr, number);
    return number;
}

ZKControl* ZKCard::findControlByNumber(uint32_t number, Type type, Type part)
{
    // Relies on the control types coming after Card in the enumeration, so that the card, the
    // stack and an undefined type are refused with one comparison.
    if (type <= Type::Card || number < 1)
        return nullptr;
    const std::vector<ZKControl*>& matches = numbering(type, defaultPart(type, part));
    return found(number <= matches.size() ? matches[number - 1] : nullptr);
}

ZKControl* ZKCard::getControlByOrdinal(ZKOrdinal ordinal, Type type, Type part)
{
    // Differs from defaultPart(): without a part, an ordinal means the card part even for fields.
    // It is settled before counting so that the count and the lookup use the same list.
    if (part == Type::Undefined && getStack() && getStack()->usesHyperCardAddressing() && type != Type::AnyControl &&
        type != Type::Menu)
        part = Type::Card;
    std::optional<uint32_t> number = ordinalNumber(ordinal, countControls(type, part));
    return number ? findControlByNumber(*number, type, part) : nullptr;
}

ZKControl* ZKCard::getControlById(uint32_t id, Type type, Type part)
{
    part = defaultPart(type, part);
    ZKStack* stack = getStack();
    if (stack) {
        ZKObject* cached = stack->lookupCachedObject(id);
        ZKControl* control = cached && cached->isControl() ? static_cast<ZKControl*>(cached) : nullptr;
        // The cache belongs to the stack, so a hit may lie on another card or be of the wrong type
        // or part; it then falls through to the walk. A control still owned by the stack is
        // refused here too, which lets the walk pass it through found().
        if (control && nearestCardOrStack(*control) == this && control->matchesType(type) &&
            isConsidered(*cardLevelControlOf(*control), type, part))
            return control;
    }
    if (ZKControl* match = findByIdAmongControls(id, type, part))
        return match;
    // While a group is edited, the card with this id that was set aside is searched as well.
    // Calling the walk directly keeps this from recursing, and the last test avoids searching the
    // same card twice.
    if (stack && stack->isEditingGroup() && stack->m_savedCurrentCard && stack->m_savedCurrentCard->id() == m_id &&
        stack->m_savedCurrentCard != this)
        return stack->m_savedCurrentCard->findByIdAmongControls(id, type, part);
    return nullptr;
}

ZKControl* ZKCard::findByIdAmongControls(uint32_t id, Type type, Type part)
{
    // A miss caches all the card's controls, so that a walk over all of them costs one pass.
    ZKStack* stack = getStack();
    if (stack) {
        for (const ZKControlRef& reference : controls())
            stack->cacheObjectId(reference.getObject());
    }
    for (const ZKControlRef& reference : controls()) {
        if (!isConsidered(*reference, type, part))
            continue;
        if (ZKControl* match = reference->findById(type, id, ZKIdMatch::AlsoAltId)) {
            // The match may lie inside a group, whereas the loop above handed over only the
            // entries of the card's own list.
            if (stack)
                stack->cacheObjectId(match);
            return found(match);
        }
    }
    return found(nullptr);
}

// The control of the card's own list that is, or contains, this one.
const ZKControl* ZKCard::cardLevelControlOf(const ZKControl& control)
{
    // For a button in a group within another group this ends at the outer group; for an ungrouped
    // control it is the control itself.
    const ZKObject* level = &control;
    while (level->owner() && level->owner()->is(Type::Group))
        level = level->owner();
    return static_cast<const ZKControl*>(level);
}

ZKObjectType ZKCard::partOf(const ZKControl& control)
{
    return isBackgroundGroup(*cardLevelControlOf(control)) ? Type::Background : Type::Card;
}

ZKControl* ZKCard::findControlByName(ZKNameRef name, Type type, Type part)
{
    if (type <= Type::Card)
        return nullptr;
    // A name that reads as a number is taken as a control's number, so a control named "3" is
    // found by that text only if it is also number 3. The part goes on as given because
    // findControlByNumber() applies the default itself.
    uint16_t number;
    if (ZKStringToUInt16(ZKNameGetString(name), number))
        return number == 0 ? nullptr : findControlByNumber(number, type, part);
    part = defaultPart(type, part);
    for (const ZKControlRef& reference : controls()) {
        if (!isConsidered(*reference, type, part))
            continue;
        if (ZKControl* match = reference->findByName(type, name))
            return found(match);
    }
    return found(nullptr);
}

ZKControl* ZKCard::resolveControl(ZKOrdinal ordinal, ZKStringRef text, Type type, Type part)
{
    if (type <= Type::Card)
        return nullptr;
    switch (ordinal) {
    case ZKOrdinal::Id: {
        int32_t id;
        return text && ZKStringToInteger(text, id) && id > 0 ? getControlById(static_cast<uint32_t>(id), type, part)
                                                             : nullptr;
    }
    case ZKOrdinal::Expression:
        return text ? findControlByName(ZKNameFromString(text), type, part) : nullptr;
    default:
        return getControlByOrdinal(ordinal, type, part);
    }
}

ZKControl* ZKCard::getControlByLayer(uint32_t layer)
{
    // A layer is a position among controls of every type in both parts. A group takes one number
    // and its children the next ones.
    if (layer < 1 || layer > UINT16_MAX)
        return nullptr;
    return findControlByNumber(layer, Type::AnyControl, Type::Undefined);
}

ZKObject* ZKCard::getControlAtPoint(int16_t x, int16_t y)
{
    const std::vector<ZKControlRef>& references = controls();
    // The list runs from the bottom layer up, so walking it backwards finds the topmost control
    // first. Where no control is hit the card itself is the answer.
    for (auto reference = references.rbegin(); reference != references.rend(); ++reference) {
        if (ZKControl* control = (*reference)->findControlAt(x, y))
            return found(control);
    }
    return this;
}

bool ZKCard::getHilitedButtonOfFamily(uint16_t family, bool background, ZKStringRef& text)
{
    Type part = background ? Type::Background : Type::Card;
    uint32_t count = countControls(Type::Button, part);
    for (uint32_t number = 1; number <= count; ++number) {
        ZKButton* button = ZKAsButton(findControlByNumber(number, Type::Button, part));
        // The hilite is asked for with this card's id, since a background button can differ from
        // card to card. Finding no such button is a success with empty text.
        if (button && button->family() == family && button->getCardHilite(m_id) == ZKHilite::On)
            return ZKStringFormat(text, "%s button %u", background ? "bkgnd" : "card", number);
    }
    text = ZKValueRetain(kZKEmptyString);
    return true;
}

// The bounds start as a point at the card's centre. While they have no width the next visible control's rectangle
// takes their place outright, so a control that has width but no height, such as a level line, still counts.
ZKRectangle ZKCard::getControlsBounds()
{
    ZKRectangle bounds{static_cast<int16_t>(m_rect.width / 2), static_cast<int16_t>(m_rect.height / 2), 0, 0};
    for (const ZKControlRef& reference : controls()) {
        if (reference->isVisible(true))
            bounds = bounds.width == 0 ? reference->rect() : ZKRectangleUnion(bounds, reference->rect());
    }
    return bounds;
}

namespace {

bool isInUnsearchedGroup(const ZKControl& control)
{
    // The climb ends at the first owner that is not a group, so the flag on any enclosing group is
    // enough.
    for (ZKObject* owner = control.owner(); ZKGroup* group = ZKAsGroup(owner); owner = group->owner()) {
        if (group->hasFlag(ZKGroupFlag::DontSearch))
            return true;
    }
    return false;
}

} // namespace

// Fields are taken by number; resuming starts at the field that holds the text found last.
bool ZKCard::findText(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef pattern, bool resume, bool firstWord)
{
    if (hasFlag(ZKCardFlag::DontSearch))
        return false;
    const uint32_t count = countControls(Type::Field);
    uint32_t first = 1;
    if (resume && gZKInput.foundField) {
        uint32_t number = 0;
        // If the found field is not on this card, first stays 1. If it is number 3 of 5, fields 3,
        // 4 and 5 are searched, without wrapping round to 1 and 2.
        if (countControls(Type::Field, Type::Undefined, gZKInput.foundField, number))
            first = number;
    }
    for (uint32_t number = first; number <= count; number++) {
        ZKField* field = ZKAsField(findControlByNumber(number, Type::Field));
        if (field && !isInUnsearchedGroup(*field) && field->find(context, id(), mode, pattern, firstWord))
            return true;
    }
    return false;
}
