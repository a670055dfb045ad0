// Behaviours.
#include "object/parent_script.h"

#include "foundation/name.h"
#include "lang/handler_list.h"
#include "lang/variable.h"
#include "object/message_state.h"
#include "stack/stack.h"

#include <algorithm>
#include <map>
#include <unordered_map>

using Variables = std::vector<std::unique_ptr<ZKVariable>>;

// All entries, by their reference and by the object they are bound to. After its id or its stack's name has changed, an
// object can have more than one.
class ZKParentScriptRegistry {
public:
    // The same id and stack name lead to the same entry, whatever the case of the name. A new
    // entry is bound to no object yet, and it is removed again when its last use is destroyed.
    ZKParentScript& findOrCreate(uint32_t objectId, ZKNameRef stackName)
    {
        auto& entry = m_entries[keyOf(objectId, stackName)];
        if (!entry)
            entry = std::make_unique<ZKParentScript>(objectId, stackName);
        return *entry;
    }

    void remove(ZKParentScript& entry)
    {
        // m_bound holds a plain pointer to the entry, so that must go before the erase destroys
        // the entry.
        unbind(entry);
        m_entries.erase(keyOf(entry.m_objectId, entry.m_stackName));
    }

    void bind(ZKParentScript& entry, ZKObject& object)
    {
        unbind(entry);
        // The variables were made for the script of the previous object, and their indices mean
        // nothing in another one.
        clearVariables(entry);
        entry.m_object = &object;
        m_bound.emplace(&object, &entry);
        object.setUsedAsBehavior(true);
    }

    void unbind(ZKParentScript& entry)
    {
        ZKMessagePathChanged();
        ZKObject* object = std::exchange(entry.m_object, nullptr);
        if (!object)
            return;
        auto [first, last] = m_bound.equal_range(object);
        m_bound.erase(std::find_if(first, last, [&](const auto& pair) { return pair.second == &entry; }));
        // The object stays marked as a behaviour while another entry is still bound to it.
        object->setUsedAsBehavior(m_bound.contains(object));
    }

    std::vector<ZKParentScript*> entriesOf(const ZKObject& object) const
    {
        std::vector<ZKParentScript*> entries;
        for (auto [pair, last] = m_bound.equal_range(&object); pair != last; ++pair)
            entries.push_back(pair->second);
        return entries;
    }

    std::vector<ZKObject*> behaviorsIn(const ZKStack& stack) const
    {
        std::vector<ZKObject*> behaviors;
        // An object bound through two entries is listed twice. ZKParentScriptForgetStack can take
        // that, since its second round finds no entries left.
        for (auto [object, entry] : m_bound) {
            ZKStack* home = object->getStack();
            if (home == &stack || (home && home->mainStack() == &stack))
                behaviors.push_back(entry->m_object);
        }
        return behaviors;
    }

    void clearVariables(ZKParentScript& entry)
    {
        for (ZKParentScriptUse* use : entry.m_uses)
            retire(std::exchange(use->m_variables, {}));
    }

    // The variables that the new script adds are left null, to be made when they are first used.
    void remapVariables(ZKParentScript& entry, std::span<const uint32_t> map)
    {
        // With old variables a, b, c and a map of 1, dropped, 0, the use ends up with c, a, while
        // b stays in `old` and is retired.
        for (ZKParentScriptUse* use : entry.m_uses) {
            Variables old = std::exchange(use->m_variables, {});
            for (size_t i = 0; i < std::min(old.size(), map.size()); ++i) {
                // This must come before the + 1 below, which would wrap UINT32_MAX round to 0.
                if (map[i] == kZKVariableDropped)
                    continue;
                use->m_variables.resize(std::max<size_t>(use->m_variables.size(), map[i] + 1));
                use->m_variables[map[i]] = std::move(old[i]);
            }
            retire(std::move(old));
        }
    }

    void beginRun() { ++m_runs; }

