// Lets parts that are built into the engine add commands and functions that the parser does not know.
#include "lang/hooks.h"

#include <algorithm>
#include <vector>

namespace {

// Newest first.
template <typename Table>
std::vector<const Table*> registered;

template <typename Table>
void add(const Table& table)
{
    registered<Table>.insert(registered<Table>.begin(), &table);
}

template <typename Table>
void remove(const Table& table)
{
    auto found = std::find(registered<Table>.begin(), registered<Table>.end(), &table);
    if (found != registered<Table>.end())
        registered<Table>.erase(found);
}

// By index, because a hook may register another.
template <typename Table, typename Entry, typename... Arguments>
bool ZKHookForEach(Entry Table::*entry, Arguments&... arguments)
{
    for (size_t i = 0; i < registered<Table>.size(); ++i) {
        Entry ask = registered<Table>[i]->*entry;
        if (ask && ask(arguments...))
            return true;
    }
    return false;
}

} // namespace

void ZKHookRegister(const ZKHandlerHooks& table)
{
    add(table);
}

void ZKHookUnregister(const ZKHandlerHooks& table)
{
    remove(table);
}

void ZKHookUnregisterAll()
{
    registered<ZKHandlerHooks>.clear();
}

bool ZKHookResolveExternalHandler(ZKNameRef name)
{
    return ZKHookForEach(&ZKHandlerHooks::resolve, name);
}

bool ZKHookCallExternalHandler(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status)
{
    return ZKHookForEach(&ZKHandlerHooks::call, name, parameters, status);
}
