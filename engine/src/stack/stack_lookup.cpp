// Finding the cards, backgrounds, clips, controls and substacks of a stack, and the cache of its objects by id.
#include "controls/audio_clip/audio_clip.h"
#include "controls/video_clip/video_clip.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "object/object_defaults.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/group.h"
#include "stack/object_id_cache.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/numbers.h"
#include "support/random.h"
#include "support/text_bridge.h"

#include <optional>

namespace {

// A name that reads as an unsigned 16-bit number picks by position.
std::optional<uint16_t> numberInName(ZKNameRef name)
{
    uint16_t number;
    // Zero is a valid result here, and callers have to refuse it before subtracting 1. A number
    // too large for 16 bits, such as 70000, is treated as a plain name.
    if (!name || !ZKStringToUInt16(ZKNameGetString(name), number))
        return std::nullopt;
    return number;
}

std::optional<uint32_t> integerInText(ZKStringRef text)
{
    int32_t number;
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295.
    if (!text || !ZKStringToInteger(text, number) || number < 0)
        return std::nullopt;
    return static_cast<uint32_t>(number);
}

bool cachedTypeMatches(const ZKObject& object, ZKObjectType type)
{
    // This relies on the order of ZKObjectType: the types that come after Card are taken as
    // controls.
    if (type == ZKObjectType::AnyControl)
        return object.getType() > ZKObjectType::Card;
    return object.getType() == type;
}

ZKObject* findClipIn(const ZKObjectList<ZKObject>& clips, ZKNameRef name, ZKObjectType type)
{
    // A number goes by position, so "3" gives the clip at index 2, even if another clip is named
    // "3". Zero is refused here, while a number past the end is left to at().
    if (std::optional<uint16_t> number = numberInName(name))
        return *number == 0 ? nullptr : clips.at(*number - 1);
    for (ZKObject* clip : clips) {
        if (ZKObjectNameMatches(clip->name(), type, name))
            return clip;
    }
    return nullptr;
}

bool isClipType(ZKObjectType type)
{
    return type == ZKObjectType::AudioClip || type == ZKObjectType::VideoClip;
}

} // namespace

// Counting

uint32_t ZKStack::countChildren(ZKObjectType type, const ZKObject* upTo)
{
    uint32_t number = 0;
    switch (type) {
    case ZKObjectType::Stack:
        if (!upTo)
            return static_cast<uint32_t>(m_substacks.size());
        // A stack that is not among the substacks gets number 1.
        return static_cast<uint32_t>(m_substacks.indexOf(static_cast<const ZKStack*>(upTo)).value_or(0) + 1);
    case ZKObjectType::AudioClip:
    case ZKObjectType::VideoClip:
        return static_cast<uint32_t>(clips(type).size());
    case ZKObjectType::Card:
        for (ZKCard* card : permanentCards()) {
            // Cards that the filters hide are not counted, which keeps these numbers in step with
            // nthFilteredCard.
            number += passesFilters(card) ? 1 : 0;
            if (card == upTo)
                break;
        }
        return number;
    case ZKObjectType::Background:
        for (ZKControl* control : permanentControls()) {
            number += control->is(ZKObjectType::Group) ? 1 : 0;
            if (control == upTo)
                break;
        }
        return number;
    default:
        // The current card does the counting, so there has to be one before it is used.
        ensureCard();
        m_currentCard->countControls(type, ZKObjectType::Undefined, upTo, number);
        return number;
    }
}

const ZKObjectList<ZKObject>& ZKStack::clips(ZKObjectType type) const
{
    // A type other than VideoClip gets the audio clips, so callers have to pass one of the two
    // clip types.
    return type == ZKObjectType::VideoClip ? m_videoClips : m_audioClips;
}

bool ZKStack::passesFilters(const ZKCard* card) const
{
    return !hasFilters() || card->matchesFilter(m_backgroundFilter, hasState(ZKStackState::MarkedFilter));
}

void ZKStack::setBackgroundFilter(const ZKGroup* group)
{
    // The filter keeps the group's id rather than a pointer, with 0 standing for no group.
    m_backgroundFilter = group ? group->id() : 0;
}

// Cards

