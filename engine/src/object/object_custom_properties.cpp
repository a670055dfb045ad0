// Custom properties as scripts see them: single values, and the keys and arrays of whole sets.
#include "foundation/array.h"
#include "foundation/name.h"
#include "lang/execution_context.h"
#include "object/custom_property_set.h"
#include "object/message_state.h"
#include "object/object.h"
#include "support/line_list.h"
#include "support/text_bridge.h"
#include "support/value_queries.h"

#include <algorithm>

namespace {

using Sets = std::vector<std::unique_ptr<ZKCustomPropertySet>>;

// Names match without regard to case. The sets are taken by auto& so that const and mutable lists
// both work.
auto findByName(auto& sets, ZKNameRef name)
{
    return std::find_if(sets.begin(), sets.end(),
                        [&](const auto& set) { return ZKNameIsEqualToCaseless(set->name(), name); });
}

// The set of that name out of the list, or else a new one.
std::unique_ptr<ZKCustomPropertySet> takeOrCreate(Sets& sets, ZKNameRef name)
{
    auto found = findByName(sets, name);
    if (found == sets.end())
        return std::make_unique<ZKCustomPropertySet>(name);
    std::unique_ptr<ZKCustomPropertySet> set = std::move(*found);
    // The entry was emptied by the move and has to go at once, because findByName dereferences
    // each pointer in the list.
    sets.erase(found);
    return set;
}

} // namespace

ZKNameRef ZKObject::getCurrentCustomPropertySetName() const
{
    // The current set is simply the first in the list, so the order of m_propertySets carries
    // meaning and every insertion must respect it.
    return m_propertySets.empty() ? kZKEmptyName : m_propertySets.front()->name();
}

// A null name counts as empty. An empty name then means either the first set, whatever it is
// called, or the set whose name really is empty, as the caller chooses. The result is null if
// there is no match or no set at all.
ZKCustomPropertySet* ZKObject::findCustomPropertySet(ZKNameRef name, ZKEmptySetName empty) const
{
    if (!name)
        name = kZKEmptyName;
    const bool current = empty == ZKEmptySetName::MeansCurrent && ZKNameIsEmpty(name);
    auto found = current ? m_propertySets.begin() : findByName(m_propertySets, name);
    return found == m_propertySets.end() ? nullptr : found->get();
}

ZKCustomPropertySet& ZKObject::findOrCreateCustomPropertySet(ZKNameRef name, ZKEmptySetName empty)
{
    if (m_propertySets.empty())
        m_propertySets.push_back(std::make_unique<ZKCustomPropertySet>(kZKEmptyName));
    if (ZKCustomPropertySet* set = findCustomPropertySet(name, empty))
        return *set;
    // A new set goes in second place, so the current one stays current: A, B becomes A, C, B. The
    // insertion point exists because the list was given a set above if it had none. The reference
    // is to the set itself, not the list entry, so it survives later insertions.
    return **m_propertySets.insert(m_propertySets.begin() + 1,
                                   std::make_unique<ZKCustomPropertySet>(name ? name : kZKEmptyName));
}

bool ZKObject::getCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                 ZKProperListRef selector, ZKExecValue& value)
{
    if (selector)
        return false;

    // The message below can run a handler, so the object is pinned for as long as this method
    // still uses it.
    ZKObjectPin pin(this);
    ZKRef<ZKValueRef> answer;
    ZKExecStatus status = sendGetPropMessage(context, setName, key, answer.out());
    // A message that does not go on has settled the matter: its answer is the value, and the
    // stored one is not looked at.
    if (!ZKMessageGoesOn(status)) {
        value.set(std::move(answer));
        return status == ZKExecStatus::Normal;
    }

    // The set is looked up only after the message, since a handler may have changed the sets. A
    // missing set or key is no failure and reads as empty.
    ZKCustomPropertySet* set = findCustomPropertySet(setName, ZKEmptySetName::MeansCurrent);
    ZKValueRef stored = set ? set->fetchValue(context, key) : nullptr;
    value.set(stored ? stored : kZKEmptyString);
    return true;
}

bool ZKObject::setCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                 ZKProperListRef selector, ZKExecValue& value)
{
    // The value is copied out before the message goes, and the same copy is sent and then stored.
    ZKRef<ZKValueRef> boxed = value.copyValue();
    if (selector || !boxed)
        return false;

    ZKObjectPin pin(this);
    ZKExecStatus status = sendSetPropMessage(context, setName, key, boxed);
    if (!ZKMessageGoesOn(status))
        return status == ZKExecStatus::Normal;
    // Listeners are marked only when the value is to be stored here, not when the message ended
    // the matter.
    markForListeners();
    return findOrCreateCustomPropertySet(setName, ZKEmptySetName::MeansCurrent).storeValue(context, key, boxed);
}

