// Error values and the one pending error, through which a failing operation says what went wrong. Every operation that
// throws answers false, so that a failing caller can return its result.
#pragma once

#include "foundation/value.h"

ZK_EXPORT ZKTypeInfoRef kZKOutOfMemoryErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKGenericErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKUnboundTypeErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKUnimplementedErrorTypeInfo;

// The message is the template with every "%{key}" replaced by that element of `info`, which may be null.
ZK_EXPORT bool ZKErrorCreate(ZKTypeInfoRef type, ZKArrayRef info, ZKErrorRef& result);
ZK_EXPORT bool ZKErrorCreateWithMessage(ZKTypeInfoRef type, ZKStringRef message, ZKArrayRef info, ZKErrorRef& result);

ZK_EXPORT ZKNameRef ZKErrorGetDomain(ZKErrorRef error);
ZK_EXPORT ZKArrayRef ZKErrorGetInfo(ZKErrorRef error);
ZK_EXPORT ZKStringRef ZKErrorGetMessage(ZKErrorRef error);

// Adds a level to the backtrace. Level 0 is the first added; beyond the last the getters answer null or 0.
ZK_EXPORT bool ZKErrorUnwind(ZKErrorRef error, ZKValueRef target, uint32_t row, uint32_t column);
ZK_EXPORT uint32_t ZKErrorGetDepth(ZKErrorRef error);
ZK_EXPORT ZKValueRef ZKErrorGetTargetAtLevel(ZKErrorRef error, uint32_t level);
ZK_EXPORT uint32_t ZKErrorGetRowAtLevel(ZKErrorRef error, uint32_t level);
ZK_EXPORT uint32_t ZKErrorGetColumnAtLevel(ZKErrorRef error, uint32_t level);

// Makes the error pending, in place of any other.
ZK_EXPORT bool ZKErrorThrow(ZKErrorRef error);
// Hands over the pending error; false when there is none.
ZK_EXPORT bool ZKErrorCatch(ZKErrorRef& result);
// Forgets the pending error, if there is one.
ZK_EXPORT void ZKErrorReset();
ZK_EXPORT ZKErrorRef ZKErrorPeek();
ZK_EXPORT bool ZKErrorIsPending();

// The arguments are pairs of a C-string key and a value, ended by nullptr. A pair with a null value is left out.
ZK_EXPORT bool ZKErrorCreateAndThrow(ZKTypeInfoRef type, ...) __attribute__((sentinel));
ZK_EXPORT bool ZKErrorCreateAndThrowWithMessage(ZKTypeInfoRef type, ZKStringRef message, ...) __attribute__((sentinel));
ZK_EXPORT bool ZKErrorThrowGenericWithMessage(ZKStringRef message, ...) __attribute__((sentinel));

// The reason may be null.
ZK_EXPORT bool ZKErrorThrowGeneric(ZKStringRef reason);
ZK_EXPORT bool ZKErrorThrowUnimplemented(ZKStringRef reason);
ZK_EXPORT bool ZKErrorThrowUnboundType(ZKTypeInfoRef namedType);
ZK_EXPORT bool ZKErrorThrowOutOfMemory();