ZKCard* ZKStack::nthFilteredCard(uint32_t number)
{
    // Zero has to be refused first, because the countdown below would wrap round.
    if (number == 0)
        return nullptr;
    if (!hasFilters())
        return permanentCards().at(number - 1);
    for (ZKCard* card : permanentCards()) {
        // The number goes down only for cards that pass. Asking for 2 when the first of three
        // cards is hidden goes from 2 to 1 at the second card and to 0 at the third, which is the
        // answer.
        if (passesFilters(card) && --number == 0)
            return card;
    }
    return nullptr;
}

ZKCard* ZKStack::stepFromCurrentCard(bool forward)
{
    const ZKObjectList<ZKCard>& cards = permanentCards();
    ZKCard* current = m_editedGroup ? m_savedCurrentCard : m_currentCard;
    std::optional<size_t> start = current ? cards.indexOf(current) : std::nullopt;
    if (!start || cards.empty())
        return nullptr;
    size_t count = cards.size();
    for (size_t step = 1; step < count; ++step) {
        // Going back adds count - step, which avoids an unsigned value below zero. With 5 cards
        // and a start at index 1, the first step back gives (1 + 4) % 5 = 0 and the second (1 + 3)
        // % 5 = 4. The loop stops before it returns to the start, so a lone card gives null.
        ZKCard* card = cards[(*start + (forward ? step : count - step)) % count];
        if (passesFilters(card))
            return card;
    }
    return nullptr;
}

ZKCard* ZKStack::resolveCard(ZKOrdinal ordinal, ZKStringRef text)
{
    ensureCard();
    // The word "window", in upper or lower case, means the current card, so a card of that name
    // can't be reached through an expression.
    if (ordinal == ZKOrdinal::Expression && text &&
        ZKStringIsEqualToCString(text, "window", kZKStringOptionCompareCaseless))
        ordinal = ZKOrdinal::This;
    switch (ordinal) {
    case ZKOrdinal::This:
        return m_currentCard ? m_currentCard : permanentCards().first();
    case ZKOrdinal::Next:
    case ZKOrdinal::Previous:
        return stepFromCurrentCard(ordinal == ZKOrdinal::Next);
    case ZKOrdinal::Id: {
        std::optional<uint32_t> id = integerInText(text);
        return id ? findCardById(*id) : nullptr;
    }
    case ZKOrdinal::Expression:
        return text ? findCardByName(ZKNameFromString(text)) : nullptr;
    case ZKOrdinal::Recent:
        return nullptr;
    default: {
        // The ordinal is worked out against the filtered count and gives an index from 0, while
        // nthFilteredCard counts from 1.
        std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, countChildren(ZKObjectType::Card));
        return index ? nthFilteredCard(*index + 1) : nullptr;
    }
    }
}

ZKCard* ZKStack::findCardById(uint32_t id)
{
    ensureCard();
    // The current card is answered without asking the filters, unlike the cards found further
    // down.
    if (!m_editedGroup && m_currentCard && m_currentCard->matchesId(id))
        return m_currentCard;
    // The cache is only a shortcut. If it gives no usable card, the walk below decides, and that
    // walk also compares through matchesId rather than by id() alone.
    if (ZKCard* cached = findCardByIdCached(id); cached && !m_editedGroup && passesFilters(cached))
        return cached;
    for (ZKCard* card : permanentCards()) {
        if (card->matchesId(id))
            return passesFilters(card) ? card : nullptr;
    }
    return nullptr;
}

ZKCard* ZKStack::findCardByName(ZKNameRef name)
{
    ensureCard();
    if (std::optional<uint16_t> number = numberInName(name))
        return nthFilteredCard(*number);
    for (ZKCard* card : permanentCards()) {
        // The first card with the name settles the matter: if the filters hide it the answer is
        // null, and later cards of the same name are not tried.
        if (ZKObjectNameMatches(card->name(), ZKObjectType::Card, name))
            return passesFilters(card) ? card : nullptr;
    }
    return nullptr;
}

ZKCard* ZKStack::findCardByNumber(uint32_t number)
{
    ensureCard();
    return nthFilteredCard(number);
}