void ZKObject::getCustomPropertySet(ZKExecutionContext&, ZKStringRef& name)
{
    name = ZKValueRetain(ZKNameGetString(getCurrentCustomPropertySetName()));
}

void ZKObject::setCustomPropertySet(ZKExecutionContext&, ZKStringRef name)
{
    // This gives an empty list its unnamed set first, so choosing A there leaves A followed by the
    // unnamed set. In a list of unnamed, A, B, choosing B moves it to the front: B, unnamed, A.
    findOrCreateCustomPropertySet(kZKEmptyName, ZKEmptySetName::MeansCurrent);
    std::unique_ptr<ZKCustomPropertySet> chosen = takeOrCreate(m_propertySets, ZKNameFromString(name));
    m_propertySets.insert(m_propertySets.begin(), std::move(chosen));
}

void ZKObject::getCustomPropertySets(ZKExecutionContext&, ZKStringRef& names)
{
    ZKLineList list;
    for (const auto& set : m_propertySets) {
        if (!ZKNameIsEmpty(set->name()))
            list.add(set->name());
    }
    names = list.text().release();
}

void ZKObject::setCustomPropertySets(ZKExecutionContext&, ZKStringRef names)
{
    // Sets are moved over from the old list one by one, with their values. Those not named again
    // are destroyed with it on return.
    Sets old = std::exchange(m_propertySets, {});
    // The unnamed set comes first and so becomes the current one, whichever was current before.
    m_propertySets.push_back(takeOrCreate(old, kZKEmptyName));
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(names, '\n')) {
        ZKRef<ZKNameRef> name = ZKNameFromString(line);
        // This skips repeated names and also empty lines, as the unnamed set is already in the
        // list. With sets A and B, the names "b", "C", "B" give unnamed, B, C: B keeps its values
        // and A is gone.
        if (!findCustomPropertySet(name, ZKEmptySetName::MeansDefault))
            m_propertySets.push_back(takeOrCreate(old, name));
    }
}

void ZKObject::getCustomKeys(ZKExecutionContext& context, ZKStringRef& keys)
{
    // The empty name stands for the current set here, not for the unnamed one.
    getCustomKeysOfSet(context, kZKEmptyName, keys);
}

void ZKObject::setCustomKeys(ZKExecutionContext& context, ZKStringRef keys)
{
    setCustomKeysOfSet(context, kZKEmptyName, keys);
}

void ZKObject::getCustomKeysOfSet(ZKExecutionContext&, ZKNameRef setName, ZKStringRef& keys)
{
    ZKCustomPropertySet* set = findCustomPropertySet(setName, ZKEmptySetName::MeansCurrent);
    // Both branches hand the caller a reference of its own, hence the retain on the shared empty
    // string.
    keys = set ? set->listKeys().release() : ZKValueRetain(kZKEmptyString);
}

void ZKObject::setCustomKeysOfSet(ZKExecutionContext& context, ZKNameRef setName, ZKStringRef keys)
{
    // Only a list with keys in it may create the set. An empty one clears an existing set, which
    // stays in the list, and does nothing if there is none.
    if (!ZKStringIsEmpty(keys))
        context.check(findOrCreateCustomPropertySet(setName, ZKEmptySetName::MeansCurrent).setKeys(keys));
    else if (ZKCustomPropertySet* set = findCustomPropertySet(setName, ZKEmptySetName::MeansCurrent))
        set->clear();
}

void ZKObject::getCustomProperties(ZKExecutionContext& context, ZKValueRef& values)
{
    getCustomPropertiesOfSet(context, kZKEmptyName, values);
}

void ZKObject::setCustomProperties(ZKExecutionContext& context, ZKValueRef values)
{
    setCustomPropertiesOfSet(context, kZKEmptyName, values);
}

void ZKObject::getCustomPropertiesOfSet(ZKExecutionContext&, ZKNameRef setName, ZKValueRef& values)
{
    ZKCustomPropertySet* set = findCustomPropertySet(setName, ZKEmptySetName::MeansCurrent);
    if (set)
        values = set->copyArray().release();
    else
        values = ZKValueRetain(kZKEmptyString);
}

void ZKObject::setCustomPropertiesOfSet(ZKExecutionContext& context, ZKNameRef setName, ZKValueRef values)
{
    // Any value that is not an array clears the set, a text with content included.
    if (ZKValueIsArray(values))
        context.check(findOrCreateCustomPropertySet(setName, ZKEmptySetName::MeansCurrent)
                          .setArray(ZKValueCast<ZKArrayRef>(values)));
    else if (ZKCustomPropertySet* set = findCustomPropertySet(setName, ZKEmptySetName::MeansCurrent))
        set->clear();
}
