// Type infos: the types of the builder language and of the values handed to it. They are interned, so equal types are
// one value. The accessors of records, handlers, errors, foreign and custom types look through a named type.
#pragma once

#include "foundation/value.h"

struct ZKForeignTypeDescriptor;

// Named types, each bound to a builtin type.
ZK_EXPORT ZKTypeInfoRef kZKAnyTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKNullTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKBooleanTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKNumberTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKStringTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKNameTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKDataTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKArrayTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKListTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKSetTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKProperListTypeInfo;

ZK_EXPORT ZKTypeInfoRef ZKAnyTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKNullTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKBooleanTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKNumberTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKStringTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKNameTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKDataTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKArrayTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKListTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKSetTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKProperListTypeInfo();

// These look at the type as it is, resolving nothing.
ZK_EXPORT bool ZKTypeInfoIsAlias(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsNamed(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsOptional(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsHandler(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsRecord(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsError(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsForeign(ZKTypeInfoRef type);
ZK_EXPORT bool ZKTypeInfoIsCustom(ZKTypeInfoRef type);

// The bound type of a named type (null while it is unbound), else the type itself.
ZK_EXPORT ZKTypeInfoRef ZKTypeInfoGetBoundOrSelf(ZKTypeInfoRef type);

// A type with its aliases and optionality taken off. The handles are borrowed.
struct ZKResolvedTypeInfo {
    bool isOptional = false;
    // Null when the type has no name.
    ZKTypeInfoRef namedType = nullptr;
    ZKTypeInfoRef type = nullptr;
};

// Fails, with the generic error, on an unbound named type.
ZK_EXPORT bool ZKTypeInfoResolve(ZKTypeInfoRef type, ZKResolvedTypeInfo& result);
// Whether a value of the source type may stand where the target type is wanted.
ZK_EXPORT bool ZKTypeInfoConforms(ZKTypeInfoRef source, ZKTypeInfoRef target);
ZK_EXPORT bool ZKResolvedTypeInfoConforms(const ZKResolvedTypeInfo& source, const ZKResolvedTypeInfo& target);

// Builtin types. The code is a value type code from null to proper list, or this one.

inline constexpr uint8_t kZKBuiltinTypeCodeAny = 255;

ZK_EXPORT bool ZKBuiltinTypeInfoCreate(uint8_t code, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKNamedBuiltinTypeInfoCreate(ZKNameRef name, uint8_t code, ZKTypeInfoRef& result);

// Aliases, named types and optional types.

ZK_EXPORT bool ZKAliasTypeInfoCreate(ZKNameRef name, ZKTypeInfoRef target, ZKTypeInfoRef& result);
ZK_EXPORT ZKNameRef ZKAliasTypeInfoGetName(ZKTypeInfoRef type);
ZK_EXPORT ZKTypeInfoRef ZKAliasTypeInfoGetTarget(ZKTypeInfoRef type);

// The one named type of that name, unbound when it is new. The empty name always gives a new type.
ZK_EXPORT bool ZKNamedTypeInfoCreate(ZKNameRef name, ZKTypeInfoRef& result);
ZK_EXPORT ZKNameRef ZKNamedTypeInfoGetName(ZKTypeInfoRef type);
ZK_EXPORT bool ZKNamedTypeInfoIsBound(ZKTypeInfoRef type);
ZK_EXPORT ZKTypeInfoRef ZKNamedTypeInfoGetBoundTypeInfo(ZKTypeInfoRef type);
// Binding a bound type, and unbinding or resolving an unbound one, raise the generic error.
ZK_EXPORT bool ZKNamedTypeInfoBind(ZKTypeInfoRef type, ZKTypeInfoRef target);
ZK_EXPORT bool ZKNamedTypeInfoUnbind(ZKTypeInfoRef type);
// The result is borrowed.
ZK_EXPORT bool ZKNamedTypeInfoResolve(ZKTypeInfoRef type, ZKTypeInfoRef& result);

ZK_EXPORT bool ZKOptionalTypeInfoCreate(ZKTypeInfoRef base, ZKTypeInfoRef& result);
ZK_EXPORT ZKTypeInfoRef ZKOptionalTypeInfoGetBaseTypeInfo(ZKTypeInfoRef type);

// Record types. Fields are numbered from those of the outermost base to the type's own.

struct ZKRecordTypeFieldInfo {
    ZKNameRef name;
    ZKTypeInfoRef type;
};

// A negative count means up to the first field with a null name. The base is kZKNullTypeInfo for none.
ZK_EXPORT bool ZKRecordTypeInfoCreate(const ZKRecordTypeFieldInfo* fields, int32_t count, ZKTypeInfoRef base,
                                      ZKTypeInfoRef& result);
ZK_EXPORT ZKTypeInfoRef ZKRecordTypeInfoGetBaseType(ZKTypeInfoRef type);
ZK_EXPORT uint32_t ZKRecordTypeInfoGetFieldCount(ZKTypeInfoRef type);
ZK_EXPORT ZKNameRef ZKRecordTypeInfoGetFieldName(ZKTypeInfoRef type, uint32_t index);
ZK_EXPORT ZKTypeInfoRef ZKRecordTypeInfoGetFieldType(ZKTypeInfoRef type, uint32_t index);
ZK_EXPORT bool ZKRecordTypeInfoIsDerivedFrom(ZKTypeInfoRef type, ZKTypeInfoRef base);

// Handler types.

enum class ZKHandlerTypeFieldMode : uint32_t { In, Out, InOut };

struct ZKHandlerTypeFieldInfo {
    ZKTypeInfoRef type;
    ZKHandlerTypeFieldMode mode;
};

// A negative count means up to the first parameter with a null type. The return type is kZKNullTypeInfo for none.
ZK_EXPORT bool ZKHandlerTypeInfoCreate(const ZKHandlerTypeFieldInfo* parameters, int32_t count,
                                       ZKTypeInfoRef returnType, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKForeignHandlerTypeInfoCreate(const ZKHandlerTypeFieldInfo* parameters, int32_t count,
                                              ZKTypeInfoRef returnType, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKHandlerTypeInfoIsForeign(ZKTypeInfoRef type);
ZK_EXPORT ZKTypeInfoRef ZKHandlerTypeInfoGetReturnType(ZKTypeInfoRef type);
ZK_EXPORT uint32_t ZKHandlerTypeInfoGetParameterCount(ZKTypeInfoRef type);
ZK_EXPORT ZKHandlerTypeFieldMode ZKHandlerTypeInfoGetParameterMode(ZKTypeInfoRef type, uint32_t index);
ZK_EXPORT ZKTypeInfoRef ZKHandlerTypeInfoGetParameterType(ZKTypeInfoRef type, uint32_t index);
// Gives the ffi_cif for an ffi_abi; it lives as long as the type.
ZK_EXPORT bool ZKHandlerTypeInfoGetCallInterface(ZKTypeInfoRef type, uint32_t callingConvention, void*& result);

// Error, foreign and custom types. The "Named" creators also bind the name, which must not be bound yet.

ZK_EXPORT bool ZKErrorTypeInfoCreate(ZKNameRef domain, ZKStringRef message, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKNamedErrorTypeInfoCreate(ZKNameRef name, ZKNameRef domain, ZKStringRef message, ZKTypeInfoRef& result);
ZK_EXPORT ZKNameRef ZKErrorTypeInfoGetDomain(ZKTypeInfoRef type);
ZK_EXPORT ZKStringRef ZKErrorTypeInfoGetMessage(ZKTypeInfoRef type);

// The descriptor and its layout are copied.
ZK_EXPORT bool ZKForeignTypeInfoCreate(const ZKForeignTypeDescriptor* descriptor, ZKTypeInfoRef& result);
ZK_EXPORT bool ZKNamedForeignTypeInfoCreate(ZKNameRef name, const ZKForeignTypeDescriptor* descriptor,
                                            ZKTypeInfoRef& result);
ZK_EXPORT const ZKForeignTypeDescriptor* ZKForeignTypeInfoGetDescriptor(ZKTypeInfoRef type);
// The ffi_type of the layout.
ZK_EXPORT void* ZKForeignTypeInfoGetLayoutType(ZKTypeInfoRef type);

// The callbacks are copied. The base is kZKNullTypeInfo for none.
ZK_EXPORT bool ZKCustomTypeInfoCreate(ZKTypeInfoRef base, const ZKCustomTypeCallbacks* callbacks,
                                      ZKTypeInfoRef& result);
ZK_EXPORT bool ZKNamedCustomTypeInfoCreate(ZKNameRef name, ZKTypeInfoRef base, const ZKCustomTypeCallbacks* callbacks,
                                           ZKTypeInfoRef& result);
ZK_EXPORT const ZKCustomTypeCallbacks* ZKCustomTypeInfoGetCallbacks(ZKTypeInfoRef type);