ZKCard* ZKStack::findCardByIdCached(uint32_t id)
{
    // An id in the cache may belong to a control, so the type is checked before the cast.
    if (ZKObject* cached = lookupCachedObject(id); cached && cached->is(ZKObjectType::Card))
        return static_cast<ZKCard*>(cached);
    // A miss caches every card, so that a walk over all the cards costs one pass.
    ZKCard* found = nullptr;
    for (ZKCard* card : m_cards) {
        cacheObjectId(card);
        // The loop goes on after a match so that the remaining cards are cached too. The first
        // match is the one kept.
        if (!found && card->id() == id)
            found = card;
    }
    if (found || !m_editedGroup)
        return found;
    // The card that shows an edited background has the id of the card it stands in for, which must not take its
    // place in the cache; the other cards set aside are found without it.
    return findCardByIdInList(id);
}

// This neither reads nor fills the cache and pays no heed to the filters.
ZKCard* ZKStack::findCardByIdInList(uint32_t id) const
{
    for (ZKCard* card : permanentCards()) {
        if (card->id() == id)
            return card;
    }
    return nullptr;
}

// Groups and backgrounds

ZKGroup* ZKStack::findGroupByNumber(uint32_t number)
{
    if (number == 0)
        return nullptr;
    // The search counts from 0, so 1 becomes 0. Zero itself is refused above because it would wrap
    // to UINT32_MAX.
    uint32_t counter = number - 1;
    for (ZKControl* control : permanentControls()) {
        if (ZKControl* found = control->findByNumber(ZKObjectType::Group, counter))
            return static_cast<ZKGroup*>(found);
    }
    return nullptr;
}

// The step starts from the current card's first background but runs through the stack's own list
// of controls, wrapping at both ends as stepFromCurrentCard does. Controls that aren't groups are
// passed over, and null means there is no other group or no starting point.
ZKGroup* ZKStack::stepFromFirstBackground(bool forward)
{
    ensureCard();
    ZKControl* first =
        m_currentCard->getControlByOrdinal(ZKOrdinal::First, ZKObjectType::Group, ZKObjectType::Background);
    const ZKObjectList<ZKControl>& controls = permanentControls();
    std::optional<size_t> start = first ? controls.indexOf(first) : std::nullopt;
    if (!start)
        return nullptr;
    size_t count = controls.size();
    for (size_t step = 1; step < count; ++step) {
        if (ZKGroup* group = ZKAsGroup(controls[(*start + (forward ? step : count - step)) % count]))
            return group;
    }
    return nullptr;
}

ZKGroup* ZKStack::resolveGroup(ZKOrdinal ordinal, ZKStringRef text)
{
    ensureCard();
    switch (ordinal) {
    case ZKOrdinal::This:
        // While a group is being edited, that group is the current background, whatever the card
        // holds.
        if (m_editedGroup)
            return m_editedGroup;
        return ZKAsGroup(
            m_currentCard->getControlByOrdinal(ZKOrdinal::First, ZKObjectType::Group, ZKObjectType::Background));
    case ZKOrdinal::Next:
    case ZKOrdinal::Previous:
        return stepFromFirstBackground(ordinal == ZKOrdinal::Next);
    case ZKOrdinal::Id: {
        std::optional<uint32_t> id = integerInText(text);
        return id ? findBackgroundById(*id) : nullptr;
    }
    case ZKOrdinal::Expression:
        return text ? findBackgroundByName(ZKNameFromString(text)) : nullptr;
    case ZKOrdinal::Last:
    case ZKOrdinal::Middle:
    case ZKOrdinal::Any: {
        uint32_t count = m_currentCard->countControls(ZKObjectType::Group);
        std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, count);
        return index ? findGroupByNumber(*index + 1) : nullptr;
    }
    default: {
        // No real count is needed here: UINT32_MAX keeps the ordinal from being out of range, and
        // findGroupByNumber gives null if there are too few groups.
        std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, UINT32_MAX);
        return index ? findGroupByNumber(*index + 1) : nullptr;
    }
    }
}

