// The new-style external interface, as both sides see it: the describe record and handler table that an external
// exports, and the table of engine operations that it is given when it is initialised. Everything here is plain C,
// so that an external needs nothing of the engine but this header and native_values.h.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A variable handle: a script value, a script variable or an element of an array, counted by references.
typedef struct __ZKVariable* ZKVariableRef;
// A weak handle of an engine object, counted by references; it outlives its object.
typedef struct __ZKExternalObject* ZKExternalObjectRef;

// The version of the describe record, and that of the engine interface table this engine hands out.
enum { kZKExternalInfoVersion = 1, kZKExternalInterfaceVersion = 7 };

typedef enum ZKExternalHandlerType {
    kZKExternalHandlerTypeNone = 0,
    kZKExternalHandlerTypeCommand = 1,
    kZKExternalHandlerTypeFunction = 2,
} ZKExternalHandlerType;

// (arguments, count, result): true when the handler succeeded. On failure the result holds the error's text.
typedef bool (*ZKExternalHandlerFunction)(ZKVariableRef* arguments, uint32_t count, ZKVariableRef result);

typedef struct ZKExternalHandler {
    uint32_t type;
    const char* name;
    ZKExternalHandlerFunction handler;
} ZKExternalHandler;

typedef struct ZKExternalInfo {
    uint32_t version;
    uint32_t flags;
    const char* name;
    // Ends with an entry whose type is 0.
    const ZKExternalHandler* handlers;
} ZKExternalInfo;

// The result of every engine operation.
typedef enum ZKExternalError {
    kZKExternalErrorNone = 0,
    kZKExternalErrorOutOfMemory = 1,
    kZKExternalErrorNotImplemented = 2,
    kZKExternalErrorNoVariable = 3,
    kZKExternalErrorNoValue = 4,
    kZKExternalErrorNoIterator = 5,
    kZKExternalErrorBadValueKind = 8,
    kZKExternalErrorNotABoolean = 9,
    kZKExternalErrorNotANumber = 10,
    kZKExternalErrorNotAnInteger = 11,
    kZKExternalErrorNotABinaryString = 12,
    kZKExternalErrorNotAString = 13,
    kZKExternalErrorNotAnArray = 14,
    kZKExternalErrorTooBig = 16,
    kZKExternalErrorNoSuchObject = 18,
    kZKExternalErrorBadVariableQuery = 19,
    kZKExternalErrorBadContextSelector = 20,
    kZKExternalErrorNoObject = 23,
    kZKExternalErrorNoChunk = 24,
    kZKExternalErrorNoMessage = 25,
    kZKExternalErrorNoArguments = 26,
    kZKExternalErrorBadChunk = 27,
    kZKExternalErrorObjectDeleted = 29,
    kZKExternalErrorNoDefaultStack = 30,
    kZKExternalErrorScriptError = 32,
    kZKExternalErrorScriptExited = 33,
    kZKExternalErrorNoProperty = 34,
    kZKExternalErrorNoValueHandle = 35,
    kZKExternalErrorBadQuery = 36,
    kZKExternalErrorNotASequence = 40,
    kZKExternalErrorKeyNotAString = 41,
} ZKExternalError;

// The low byte of an options word: the C form of a value that crosses the interface. The kinds and the options' fields
// are plain numbers, to be combined with "|". A fetch of kinds 5 and 6 answers text in the handle's buffer, good until
// its next conversion or its release; one of kinds 7 to 10 answers a new buffer ending in a zero, which the caller
// frees with free().
typedef uint32_t ZKExternalValueKind;
enum {
    kZKExternalValueKindVariable = 0,      // a ZKVariableRef, whose value is copied
    kZKExternalValueKindBoolean = 1,       // bool
    kZKExternalValueKindInteger = 2,       // int32_t
    kZKExternalValueKindCardinal = 3,      // uint32_t
    kZKExternalValueKindReal = 4,          // double
    kZKExternalValueKindBinaryString = 5,  // ZKExternalBytes of native text or bytes
    kZKExternalValueKindCString = 6,       // const char*, native text
    kZKExternalValueKindUTF8String = 7,    // ZKExternalBytes of UTF-8
    kZKExternalValueKindUTF8CString = 8,   // const char*, UTF-8
    kZKExternalValueKindUTF16String = 9,   // ZKExternalUnits
    kZKExternalValueKindUTF16CString = 10, // const uint16_t*
    kZKExternalValueKindNumberObject = 17, // VXNativeRef of these kinds, autoreleased when fetched
    kZKExternalValueKindStringObject = 18,
    kZKExternalValueKindDataObject = 19,
    kZKExternalValueKindListObject = 20,
    kZKExternalValueKindDictionaryObject = 21,
    kZKExternalValueKindCharacter = 22,         // one native byte
    kZKExternalValueKindOwnedNumberObject = 23, // the objects of 17 to 21, handed over with one reference (fetch only)
    kZKExternalValueKindOwnedStringObject = 24,
    kZKExternalValueKindOwnedDataObject = 25,
    kZKExternalValueKindOwnedListObject = 26,
    kZKExternalValueKindOwnedDictionaryObject = 27,

