// Lets parts that are built into the engine add commands and functions that the parser does not know.
#pragma once

#include "foundation/base.h"
#include "lang/exec_status.h"

class ZKParameter;

struct ZKHandlerHooks {
    // Whether the table implements a handler of that name.
    bool (*resolve)(ZKNameRef name);

    // Answers whether the table took the call, and writes the status when it did.
    bool (*call)(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status);
};

// A table is not copied. The newest is asked first, and unregistering removes the newest registration of the table.
void ZKHookRegister(const ZKHandlerHooks& table);
void ZKHookUnregister(const ZKHandlerHooks& table);
void ZKHookUnregisterAll();

// Each asks the tables until one answers true.
bool ZKHookResolveExternalHandler(ZKNameRef name);
bool ZKHookCallExternalHandler(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status);
