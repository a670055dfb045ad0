// The small common part of an old-style external: the getXtable export, and access to the variables of the handler that
// called it.
#include "externals/xtable/xtable_glue.h"

#include <cstdlib>

namespace {

const ZKXtableCallback* gCallbacks = nullptr;
ZKXtableFree gEngineFree = nullptr;

// Runs one engine callback by its slot; VXXtableExchange must have set gCallbacks first. The
// outcome reaches the caller through value and status, so the returned string is only released,
// with the engine's own free function because the engine allocated it.
void call(int slot, const char* name, const char* key, void* value, int* status)
{
    char* answer = gCallbacks[slot](name, key, value, status);
    if (answer && gEngineFree)
        gEngineFree(answer);
}

} // namespace

void VXXtableExchange(const ZKXtableCallback* callbacks, ZKXtableFree engineFree, const char* name,
                      const ZKXtableEntry* table, const char** externalName, const ZKXtableEntry** externalTable,
                      ZKXtableFree* externalFree)
{
    gCallbacks = callbacks;
    gEngineFree = engineFree;
    *externalName = name;
    *externalTable = table;
    *externalFree = free;
}

const ZKXtableCallback* VXXtableCallbacks()
{
    return gCallbacks;
}

// Null text is ignored, and so is a call made before the engine's free function is known.
void VXXtableFreeEngineString(char* text)
{
    if (text && gEngineFree)
        gEngineFree(text);
}

void GetVariableEx(const char* name, const char* key, ZKExternalString* value, int* status)
{
    call(kZKXtableGetVariableEx, name, key, value, status);
}

void SetVariableEx(const char* name, const char* key, const ZKExternalString* value, int* status)
{
    // Every slot is called with the same untyped, non-const value pointer, so the const has to be
    // cast away.
    call(kZKXtableSetVariableEx, name, key, const_cast<ZKExternalString*>(value), status);
}
