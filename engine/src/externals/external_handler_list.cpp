// The externals of one owner, a stack or the engine as a whole, and their handlers by name.
#include "externals/external_handler_list.h"

#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/line_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Loads externals from paths and routes commands and functions to them by name, without regard to
// case. Loading walks an external's handlers and adds an entry for a name not yet taken, which
// holds the external's place in m_externals and the handler's index inside that external. Entries
// stay sorted by caseless key, so a lookup is a binary search. Externals are not removed before
// the list is destroyed, which keeps the stored places valid.
uintptr_t keyOf(ZKNameRef name)
{
    return ZKNameGetCaselessSearchKey(name);
}

// The reasons are string literals, so an Unloaded can keep the bare pointer without owning it.
const char* reasonOf(ZKLoadedExternal::Failure failure)
{
    switch (failure) {
    case ZKLoadedExternal::Failure::NotLoaded:
        return "not found, or not a library";
    case ZKLoadedExternal::Failure::NotAnExternal:
        return "not an external";
    case ZKLoadedExternal::Failure::StartFailed:
        return "its start-up failed";
    }
    return "";
}

} // namespace

ZKExternalHandlerList::~ZKExternalHandlerList()
{
    for (ZKLoadedExternal* external : m_externals)
        ZKLoadedExternal::release(external);
}

std::unique_ptr<ZKExternalHandlerList> ZKExternalHandlerList::createWithPaths(ZKStringRef paths,
                                                                              std::vector<Unloaded>& unloaded)
{
    auto list = std::make_unique<ZKExternalHandlerList>();
    list->loadLines(paths, &unloaded);
    // Emptiness is judged by handlers, not by externals loaded. When null is returned, the local
    // list is destroyed and its destructor releases the externals.
    return list->isEmpty() ? nullptr : std::move(list);
}

void ZKExternalHandlerList::loadLines(ZKStringRef paths, std::vector<Unloaded>* unloaded)
{
    ZKRef<ZKProperListRef> lines;
    if (!ZKStringSplitByDelimiter(paths, kZKLineEndString, kZKStringOptionCompareExact, lines.out()))
        return;
    for (uint32_t i = 0; i < ZKProperListGetLength(lines); ++i) {
        const auto path = ZKValueCast<ZKStringRef>(ZKProperListFetchElementAtIndex(lines, i));
        ZKLoadedExternal::Failure failure;
        // The order of the tests matters: a blank line is skipped before any load, and the load is
        // tried whether or not failures are collected. The failure is read only after a load has
        // answered false.
        if (ZKStringIsEmpty(path) || load(path, &failure) || !unloaded)
            continue;
        unloaded->push_back({ZKRetain(path), reasonOf(failure)});
    }
}

ZKExecStatus ZKExternalHandlerList::handleMessage(ZKObject& owner, ZKHandlerKind kind, ZKNameRef name,
                                                  ZKParameter* parameters)
{
    if (kind != ZKHandlerKind::Message && kind != ZKHandlerKind::Function)
        return ZKExecStatus::NotHandled;
    const ZKExternalKind external =
        kind == ZKHandlerKind::Function ? ZKExternalKind::Function : ZKExternalKind::Command;
    // The fallback context is built on the owner each time, but used only when no script context
    // is current.
    ZKExecutionContext fallback(&owner);
    ZKExecutionContext& context = gZKScript.currentContext ? *gZKScript.currentContext : fallback;
    return handle(context, external, name, parameters);
}

// Answers the first position whose key is not below the wanted one. With keys 10, 20 and 30, a
// search for 20 gives 1 and found, and one for 25 gives 2 and not found, which is where it must be
// inserted.
size_t ZKExternalHandlerList::search(ZKNameRef name, bool& found) const
{
    const uintptr_t key = keyOf(name);
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& entry, uintptr_t wanted) { return keyOf(entry.name) < wanted; });
    found = at != m_entries.end() && keyOf(at->name) == key;
    return static_cast<size_t>(at - m_entries.begin());
}

// The pointer leads into m_entries, so it must not be kept across a load, which may insert
// entries.
const ZKExternalHandlerList::Entry* ZKExternalHandlerList::find(ZKNameRef name) const
{
    bool found = false;
    const size_t at = search(name, found);
    return found ? &m_entries[at] : nullptr;
}

// The visitor that load passes to listHandlers, with the list as its context. The kind is ignored:
// a command and a function of one name compete for the same entry.
bool ZKExternalHandlerList::addEntry(void* context, ZKExternalKind, const char* name, uint32_t index)
{
    auto& list = *static_cast<ZKExternalHandlerList*>(context);
    ZKRef<ZKNameRef> interned;
    if (!ZKNameCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(name), static_cast<uint32_t>(strlen(name)),
                                     interned.out()))
        return false;
    bool found = false;
    const size_t at = list.search(interned, found);
    if (!found) {
        // The external being walked is not yet in m_externals, so the present size is the place it
        // will get: with two loaded, its entries say 2.
        const auto external = static_cast<uint16_t>(list.m_externals.size());
        list.m_entries.insert(list.m_entries.begin() + static_cast<ptrdiff_t>(at),
                              Entry{std::move(interned), external, static_cast<uint16_t>(index)});
    }
    // A name already taken is passed over and still answers true, so that the walk goes on to the
    // next handler.
    return true;
}

bool ZKExternalHandlerList::load(ZKStringRef path, ZKLoadedExternal::Failure* failure)
{
    ZKLoadedExternal* external = ZKLoadedExternal::load(path, failure);
    if (!external)
        return false;
    // A visitor that fails stops the walk, which is no failure of the load.
    external->listHandlers(addEntry, this);
    // This must follow the walk, as addEntry takes the size before the push for the external's
    // place. An external without handlers is kept too.
    m_externals.push_back(external);
    return true;
}

ZKExecStatus ZKExternalHandlerList::handle(ZKExecutionContext& context, ZKExternalKind kind, ZKNameRef name,
                                           ZKParameter* parameters)
{
    const Entry* entry = find(name);
    if (!entry)
        return ZKExecStatus::NotHandled;
    // The entry was found by name alone; the kind is handed on for the external to deal with.
    return m_externals[entry->external]->handle(context, kind, entry->handler, parameters);
}

bool ZKExternalHandlerList::hasHandler(ZKNameRef name, ZKExternalKind kind) const
{
    const Entry* entry = find(name);
    return entry && m_externals[entry->external]->getHandlerType(entry->handler) == kind;
}

bool ZKExternalHandlerList::listExternals(ZKStringRef& result) const
{
    ZKLineList lines;
    for (const ZKLoadedExternal* external : m_externals)
        lines.addNative(external->getName());
    return lines.finish(result);
}

bool ZKExternalHandlerList::listHandlers(ZKExternalKind kind, ZKStringRef& result) const
{
    ZKLineList lines;
    // The lines follow the order of m_entries, that of the caseless keys, and not the order of
    // loading.
    for (const Entry& entry : m_entries) {
        if (m_externals[entry.external]->getHandlerType(entry.handler) == kind)
            lines.add(ZKNameGetString(entry.name));
    }
    return lines.finish(result);
}