// The first to tenth, last, middle and any background are the card's backgrounds in layer order.
ZKGroup* ZKStack::resolveBackground(ZKOrdinal ordinal, ZKStringRef text)
{
    ensureCard();
    switch (ordinal) {
    case ZKOrdinal::This:
    case ZKOrdinal::Next:
    case ZKOrdinal::Previous:
    case ZKOrdinal::Id:
    case ZKOrdinal::Expression:
        return resolveGroup(ordinal, text);
    default:
        // Positions are looked up on the current card alone, whereas the ordinals above go through
        // the stack's groups in resolveGroup.
        return ZKAsGroup(m_currentCard->getControlByOrdinal(ordinal, ZKObjectType::Group, ZKObjectType::Background));
    }
}

ZKGroup* ZKStack::findBackgroundById(uint32_t id)
{
    for (ZKControl* control : permanentControls()) {
        // The alternative id is accepted here too, unlike in findObjectById, which asks for IdOnly
        // when it tests a control directly.
        if (ZKControl* found = control->findById(ZKObjectType::Group, id, ZKIdMatch::AlsoAltId))
            return static_cast<ZKGroup*>(found);
    }
    return nullptr;
}

ZKGroup* ZKStack::findBackgroundByName(ZKNameRef name)
{
    // A name that reads as a number is settled by position alone. If there is no such group, the
    // names are not tried.
    if (std::optional<uint16_t> number = numberInName(name))
        return *number == 0 ? nullptr : findGroupByNumber(*number);
    for (ZKControl* control : permanentControls()) {
        if (ZKControl* found = control->findByName(ZKObjectType::Group, name))
            return static_cast<ZKGroup*>(found);
    }
    return nullptr;
}

// Clips

ZKObject* ZKStack::resolveClip(ZKObjectType type, ZKOrdinal ordinal, ZKStringRef text)
{
    const ZKObjectList<ZKObject>& list = clips(type);
    switch (ordinal) {
    case ZKOrdinal::Id: {
        std::optional<uint32_t> id = integerInText(text);
        return id ? findClipById(type, *id) : nullptr;
    }
    case ZKOrdinal::Expression:
        return text ? findClipByName(type, ZKNameFromString(text)) : nullptr;
    default: {
        // The index already counts from 0 and is used as it is. An ordinal that gives no index,
        // for instance one that does not fit the list, gives null.
        std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, static_cast<uint32_t>(list.size()));
        return index ? list.at(*index) : nullptr;
    }
    }
}

ZKObject* ZKStack::findClipById(ZKObjectType type, uint32_t id) const
{
    for (ZKObject* clip : clips(type)) {
        if (clip->id() == id)
            return clip;
    }
    return nullptr;
}

void ZKStack::addAudioClip(ZKAudioClip* clip)
{
    clip->setOwner(this);
    // The clip gets a new id from this stack in place of the one it had, so code that remembers
    // the old id won't find it here.
    clip->storeId(allocateId());
    m_audioClips.append(clip);
}

void ZKStack::addVideoClip(ZKVideoClip* clip)
{
    clip->setOwner(this);
    clip->storeId(allocateId());
    m_videoClips.append(clip);
}

void ZKStack::removeAudioClip(ZKAudioClip* clip)
{
    m_audioClips.remove(clip);
}

void ZKStack::removeVideoClip(ZKVideoClip* clip)
{
    m_videoClips.remove(clip);
}

ZKObject* ZKStack::findClipByName(ZKObjectType type, ZKNameRef name) const
{
    return findClipIn(clips(type), name, type);
}

// Controls

void ZKStack::addControl(ZKControl* control)
{
    m_controls.append(control);
}

void ZKStack::removeControl(ZKControl* control)
{
    // The saved controls are tried only when the control wasn't among the current ones. If it was
    // in neither list, nothing has changed and no change is noted.
    if (m_controls.remove(control) || m_savedControls.remove(control))
        noteControlsChanged();
}

void ZKStack::noteControlsChanged()
{
    ZKStackLayersChanged();
    // The counter is shared by all stacks, so two stacks don't get the same epoch. If one stack
    // goes from 4 to 5, the next change in another stack gives it 6.
    static uint64_t lastEpoch = 0;
    m_controlEpoch = ++lastEpoch;
}

