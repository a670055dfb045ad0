// Handler values: callables made of a handler type, a table of callbacks and some bytes of context.
#pragma once

#include "foundation/value.h"

struct ZKHandlerCallbacks {
    size_t contextSize = 0;
    void (*release)(void* context) = nullptr;
    // The arguments are borrowed; those of out and inout parameters are replaced in place.
    bool (*invoke)(void* context, ZKValueRef* arguments, uint32_t count, ZKValueRef& result) = nullptr;
    // May be null.
    bool (*describe)(void* context, ZKStringRef& result) = nullptr;
};

// Copies the context. The callbacks must outlive the value.
ZK_EXPORT bool ZKHandlerCreate(ZKTypeInfoRef type, const ZKHandlerCallbacks* callbacks, const void* context,
                               ZKHandlerRef& result);
ZK_EXPORT void* ZKHandlerGetContext(ZKHandlerRef handler);
ZK_EXPORT const ZKHandlerCallbacks* ZKHandlerGetCallbacks(ZKHandlerRef handler);

ZK_EXPORT bool ZKHandlerInvoke(ZKHandlerRef handler, ZKValueRef* arguments, uint32_t count, ZKValueRef& result);
// Replaces the list by that of the arguments as the handler left them. When the call fails, list and result become
// null and the caller receives, and owns, the error that was raised.
ZK_EXPORT ZKErrorRef ZKHandlerTryToInvokeWithList(ZKHandlerRef handler, ZKProperListRef& arguments, ZKValueRef& result);

// A C function that calls the handler, valid while the handler lives. A call that fails returns zero and leaves its
// error pending.
ZK_EXPORT bool ZKHandlerGetFunctionPtr(ZKHandlerRef handler, void*& result);