    // The other fields of an options word.
    kZKExternalOptionsKindMask = 0xFFu,
    kZKExternalOptionsNumberFormatMask = 0x0C000000u,
    kZKExternalOptionsNumberFormatDecimal = 0x04000000u,    // "%f"
    kZKExternalOptionsNumberFormatScientific = 0x08000000u, // "%e"
    kZKExternalOptionsNumberFormatGeneral = 0x0C000000u,    // "%0.16g"
    kZKExternalOptionsConvertOctalsMask = 0x30000000u,
    kZKExternalOptionsConvertOctalsOn = 0x10000000u,
    kZKExternalOptionsConvertOctalsOff = 0x20000000u,
    kZKExternalOptionsCaseMask = 0xC0000000u,
    kZKExternalOptionsCaseSensitive = 0x40000000u,
    kZKExternalOptionsCaseless = 0x80000000u,
};

typedef struct ZKExternalBytes {
    const char* buffer;
    uint32_t length;
} ZKExternalBytes;

typedef struct ZKExternalUnits {
    const uint16_t* buffer;
    uint32_t length;
} ZKExternalUnits;

// The queries of variable_query.
typedef enum ZKExternalVariableQuery {
    kZKExternalVariableQueryIsTemporary = 1,
    kZKExternalVariableQueryIsTransient = 2,
    kZKExternalVariableQueryFormat = 3,
    kZKExternalVariableQueryRetainCount = 4,
    kZKExternalVariableQueryIsAnArray = 5,
    kZKExternalVariableQueryIsASequence = 6,
    kZKExternalVariableQueryIsEmpty = 7,
} ZKExternalVariableQuery;

// The answers of kZKExternalVariableQueryFormat.
typedef enum ZKExternalValueFormat {
    kZKExternalValueFormatOther = 0,
    kZKExternalValueFormatText = 1,
    kZKExternalValueFormatNumber = 2,
    kZKExternalValueFormatArray = 4,
} ZKExternalValueFormat;

// The selectors of context_query.
typedef enum ZKExternalContextVar {
    kZKExternalContextVarMe = 1,
    kZKExternalContextVarTarget = 2,
    kZKExternalContextVarResult = 3,
    kZKExternalContextVarIt = 4,
    kZKExternalContextVarCaseSensitive = 5,
    kZKExternalContextVarConvertOctals = 6,
    kZKExternalContextVarItemDelimiter = 8,
    kZKExternalContextVarLineDelimiter = 9,
    kZKExternalContextVarColumnDelimiter = 10,
    kZKExternalContextVarRowDelimiter = 11,
    kZKExternalContextVarDefaultStack = 12,
    kZKExternalContextVarDefaultCard = 13,
    kZKExternalContextVarWholeMatches = 14,
    kZKExternalContextVarHasLicenseCheck = 19,
} ZKExternalContextVar;

// The queries of interface_query.
typedef enum ZKExternalInterfaceQuery {
    // The default stack's window, as a ZKExternalView; only while a display is open.
    kZKExternalInterfaceQueryView = 1,
    // A double: the system's pixel scale over the engine's.
    kZKExternalInterfaceQueryViewScale = 2,
    // The same ZKExternalView, which stands for the view controller on this system.
    kZKExternalInterfaceQueryViewController = 3,
    // With a ZKExternalModalView: shows the view, modally above the default stack's window, in a window of its own.
    kZKExternalInterfacePresentModalView = 4,
    // With a ZKExternalModalView: closes the window in which the view is presented.
    kZKExternalInterfaceDismissModalView = 5,
    // With a ZKExternalModalView: answers in `presented` whether the view is still presented.
    kZKExternalInterfaceQueryModalView = 6,
} ZKExternalInterfaceQuery;

// What a visual external needs of the engine's view: the X11 window of the default stack and, on the toolkit, the
// container widget into which native controls are put.
typedef struct ZKExternalView {
    unsigned long window;
    void* container;
} ZKExternalView;

// A view of the toolkit's that an external made, which stands for a view controller on this system.
typedef struct ZKExternalModalView {
    void* view;
    bool presented;
} ZKExternalModalView;

// The options of run_on_main_thread.
enum {
    kZKExternalRunDontWait = 1,    // queue it and return at once
    kZKExternalRunTakesCancel = 2, // called with (context, cancelled), and at shutdown with cancelled set
    kZKExternalRunSafe = 4,        // may run in any wait, not only one that dispatches events
    kZKExternalRunNoEffect = 8,
    kZKExternalRunNow = 16, // at once, on the calling thread
    kZKExternalRunNowAlso = 32,
};

