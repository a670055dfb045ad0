// What each kind of type info holds.
#pragma once

#include "foundation/foreign.h"
#include "foundation/internal/boxed.h"
#include "foundation/name.h"
#include "foundation/type_info.h"

#include <ffi.h>
#include <forward_list>
#include <variant>
#include <vector>

struct ZKBuiltinType {
    uint8_t code;
};

struct ZKCustomType {
    ZKCustomTypeCallbacks callbacks;
    ZKRef<ZKTypeInfoRef> base;
};

struct ZKRecordType {
    struct Field {
        ZKRef<ZKNameRef> name;
        ZKRef<ZKTypeInfoRef> type;
    };

    // The fields of the bases, and then the type's own.
    std::vector<Field> fields;
    ZKRef<ZKTypeInfoRef> base;
};

struct ZKHandlerType {
    struct Parameter {
        ZKRef<ZKTypeInfoRef> type;
        ZKHandlerTypeFieldMode mode;
    };

    struct CallInterface {
        uint32_t callingConvention;
        ffi_cif cif;
    };

    std::vector<Parameter> parameters;
    ZKRef<ZKTypeInfoRef> returnType;
    bool isForeign;
    // Made on first use: the libffi type of the result, and then those of the parameters.
    std::vector<ffi_type*> layoutTypes;
    std::forward_list<CallInterface> callInterfaces;
};

struct ZKErrorType {
    ZKRef<ZKNameRef> domain;
    ZKRef<ZKStringRef> message;
};

struct ZKForeignType {
    // Its handles and its layout point at the next three fields' contents.
    ZKForeignTypeDescriptor descriptor;
    ZKRef<ZKTypeInfoRef> base;
    ZKRef<ZKTypeInfoRef> bridge;
    std::vector<ZKForeignPrimitiveType> layout;
    // The libffi types of the layout, ended by null, and the structure of them.
    std::vector<ffi_type*> elementTypes;
    ffi_type structureType;
};

struct ZKOptionalType {
    ZKRef<ZKTypeInfoRef> base;
};

struct ZKAliasType {
    ZKRef<ZKNameRef> name;
    ZKRef<ZKTypeInfoRef> target;
};

struct ZKNamedType {
    ZKRef<ZKNameRef> name;
    // Null while the type is unbound.
    ZKRef<ZKTypeInfoRef> bound;
};

using ZKTypeBody = std::variant<ZKBuiltinType, ZKCustomType, ZKRecordType, ZKHandlerType, ZKErrorType, ZKForeignType,
                                ZKOptionalType, ZKAliasType, ZKNamedType>;

// Null when the type is null or of another kind.
template <typename Kind>
Kind* ZKTypeBodyIf(ZKTypeInfoRef type)
{
    return type ? std::get_if<Kind>(&ZKBoxedBody<ZKTypeBody>(type)) : nullptr;
}

// The type must be of that kind.
template <typename Kind>
Kind& ZKTypeBodyOf(ZKTypeInfoRef type)
{
    assert(ZKTypeBodyIf<Kind>(type));
    return *ZKTypeBodyIf<Kind>(type);
}

// The type must be of that kind, or a named type that is bound to one.
template <typename Kind>
Kind& ZKBoundTypeBodyOf(ZKTypeInfoRef type)
{
    return ZKTypeBodyOf<Kind>(ZKTypeInfoGetBoundOrSelf(type));
}

// The unique type info with this body.
bool ZKTypeInfoIntern(ZKTypeBody body, ZKTypeInfoRef& result);

// Binds the named type of that name, which must be unbound, to the target.
bool ZKNamedTypeInfoCreateBound(ZKNameRef name, ZKTypeInfoRef target, ZKTypeInfoRef& result);

// As ZKTypeInfoResolve, but an unbound type raises the error that names it.
bool ZKTypeInfoResolveOrNameUnbound(ZKTypeInfoRef type, ZKResolvedTypeInfo& result);
