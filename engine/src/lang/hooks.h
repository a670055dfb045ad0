// Lets parts that are built into the engine add commands and functions that the parser does not know.
#pragma once

#include "foundation/base.h"
#include "lang/exec_status.h"

#include <cstdint>

class ZKParameter;

struct ZKHandlerHooks {
    // Whether the table implements a handler of that name.
    bool (*resolve)(ZKNameRef name);

    // Answers whether the table took the call, and writes the status when it did.
    bool (*call)(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status);
};

// Requests that a built-in part may claim by answering true. The last entry may be null.
struct ZKQueryHooks {
    bool (*first)(void*, uint64_t);
    bool (*second)(void*, uint64_t);
    bool (*third)(void*, uint64_t);
    bool (*fourth)(uint32_t, uint64_t);
    bool (*fifth)(uint32_t, uint64_t, uint64_t, uint32_t);
};

// A table is not copied. The newest is asked first, and unregistering removes the newest registration of the table.
void ZKHookRegister(const ZKHandlerHooks& table);
void ZKHookRegister(const ZKQueryHooks& table);
void ZKHookUnregister(const ZKHandlerHooks& table);
void ZKHookUnregister(const ZKQueryHooks& table);
void ZKHookUnregisterAll();

// Each asks the tables until one answers true.
bool ZKHookResolveExternalHandler(ZKNameRef name);
bool ZKHookCallExternalHandler(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status);
bool ZKHookQueryFirst(void* pointer, uint64_t value);
bool ZKHookQuerySecond(void* pointer, uint64_t value);
bool ZKHookQueryThird(void* pointer, uint64_t value);
bool ZKHookQueryFourth(uint32_t code, uint64_t value);
bool ZKHookQueryFifth(uint32_t code, uint64_t first, uint64_t second, uint32_t flags);
