// The old-style external interface: a library that exports getXtable gets the engine's table of callbacks and answers
// its own table of handlers, which take and answer C strings.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Text or bytes with an explicit length.
typedef struct ZKExternalString {
    const char* buffer;
    int32_t length;
} ZKExternalString;

// The values and keys of an array; keys may be null.
typedef struct ZKExternalArray {
    int32_t count;
    ZKExternalString* values;
    char** keys;
} ZKExternalArray;

typedef struct ZKExternalRect {
    int32_t x, y, width, height;
} ZKExternalRect;

// (arguments, count, out result, out pass, out error). The result is allocated by the external, which the engine
// frees with the external's free function.
typedef void (*ZKXtableHandler)(char** arguments, int count, char** result, int* pass, int* error);

// One five-word entry of an external's table. The table ends with an entry whose name is null or empty. A type whose
// first letter is "C" is a command and "F" a function; in lower case the handler takes and answers UTF-8.
typedef struct ZKXtableEntry {
    const char* name;
    const char* type;
    void* reserved1;
    ZKXtableHandler handler;
    void* reserved2;
} ZKXtableEntry;

// Every callback takes three argument words and an out status (0 success, 1 failure) and answers a C string or null.
typedef char* (*ZKXtableCallback)(const void* first, const void* second, void* third, int* status);
// The security queries answer true when the access is allowed.
typedef bool (*ZKXtableSecurityCallback)(const char* what);
typedef void (*ZKXtableFree)(void* memory);

// The slots of the callback table that the support code names.
enum {
    kZKXtableCallbackCount = 57,
    kZKXtableSecurityCount = 6,
    kZKXtableRequestIdleMessages = 0,
    kZKXtableSetIdleInterval = 2,
    kZKXtableEvalExpression = 5,
    kZKXtableGetVariableEx = 19,
    kZKXtableSetVariableEx = 20,
    kZKXtableGetArray = 21,
    kZKXtableSetArray = 22,
    kZKXtableRunLoopWait = 25,
    kZKXtableNativeToUTF8 = 55,
    kZKXtableUTF8ToNative = 56,
    kZKXtableInterfaceVersion = 4,
};

// The engine's table of callbacks, in slot order.
typedef ZKXtableCallback ZKXtableCallbacks[kZKXtableCallbackCount];

typedef void (*ZKXtableGetFunction)(const ZKXtableCallback* callbacks, ZKXtableFree engineFree, const char** name,
                                    const ZKXtableEntry** table, ZKXtableFree* externalFree);
typedef void (*ZKXtableSetVersionFunction)(int version);
typedef void (*ZKXtableConfigureSecurityFunction)(const ZKXtableSecurityCallback* callbacks);
typedef void (*ZKXtableShutdownFunction)(void);

#ifdef __cplusplus
}
#endif