ZKControl* ZKStack::findObjectById(ZKObjectType type, uint32_t id, ZKGroupDepth depth)
{
    // The cache goes by id alone, so a hit counts only if it has the wanted type and is a control,
    // which the cast needs. Otherwise the lists are searched.
    if (ZKObject* cached = lookupCachedObject(id); cached && cachedTypeMatches(*cached, type) && cached->isControl())
        return static_cast<ZKControl*>(cached);
    // While a group is being edited, the stack's other controls are in m_savedControls, so that
    // list is searched as well. Otherwise its place is null and is skipped.
    for (const ZKObjectList<ZKControl>* list : {&m_controls, m_editedGroup ? &m_savedControls : nullptr}) {
        if (!list)
            continue;
        for (ZKControl* control : *list) {
            ZKGroup* group = depth == ZKGroupDepth::Nested ? ZKAsGroup(control) : nullptr;
            ZKControl* found =
                group ? group->findByIdDescending(type, id) : control->findById(type, id, ZKIdMatch::IdOnly);
            if (found) {
                // Only a successful search fills the cache, so looking for an id that doesn't
                // exist walks the lists every time.
                cacheObjectId(found);
                return found;
            }
        }
    }
    return nullptr;
}

ZKControl* ZKStack::findControlInList(ZKObjectType type, ZKNameRef name) const
{
    for (ZKControl* control : m_controls) {
        if (ZKControl* found = control->findByName(type, name))
            return found;
    }
    return nullptr;
}

ZKObject* ZKStack::findOwnObjectById(ZKObjectType type, uint32_t id)
{
    // Clips are kept in lists of their own, which findObjectById does not search.
    if (isClipType(type))
        return findClipById(type, id);
    return findObjectById(type, id);
}

ZKObject* ZKStack::findOwnObjectByName(ZKObjectType type, ZKNameRef name)
{
    if (isClipType(type))
        return findClipByName(type, name);
    for (ZKControl* control : m_controls) {
        if (ZKControl* found = control->findByName(type, name))
            return found;
    }
    return nullptr;
}

ZKObject* ZKStack::findObjectOfTypeById(ZKObjectType type, uint32_t id)
{
    // The search starts at the main stack even when called on a substack, so the order is the same
    // for every stack in the family.
    ZKStack* main = mainStack();
    if (ZKObject* found = main->findOwnObjectById(type, id))
        return found;
    for (ZKStack* substack : main->m_substacks) {
        if (ZKObject* found = substack->findOwnObjectById(type, id))
            return found;
    }
    return nullptr;
}

ZKObject* ZKStack::findObjectOfTypeByName(ZKObjectType type, ZKNameRef name)
{
    ZKStack* main = mainStack();
    if (ZKObject* found = main->findOwnObjectByName(type, name))
        return found;
    for (ZKStack* substack : main->m_substacks) {
        if (ZKObject* found = substack->findOwnObjectByName(type, name))
            return found;
    }
    return nullptr;
}

// The search widens in steps: this stack, then its main stack and substacks, then whatever the
// dispatcher knows. When several stacks use the same id, the nearest object is therefore found. An
// id of 0 matches nothing.
ZKObject* ZKStack::getObjectById(ZKObjectType type, uint32_t id)
{
    if (id == 0)
        return nullptr;
    if (ZKObject* found = findOwnObjectById(type, id))
        return found;
    if (ZKObject* found = findObjectOfTypeById(type, id))
        return found;
    return gZKDispatch ? gZKDispatch->findObjectInStacks(type, id) : nullptr;
}

ZKObject* ZKStack::findChildById(ZKObjectType type, ZKNameRef name)
{
    int32_t number;
    // A name that reads as a positive number is first tried as an id, so "1005" finds the object
    // with id 1005 before one named "1005". If no such id exists, the search goes on by name.
    if (ZKStringToInteger(ZKNameGetString(name), number) && number > 0) {
        if (ZKObject* found = getObjectById(type, static_cast<uint32_t>(number)))
            return found;
    }
    if (ZKObject* found = findOwnObjectByName(type, name))
        return found;
    if (ZKObject* found = findObjectOfTypeByName(type, name))
        return found;
    return gZKDispatch ? gZKDispatch->findObjectByName(type, name) : nullptr;
}