    void endRun()
    {
        // Runs nest, so only the end of the outermost one frees what was retired.
        if (--m_runs != 0)
            return;
        m_retiredVariables.clear();
        m_retiredUses.clear();
    }

    void retire(std::unique_ptr<ZKParentScriptUse> use)
    {
        if (m_runs != 0)
            m_retiredUses.push_back(std::move(use));
    }

    void retire(Variables variables)
    {
        if (m_runs != 0 && !variables.empty())
            m_retiredVariables.push_back(std::move(variables));
    }

    void unbindAll()
    {
        // unbind erases from m_bound, so each round starts again at begin() instead of stepping an
        // iterator that is no longer valid.
        while (!m_bound.empty())
            unbind(*m_bound.begin()->second);
    }

private:
    using Key = std::pair<uint32_t, uintptr_t>;

    static Key keyOf(uint32_t objectId, ZKNameRef stackName)
    {
        return {objectId, ZKNameGetCaselessSearchKey(stackName)};
    }

    std::map<Key, std::unique_ptr<ZKParentScript>> m_entries;
    std::unordered_multimap<const ZKObject*, ZKParentScript*> m_bound;
    uint32_t m_runs = 0;
    std::vector<std::unique_ptr<ZKParentScriptUse>> m_retiredUses;
    std::vector<Variables> m_retiredVariables;
};

namespace {

ZK_GLOBAL ZKParentScriptRegistry gRegistry;

// Follows one link of a behaviour chain, from an entry to its bound object and on to the entry
// that this object names as its own behaviour. Null ends the chain: the reference is unresolved,
// or the object has no behaviour.
ZKParentScript* nextEntry(const ZKParentScript& entry)
{
    ZKParentScriptUse* use = entry.getObject() ? entry.getObject()->getParentScriptUse() : nullptr;
    return use ? use->getParentScript() : nullptr;
}

} // namespace

ZKParentScript::ZKParentScript(uint32_t objectId, ZKNameRef stackName)
    : m_objectId(objectId), m_stackName(ZKRetain(stackName))
{}

void ZKParentScript::setObject(ZKObject& object)
{
    if (m_object == &object)
        return;
    gRegistry.bind(*this, object);
    m_isBlocked = false;
    if (ZKStack* stack = object.getStack()) {
        stack->changeStackState(ZKStackExtraState::HoldsBehaviors, true);
        stack->mainStack()->changeStackState(ZKStackExtraState::HoldsBehaviors, true);
    }
}

void ZKParentScript::block()
{
    gRegistry.unbind(*this);
    m_isBlocked = true;
}

void ZKParentScript::reinheritAll()
{
    // inherit releases the links that it replaces, and the copied list can still name one of them.
    // The run keeps them in memory until the loop is over.
    ZKScopedBehaviorRun keepUses;
    for (ZKParentScriptUse* use : std::vector(m_uses))
        use->inherit();
}

ZKParentScriptUse::ZKParentScriptUse(ZKParentScript& entry) : m_entry(entry), m_indexInEntry(entry.m_uses.size())
{
    entry.m_uses.push_back(this);
}

ZKParentScriptUse::~ZKParentScriptUse()
{
    // The last use moves into the freed place, so that no search is needed. With uses 0, 1 and 2,
    // destroying 0 puts 2 into place 0 and shortens the list to two.
    std::vector<ZKParentScriptUse*>& uses = m_entry.m_uses;
    uses.back()->m_indexInEntry = m_indexInEntry;
    uses[m_indexInEntry] = uses.back();
    uses.pop_back();
    // The entry, and `uses` with it, is gone after this call.
    if (uses.empty())
        gRegistry.remove(m_entry);
}

void ZKParentScriptUse::release(std::unique_ptr<ZKParentScriptUse> use)
{
    if (!use)
        return;
    ZKMessagePathChanged();
    gRegistry.retire(std::move(use));
}

