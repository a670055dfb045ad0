// The support library that every new-style external links a copy of. It turns the engine interface table that the
// external is given at initialisation into typed operations:
//
//   values      VXValueFetch and VXValueStore move a script value to and from a C or native form (VXValueKind);
//   arrays      VXArray... read and write array variables by key and by key path, creating levels as they store;
//   context     VXContext... ask about the handler that called the external, and evaluate or run script text there;
//   objects     VXObject... address engine objects by weak handle, read and set their properties, send them messages;
//   threads     VXWait... block a handler while the engine goes on, VXRun... hop to the main thread, and VXObjectPost
//               sends a message later, from any thread;
//   natives     VXValueArray... convert arrays to and from native lists and dictionaries (native_values.h);
//   interface   VXInterface... reach the engine's view.
//
// Every operation but the two options functions answers a VXError, 0 for success, and hands results back through
// out-parameters. They are called on the engine's main thread, where handlers run, except the thread hops, the posts
// and VXWaitBreak, which any thread may call. The handler glue (vx_glue.h) calls VXSetEngine when the external is
// initialised; nothing here works before that.
//
// Ownership: a handle created here (VXArrayCreate, the object handles of VXContextMe and VXObjectResolve, a wait)
// carries one reference that the caller drops with the matching Release. Text fetched as kind 5 or 6 is a new buffer
// that the caller frees with free(); text of kinds 7 to 10 stays in the engine until the next fetch from the same
// variable. Native objects fetched as kinds 17 to 21 are autoreleased: they live until the caller's pool is popped.
#pragma once

#include "externals/interface/external.h"
#include "externals/interface/native_values.h"

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t VXError;
typedef uint32_t VXValueOptions;
// A variable whose value is an array, or empty, and an engine object: the engine's handles under the library's names.
typedef struct __ZKVariable __VXArray;
typedef __VXArray* VXArrayRef;
typedef struct __ZKExternalObject __VXObject;
typedef __VXObject* VXObjectRef;
typedef struct __VXWait* VXWaitRef;

// The library's own codes; those below 0x4000 are the engine's (ZKExternalError).
enum {
    kVXErrorNone = 0,
    kVXErrorOutOfMemory = 1,
    kVXErrorNotImplemented = 2,
    kVXErrorReservedOutcome = 31,
    kVXErrorScriptError = 32,
    kVXErrorScriptExited = 33,
    kVXErrorStringConversion = 0x4000,
    kVXErrorNoWait = 0x4001,
    kVXErrorWaitRunning = 0x4002,
    kVXErrorBadOptions = 0x4003,
    kVXErrorEmptyKeyPath = 0x4004,
    kVXErrorKeyBufferTooSmall = 0x4005,
    kVXErrorNotOneCharacter = 0x4009,
    kVXErrorNotASequence = 0x400A,
    kVXErrorKeyNotAString = 0x400B,
};

// The low byte of VXValueOptions. The value pointer of a fetch or store addresses the C form given.
typedef uint32_t VXValueKind;
enum {
    kVXValueKindBoolean = 1,       // bool
    kVXValueKindInteger = 2,       // int32_t
    kVXValueKindReal = 4,          // double
    kVXValueKindBinaryString = 5,  // ZKExternalBytes; fetched into a new buffer
    kVXValueKindCString = 6,       // char*, native text; fetched as a new copy
    kVXValueKindUTF8String = 7,    // ZKExternalBytes of UTF-8; fetched into a new buffer that the caller frees
    kVXValueKindUTF8CString = 8,   // const char*; fetched as a new copy
    kVXValueKindUTF16String = 9,   // ZKExternalUnits; fetched into a new buffer
    kVXValueKindUTF16CString = 10, // const uint16_t*; fetched as a new copy
    kVXValueKindVariable = 16,     // ZKVariableRef: a store copies its value; a fetch fills a new temporary
    kVXValueKindNumber = 17,       // VXNativeRef
    kVXValueKindString = 18,
    kVXValueKindData = 19,
    kVXValueKindList = 20,
    kVXValueKindDictionary = 21,
    kVXValueKindCharacter = 22, // one native byte

    // The other fields of VXValueOptions.
    kVXValueOptionsKindMask = 0xFFu,
    kVXValueOptionsNumberFormatShift = 26,
    kVXValueOptionsConvertOctalsMask = 0x30000000u,
    kVXValueOptionsKeyCaseShift = 30,
    kVXValueOptionsFieldMask = 3u,
    kVXValueOptionsKeyCaseSensitive = 1u << 30,
    kVXValueOptionsKeyCaseless = 2u << 30,
};