// Stacks

bool ZKStack::matchesName(ZKNameRef name) const
{
    if (ZKObjectNameMatches(this->name(), ZKObjectType::Stack, name))
        return true;
    // A stack also answers to its file name. The test for an empty one keeps a stack without a
    // file from being matched by it.
    return !ZKStringIsEmpty(m_fileName) && ZKObjectNameMatches(ZKNameFromString(m_fileName), ZKObjectType::Stack, name);
}

ZKStack* ZKStack::findSubstackByName(ZKNameRef name)
{
    // The stack's own name goes first, so a stack named "2" finds itself before the name is read
    // as a position.
    if (matchesName(name))
        return this;
    std::optional<uint16_t> number = numberInName(name);
    ZKStack* main = number && m_isSubstack ? this : mainStack();
    if (number)
        return *number == 0 ? nullptr : main->m_substacks.at(*number - 1);
    for (ZKStack* substack : main->m_substacks) {
        if (ZKObjectNameMatches(substack->name(), ZKObjectType::Stack, name))
            return substack;
    }
    return nullptr;
}

ZKStack* ZKStack::findSubstackByAltId(uint32_t altId)
{
    // Zero stands for no alternative id. Without this test it would match a stack that has none
    // set.
    if (altId == 0)
        return nullptr;
    if (m_altId == altId)
        return this;
    for (ZKStack* substack : mainStack()->m_substacks) {
        if (substack->altId() == altId)
            return substack;
    }
    return nullptr;
}

ZKStack* ZKStack::findStack(ZKNameRef name)
{
    // The stack's own family goes before the others, so a substack wins over an unrelated stack of
    // the same name.
    if (ZKStack* found = findSubstackByName(name))
        return found;
    return gZKDispatch ? gZKDispatch->findStackByName(name) : nullptr;
}

ZKStack* ZKStack::findStackByNameString(ZKStringRef name)
{
    return findStack(ZKNameFromString(name));
}

ZKStack* ZKStack::findStackByAltId(uint32_t altId)
{
    if (ZKStack* found = findSubstackByAltId(altId))
        return found;
    return gZKDispatch ? gZKDispatch->findStackById(altId) : nullptr;
}

ZKStack* ZKStack::findStackOfWindow(const ZKPlatformWindow* window)
{
    // A null window has to be refused, or it would match a stack whose m_window is null.
    if (!window)
        return nullptr;
    if (m_window == window)
        return this;
    for (ZKStack* substack : m_substacks) {
        if (substack->m_window == window)
            return substack;
    }
    return nullptr;
}

ZKStack* ZKStack::findSubstackInFile(ZKNameRef name)
{
    ZKRef<ZKStringRef> path = getStackFilePath(ZKNameGetString(name));
    if (ZKStringIsEmpty(path) || !gZKDispatch)
        return nullptr;
    ZKSetBusyCursor(this, ZKCursorRefresh::IfChanged);
    ZKStack* loaded = nullptr;
    // A normal status alone isn't enough, because the pointer is used below and must not be null.
    bool isLoaded = gZKDispatch->findAndLoadStack(path, loaded) == ZKIOStatus::Normal && loaded;
    // The busy cursor is cleared before the result is tested, so that a failed load doesn't leave
    // it showing.
    ZKClearBusyCursor(this, ZKCursorRefresh::IfChanged);
    if (!isLoaded)
        return nullptr;
    ZKStack* substack = loaded->findSubstackByName(name);
    // When the file's stack has no substack of that name, the loaded stack itself is the answer.
    return substack ? substack : loaded;
}

// The cache

void ZKStack::cacheObjectId(ZKObject* object)
{
    // The cache is made when the first object is put into it. Until then lookups give null and
    // removals do nothing.
    if (!m_idCache)
        m_idCache = std::make_unique<ZKObjectIdCache>(*this);
    m_idCache->insert(object);
}

void ZKStack::uncacheObjectId(const ZKObject* object)
{
    if (m_idCache && object)
        m_idCache->remove(object);
}

ZKObject* ZKStack::lookupCachedObject(uint32_t id) const
{
    return m_idCache ? m_idCache->find(id) : nullptr;
}