// What object_dispatch writes into its status.
typedef enum ZKExternalDispatchStatus {
    kZKExternalDispatchHandled = 0,
    kZKExternalDispatchNotHandled = 1,
    kZKExternalDispatchPassed = 2,
    kZKExternalDispatchError = 3,
    kZKExternalDispatchExit = 4,
    kZKExternalDispatchAbort = 5,
} ZKExternalDispatchStatus;

// Bit 0 of wait_run's options: events and script messages are dispatched during the wait. Without it, script
// messages and the input of the engine's windows stay queued, but the user's input to other windows, such as the
// external's own dialog, is handled. A wait that the engine's quitting or an abort ends answers
// kZKExternalErrorScriptExited.
enum { kZKExternalWaitDispatch = 1 };

// Bit 0 of object_update's options: the rectangle {left, top, right, bottom} relative to the control is redrawn, not
// the whole control.
enum { kZKExternalUpdateRect = 1 };

typedef void (*ZKExternalCallback)(void* context);
typedef void (*ZKExternalCancellableCallback)(void* context, uint32_t flags);
enum { kZKExternalCallbackCancelled = 1 };

// The engine's table, handed to ZKExternalInitialize. Every operation answers a ZKExternalError.
typedef struct ZKExternalInterface {
    uint32_t version;
    // Only this one may be called from another thread. The callback is a ZKExternalCallback, or with
    // kZKExternalRunTakesCancel a ZKExternalCancellableCallback.
    uint32_t (*run_on_main_thread)(void* callback, void* context, uint32_t options);
    uint32_t (*context_query_legacy)(uint32_t selector, void* result);
    uint32_t (*variable_create)(ZKVariableRef* result);
    uint32_t (*variable_retain)(ZKVariableRef variable);
    uint32_t (*variable_release)(ZKVariableRef variable);
    uint32_t (*variable_query)(ZKVariableRef variable, uint32_t query, void* result);
    uint32_t (*variable_clear)(ZKVariableRef variable);
    uint32_t (*variable_exchange)(ZKVariableRef variable, ZKVariableRef other);
    uint32_t (*variable_store)(ZKVariableRef variable, uint32_t options, const void* value);
    uint32_t (*variable_fetch)(ZKVariableRef variable, uint32_t options, void* result);
    uint32_t (*variable_append)(ZKVariableRef variable, uint32_t options, const void* value);
    uint32_t (*variable_prepend)(ZKVariableRef variable, uint32_t options, const void* value);
    uint32_t (*variable_edit)(ZKVariableRef variable, uint32_t options, uint32_t reserved, void* result, uint32_t at,
                              uint32_t length);
    uint32_t (*variable_count_keys)(ZKVariableRef variable, uint32_t* count);
    // The iterator starts at 0. Key strings and element handles are the caller's.
    uint32_t (*variable_iterate_keys)(ZKVariableRef variable, uintptr_t* iterator, uint32_t options, void* key,
                                      ZKVariableRef* element);
    uint32_t (*variable_remove_key)(ZKVariableRef variable, uint32_t options, const void* key);
    // The element handle is the caller's and writes through into the array.
    uint32_t (*variable_lookup_key)(ZKVariableRef variable, uint32_t options, const void* key, bool ensure,
                                    ZKVariableRef* element);
    uint32_t (*object_resolve)(const char* chunk, ZKExternalObjectRef* result);
    uint32_t (*object_exists)(ZKExternalObjectRef object, bool* result);
    uint32_t (*object_retain)(ZKExternalObjectRef object);
    uint32_t (*object_release)(ZKExternalObjectRef object);
    uint32_t (*object_dispatch)(ZKExternalObjectRef object, uint32_t type, const char* message,
                                ZKVariableRef* arguments, uint32_t count, uint32_t* status);
    uint32_t (*wait_run)(void* reserved, uint32_t options);
    uint32_t (*wait_break)(void* reserved, uint32_t options);
    uint32_t (*object_get)(ZKExternalObjectRef object, uint32_t options, const char* property, const char* key,
                           ZKVariableRef value);
    uint32_t (*object_set)(ZKExternalObjectRef object, uint32_t options, const char* property, const char* key,
                           ZKVariableRef value);
    uint32_t (*interface_query)(uint32_t query, void* result);
    uint32_t (*object_update)(ZKExternalObjectRef object, uint32_t options, const int32_t* rectangle);
    uint32_t (*context_evaluate)(const char* expression, uint32_t, uint32_t, uint32_t, ZKVariableRef result);
    uint32_t (*context_execute)(const char* statements, uint32_t, uint32_t, uint32_t);
    uint32_t (*context_query)(uint32_t selector, uint32_t options, void* result);
    // Reserved: answers kZKExternalErrorNotImplemented.
    uint32_t (*reserved)(void);
} ZKExternalInterface;

// The exports of every new-style external.
typedef const ZKExternalInfo* (*ZKExternalDescribeFunction)(void);
typedef bool (*ZKExternalInitializeFunction)(const ZKExternalInterface* interface);
typedef void (*ZKExternalFinalizeFunction)(void);

#ifdef __cplusplus
}
#endif
