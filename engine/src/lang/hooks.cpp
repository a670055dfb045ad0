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

void ZKHookRegister(const ZKQueryHooks& table)
{
    add(table);
}

void ZKHookUnregister(const ZKHandlerHooks& table)
{
    remove(table);
}

void ZKHookUnregister(const ZKQueryHooks& table)
{
    remove(table);
}

void ZKHookUnregisterAll()
{
    registered<ZKHandlerHooks>.clear();
    registered<ZKQueryHooks>.clear();
}

bool ZKHookResolveExternalHandler(ZKNameRef name)
{
    return ZKHookForEach(&ZKHandlerHooks::resolve, name);
}

bool ZKHookCallExternalHandler(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status)
{
    return ZKHookForEach(&ZKHandlerHooks::call, name, parameters, status);
}

bool ZKHookQueryFirst(void* pointer, uint64_t value)
{
    return ZKHookForEach(&ZKQueryHooks::first, pointer, value);
}

bool ZKHookQuerySecond(void* pointer, uint64_t value)
{
    return ZKHookForEach(&ZKQueryHooks::second, pointer, value);
}

bool ZKHookQueryThird(void* pointer, uint64_t value)
{
    return ZKHookForEach(&ZKQueryHooks::third, pointer, value);
}

bool ZKHookQueryFourth(uint32_t code, uint64_t value)
{
    return ZKHookForEach(&ZKQueryHooks::fourth, code, value);
}

bool ZKHookQueryFifth(uint32_t code, uint64_t first, uint64_t second, uint32_t flags)
{
    return ZKHookForEach(&ZKQueryHooks::fifth, code, first, second, flags);
}