// Values.
VXError VXValueFetch(ZKVariableRef variable, VXValueOptions options, void* value);
VXError VXValueStore(ZKVariableRef variable, VXValueOptions options, const void* value);
uint32_t VXValueOptionsGetNumberFormat(VXValueOptions options);
uint32_t VXValueOptionsGetConvertOctals(VXValueOptions options);

// Arrays. A path is an array of keys, each a NUL-terminated string. The OnPath forms address the array at the path, or
// the element of the key in it; the WithPath forms take the path's last key as the key.
VXError VXArrayCreate(VXValueOptions options, VXArrayRef* array);
VXError VXArrayRetain(VXArrayRef array);
VXError VXArrayRelease(VXArrayRef array);
VXError VXArrayCountKeys(VXArrayRef array, VXValueOptions options, uint32_t* count);
VXError VXArrayCountKeysOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                               uint32_t* count);
// Each key is a new string that the caller frees; the rest of the buffer up to its capacity is set to null.
VXError VXArrayListKeys(VXArrayRef array, VXValueOptions options, char** keys, uint32_t capacity);
VXError VXArrayListKeysOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              char** keys, uint32_t capacity);
VXError VXArrayRemoveKeys(VXArrayRef array, VXValueOptions options);
VXError VXArrayRemoveKeysOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length);
VXError VXArrayHasKey(VXArrayRef array, VXValueOptions options, const char* key, bool* has);
VXError VXArrayHasKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                            const char* key, bool* has);
VXError VXArrayHasKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              bool* has);
// A missing element is no error: found is false and the value is zeroed.
VXError VXArrayLookupKey(VXArrayRef array, VXValueOptions options, const char* key, bool* found, void* value);
VXError VXArrayLookupKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                               const char* key, bool* found, void* value);
VXError VXArrayLookupKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                                 bool* found, void* value);
VXError VXArrayFetchKey(VXArrayRef array, VXValueOptions options, const char* key, void* value);
VXError VXArrayFetchKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              const char* key, void* value);
VXError VXArrayFetchKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                                void* value);
// Missing levels are created.
VXError VXArrayStoreKey(VXArrayRef array, VXValueOptions options, const char* key, const void* value);
VXError VXArrayStoreKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              const char* key, const void* value);
VXError VXArrayStoreKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                                const void* value);
VXError VXArrayRemoveKey(VXArrayRef array, VXValueOptions options, const char* key);
VXError VXArrayRemoveKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                               const char* key);
VXError VXArrayRemoveKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length);

// The context of the calling handler.
VXError VXContextMe(VXObjectRef* object);
VXError VXContextTarget(VXObjectRef* object);
VXError VXContextDefaultStack(VXObjectRef* object);
VXError VXContextDefaultCard(VXObjectRef* object);
VXError VXContextCaseSensitive(bool* flag);
VXError VXContextConvertOctals(bool* flag);
VXError VXContextWholeMatches(bool* flag);
VXError VXContextItemDelimiter(VXValueOptions options, void* value);
VXError VXContextLineDelimiter(VXValueOptions options, void* value);
VXError VXContextColumnDelimiter(VXValueOptions options, void* value);
VXError VXContextRowDelimiter(VXValueOptions options, void* value);
VXError VXContextIt(VXValueOptions options, void* value);
VXError VXContextResult(VXValueOptions options, void* value);
// kVXErrorScriptError when the script raised an error, kVXErrorScriptExited when it exited to the top.
VXError VXContextEvaluate(const char* expression, VXValueOptions options, void* value);
VXError VXContextExecute(const char* statements);

// Objects and messages. A description is a chunk in UTF-8, such as "button 1 of card 2".
VXError VXObjectResolve(const char* description, VXObjectRef* object);
VXError VXObjectExists(VXObjectRef object, bool* exists);
VXError VXObjectRetain(VXObjectRef object);
VXError VXObjectRelease(VXObjectRef object);
VXError VXObjectGet(VXObjectRef object, VXValueOptions options, const char* property, const char* key, void* value);
VXError VXObjectSet(VXObjectRef object, VXValueOptions options, const char* property, const char* key,
                    const void* value);
// The format has one letter for each argument that follows: b a boolean (int), i an integer (int), r a real
// (double), z a C string of native text, y binary data given as a pointer to ZKExternalBytes, c one character (int),
// N a number, S a string and D a data object (VXNativeRef). Any other letter passes an empty argument and takes none.
VXError VXObjectSend(VXObjectRef object, const char* message, const char* format, ...);
VXError VXObjectSendV(VXObjectRef object, const char* message, const char* format, va_list arguments);
VXError VXArgumentsCreateV(const char* format, va_list arguments, ZKVariableRef** variables, uint32_t* count);
void VXArgumentsDestroy(ZKVariableRef* variables, uint32_t count);

