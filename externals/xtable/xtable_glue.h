// The small common part of an old-style external: the getXtable export, and access to the variables of the handler
// that called it.
//
//     void reverse(char** arguments, int count, char** result, int* pass, int* error);
//     constexpr ZKXtableEntry kTable[] = {{"myReverse", "F", nullptr, reverse, nullptr}, {"", "", nullptr, nullptr,
//                                          nullptr}};
//     VX_XTABLE("myExternal", kTable)
//
// A handler answers its result in a string allocated with malloc, or null; it sets *error when the result is an error
// message, and *pass to pass the message on. Results are freed by the engine with free().
#pragma once

#include "externals/interface/xtable.h"

// Reads the variable that the name designates in the calling handler, or the element of a non-empty key, as bytes.
// Status 0 when the variable was found.
void GetVariableEx(const char* name, const char* key, ZKExternalString* value, int* status);
// Sets it, or its element, to the bytes.
void SetVariableEx(const char* name, const char* key, const ZKExternalString* value, int* status);

// The engine's table of callbacks, for those that have no wrapper here; null before getXtable.
const ZKXtableCallback* VXXtableCallbacks();
// Frees a string that a callback answered, but for the conversions of kZKXtableNativeToUTF8 and kZKXtableUTF8ToNative,
// whose texts the engine frees itself when the handler returns.
void VXXtableFreeEngineString(char* text);

// Keeps the engine's tables, and answers the external's.
void VXXtableExchange(const ZKXtableCallback* callbacks, ZKXtableFree engineFree, const char* name,
                      const ZKXtableEntry* table, const char** externalName, const ZKXtableEntry** externalTable,
                      ZKXtableFree* externalFree);

#define VX_XTABLE(name, table)                                                                                         \
    extern "C" __attribute__((visibility("default"))) void getXtable(                                                  \
        const ZKXtableCallback* callbacks, ZKXtableFree engineFree, const char** externalName,                         \
        const ZKXtableEntry** externalTable, ZKXtableFree* externalFree)                                               \
    {                                                                                                                  \
        VXXtableExchange(callbacks, engineFree, name, table, externalName, externalTable, externalFree);               \
    }