ZKVariable* ZKParentScriptUse::getVariable(uint32_t index)
{
    // Asking an empty list for index 3 makes four places, of which only the last gets a variable
    // now.
    if (index >= m_variables.size())
        m_variables.resize(index + 1);
    std::unique_ptr<ZKVariable>& variable = m_variables[index];
    if (!variable) {
        // A handler that has deleted its behaviour's stack runs on without the declarations.
        ZKHandlerList* script = behavior() ? behavior()->handlerList() : nullptr;
        bool isDeclared = script && index < script->getLocalCount();
        variable = isDeclared ? script->instantiateLocal(index) : ZKVariable::createUnnamed();
    }
    return variable.get();
}

std::unique_ptr<ZKParentScriptUse> ZKParentScriptUse::clone() const
{
    auto copy = std::make_unique<ZKParentScriptUse>(m_entry);
    if (m_inherited)
        copy->m_inherited = m_inherited->clone();
    return copy;
}

void ZKParentScriptUse::inherit()
{
    // Entries are shared, so binding one can close a loop elsewhere. A chain ends where it would repeat itself.
    std::vector<ZKParentScript*> entries{&m_entry};
    for (auto* entry = nextEntry(m_entry); entry; entry = nextEntry(*entry)) {
        // If A leads to B, B to C and C back to B, the chain is A, B, C.
        if (std::count(entries.begin(), entries.end(), entry) != 0)
            break;
        entries.push_back(entry);
    }

    // Links that stay the same keep their variables.
    ZKParentScriptUse* last = this;
    for (ZKParentScript* entry : std::span(entries).subspan(1)) {
        // A released link takes everything below it along, so all links are new from the first
        // difference on. Turning A, B, C into A, D, C replaces the use of C too, and its variables
        // are lost.
        if (!last->m_inherited || &last->m_inherited->m_entry != entry)
            release(std::exchange(last->m_inherited, std::make_unique<ZKParentScriptUse>(*entry)));
        last = last->m_inherited.get();
    }
    release(std::move(last->m_inherited));
    ZKMessagePathChanged();
}

ZKScopedBehaviorRun::ZKScopedBehaviorRun()
{
    gRegistry.beginRun();
}

ZKScopedBehaviorRun::~ZKScopedBehaviorRun()
{
    gRegistry.endRun();
}

std::unique_ptr<ZKParentScriptUse> ZKParentScriptUseCreate(uint32_t objectId, ZKNameRef stackName)
{
    return std::make_unique<ZKParentScriptUse>(gRegistry.findOrCreate(objectId, stackName));
}

void ZKParentScriptReinheritUsers(const ZKObject& behavior)
{
    // Rebuilding the chains of one entry could destroy the last use of another in the list, and
    // that entry with it. The run puts this off until the loop is done.
    ZKScopedBehaviorRun keepEntries;
    for (ZKParentScript* entry : gRegistry.entriesOf(behavior))
        entry->reinheritAll();
}

void ZKParentScriptRemapVariables(ZKObject& behavior, std::span<const uint32_t> map)
{
    for (ZKParentScript* entry : gRegistry.entriesOf(behavior))
        gRegistry.remapVariables(*entry, map);
}

void ZKParentScriptClearVariables(ZKObject& behavior)
{
    for (ZKParentScript* entry : gRegistry.entriesOf(behavior))
        gRegistry.clearVariables(*entry);
}

void ZKParentScriptForgetObject(ZKObject& behavior)
{
    for (ZKParentScript* entry : gRegistry.entriesOf(behavior)) {
        gRegistry.unbind(*entry);
        // A handler that is still running in the behaviour may yet read its script locals. They
        // then stay with the uses, and bind drops them if the entry gets another object.
        if (!behavior.isRunningHandler())
            gRegistry.clearVariables(*entry);
    }
}

void ZKParentScriptForgetStack(ZKStack& stack)
{
    for (ZKObject* behavior : gRegistry.behaviorsIn(stack))
        ZKParentScriptForgetObject(*behavior);
}

void ZKParentScriptFinalize()
{
    gRegistry.unbindAll();
}