// Waits: bit 0 of the options lets the engine dispatch events and script messages while the wait runs. A modal wait
// dispatches neither: scripts run only once it has ended, while a dialog of the external's own still answers the
// user.
enum { kVXWaitModal = 0, kVXWaitDispatch = kZKExternalWaitDispatch };
VXError VXWaitCreate(uint32_t options, VXWaitRef* wait);
VXError VXWaitRetain(VXWaitRef wait);
VXError VXWaitRelease(VXWaitRef wait);
VXError VXWaitIsRunning(VXWaitRef wait, bool* running);
// Runs the engine until the wait is broken; a broken wait returns at once until it is reset. When the engine quits or
// the script is aborted meanwhile, the wait ends unbroken with kVXErrorScriptExited.
VXError VXWaitRun(VXWaitRef wait);
VXError VXWaitBreak(VXWaitRef wait);
VXError VXWaitReset(VXWaitRef wait);

// Thread hops. The system thread is the one that owns the user interface; in this engine it is the main thread, and a
// hop to it runs the callback at once, on the calling thread.
VXError VXRunOnSystemThread(ZKExternalCallback callback, void* context);
// On the engine's main thread, inside any wait; the caller waits for it unless the options hold
// kZKExternalRunDontWait.
VXError VXRunOnMainThread(uint32_t options, ZKExternalCallback callback, void* context);
// Queued for the engine's main thread, not waited for. The callback is called with kZKExternalCallbackCancelled at
// shutdown, and then only lets go of what its context holds.
VXError VXPostOnMainThread(uint32_t options, ZKExternalCancellableCallback callback, void* context);
// Sends the message to the object later, as a command; the arguments are made at once. Any thread may post;
// deliveries keep the order of the posts, and are dropped at shutdown.
VXError VXObjectPost(VXObjectRef object, const char* message, const char* format, ...);
VXError VXObjectPostV(VXObjectRef object, const char* message, const char* format, va_list arguments);

// Arrays as native lists and dictionaries. The To forms answer a new object that the caller owns.
VXError VXValueArrayToObjcArray(ZKVariableRef variable, VXNativeRef* list);
VXError VXValueArrayToObjcDictionary(ZKVariableRef variable, VXNativeRef* dictionary);
VXError VXValueArrayValueToObjcValue(ZKVariableRef variable, VXNativeRef* object);
VXError VXValueArrayFromObjcArray(ZKVariableRef variable, VXNativeRef list);
VXError VXValueArrayFromObjcDictionary(ZKVariableRef variable, VXNativeRef dictionary);
VXError VXValueArrayValueFromObjcValue(ZKVariableRef variable, VXNativeRef object);

// The engine's view. Under -ui there is none, and these answer the engine's kZKExternalErrorBadQuery.
VXError VXInterfaceQueryView(ZKExternalView* view);
VXError VXInterfaceQueryViewScale(double* scale);
// The engine's pixels to one of the view's points: the view's scale, or 1 where there is no view or its scale is not
// above zero.
double VXInterfaceViewScale();
VXError VXInterfaceQueryViewController(ZKExternalView* controller);
// A view controller is a view of the toolkit's that the external made (a GtkWidget). Presenting shows it in a modal
// window above the default stack's window, which holds a reference to it until it is dismissed; dismissing closes
// that window and returns once it is gone. Both fail under -ui, and the animated flag is ignored.
VXError VXInterfacePresentModalViewController(void* controller, bool animated);
VXError VXInterfaceDismissModalViewController(void* controller, bool animated);

// Single engine operations that the conversions use.
VXError ZKVariableCreate(ZKVariableRef* variable);
VXError ZKVariableRelease(ZKVariableRef variable);
VXError ZKVariableClear(ZKVariableRef variable);
VXError ZKVariableStore(ZKVariableRef variable, uint32_t kind, const void* value);
VXError ZKVariableIsAnArray(ZKVariableRef variable, bool* flag);
VXError ZKVariableIsASequence(ZKVariableRef variable, bool* flag);
VXError ZKVariableIsEmpty(ZKVariableRef variable, bool* flag);

// The engine table the external was given, and the version it says; 0 before initialisation.
const ZKExternalInterface* VXEngine(void);
void VXSetEngine(const ZKExternalInterface* engine);
uint32_t VXEngineVersion(void);

// Makes the formatted text the external's pending error, which the handler glue reports when the implementation
// returns. Answers false, so that an implementation can return it.
bool VXExceptionRaise(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}

#include <functional>

// A closure to run on the system thread, at once: the thread that owns the user interface.
using VXBlock = std::function<void()>;
VXError VXRunBlockOnSystemThread(const VXBlock& block);
#endif
