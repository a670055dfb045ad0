// Foreign types, and how they and handler types look to libffi.
#include "foundation/error.h"
#include "foundation/internal/type_bodies.h"
#include "foundation/string.h"

namespace {

// Describes types to libffi. A foreign type gets its ffi_type structure when it is created, and a
// handler type gets an ffi_cif when a calling convention is first asked for. The handler's list of
// return and argument types is built once, kept in the type's body and shared by its call
// interfaces, which are cached there too. Foreign values travel as their layout and other values
// as pointers.
ffi_type* primitiveLayoutType(ZKForeignPrimitiveType primitive)
{
    using enum ZKForeignPrimitiveType;
    switch (primitive) {
    case Bool:
    case UInt8:
        return &ffi_type_uint8;
    case SInt8:
        return &ffi_type_sint8;
    case UInt16:
        return &ffi_type_uint16;
    case SInt16:
        return &ffi_type_sint16;
    case UInt32:
        return &ffi_type_uint32;
    case SInt32:
        return &ffi_type_sint32;
    case UInt64:
        return &ffi_type_uint64;
    case SInt64:
        return &ffi_type_sint64;
    case Float32:
        return &ffi_type_float;
    case Float64:
        return &ffi_type_double;
    case Pointer:
        return &ffi_type_pointer;
    case Void:
        break;
    }
    return &ffi_type_void;
}

// A foreign type is passed as its layout, and any other as a handle.
ffi_type* passedAs(const ZKResolvedTypeInfo& resolved)
{
    if (ZKTypeInfoIsForeign(resolved.type))
        return static_cast<ffi_type*>(ZKForeignTypeInfoGetLayoutType(resolved.type));
    return &ffi_type_pointer;
}

bool makeLayoutTypes(ZKHandlerType& handler)
{
    ZKResolvedTypeInfo resolved;
    if (!ZKTypeInfoResolveOrNameUnbound(handler.returnType, resolved))
        return false;
    // The return type goes first, so the arguments start at index 1. The null type is recognised
    // by its name, since passedAs would make its resolved type a pointer. A handler that takes a
    // number and returns nothing gives {void, pointer}.
    std::vector<ffi_type*> types = {resolved.namedType == kZKNullTypeInfo ? &ffi_type_void : passedAs(resolved)};

    for (const ZKHandlerType::Parameter& parameter : handler.parameters) {
        if (!ZKTypeInfoResolveOrNameUnbound(parameter.type, resolved))
            return false;
        types.push_back(parameter.mode == ZKHandlerTypeFieldMode::In ? passedAs(resolved) : &ffi_type_pointer);
    }
    // Stored only when each type has resolved: a failure leaves the list empty, so a later call
    // tries again.
    handler.layoutTypes = std::move(types);
    return true;
}

} // namespace

bool ZKForeignTypeInfoCreate(const ZKForeignTypeDescriptor* descriptor, ZKTypeInfoRef& result)
{
    // This copy still has the caller's layout pointer and possibly null base and bridge types.
    // They are replaced below by the body's own members.
    ZKForeignType foreign = {*descriptor};
    foreign.base.assign(descriptor->baseType ? descriptor->baseType : kZKNullTypeInfo);
    foreign.bridge.assign(descriptor->bridgeType ? descriptor->bridgeType : kZKNullTypeInfo);
    foreign.layout.assign(descriptor->layout, descriptor->layout + descriptor->layoutCount);
    for (ZKForeignPrimitiveType primitive : foreign.layout)
        foreign.elementTypes.push_back(primitiveLayoutType(primitive));
    // libffi reads a structure's elements up to a null pointer.
    foreign.elementTypes.push_back(nullptr);

    // The vectors' storage stays where it is when the body moves.
    foreign.descriptor.baseType = foreign.base;
    foreign.descriptor.bridgeType = foreign.bridge;
    foreign.descriptor.layout = foreign.layout.data();
    // Size and alignment are left at 0 for ffi_prep_cif to work out.
    foreign.structureType = {0, 0, FFI_TYPE_STRUCT, foreign.elementTypes.data()};
    return ZKTypeInfoIntern(std::move(foreign), result);
}

bool ZKNamedForeignTypeInfoCreate(ZKNameRef name, const ZKForeignTypeDescriptor* descriptor, ZKTypeInfoRef& result)
{
    ZKRef<ZKTypeInfoRef> type;
    return ZKForeignTypeInfoCreate(descriptor, type.out()) && ZKNamedTypeInfoCreateBound(name, type, result);
}

const ZKForeignTypeDescriptor* ZKForeignTypeInfoGetDescriptor(ZKTypeInfoRef type)
{
    return &ZKBoundTypeBodyOf<ZKForeignType>(type).descriptor;
}

void* ZKForeignTypeInfoGetLayoutType(ZKTypeInfoRef type)
{
    ZKForeignType& foreign = ZKBoundTypeBodyOf<ZKForeignType>(type);
    // A single primitive is passed as itself and not as a structure of one element. The count
    // comes from the layout because elementTypes also holds the closing null.
    return foreign.layout.size() == 1 ? foreign.elementTypes.front() : &foreign.structureType;
}

bool ZKHandlerTypeInfoGetCallInterface(ZKTypeInfoRef type, uint32_t callingConvention, void*& result)
{
    ZKHandlerType& handler = ZKBoundTypeBodyOf<ZKHandlerType>(type);
    for (ZKHandlerType::CallInterface& existing : handler.callInterfaces) {
        if (existing.callingConvention == callingConvention) {
            result = &existing.cif;
            return true;
        }
    }

    // A finished list has at least the return type, so an empty one has not been made yet. It must
    // not change afterwards, because each ffi_cif points into it.
    if (handler.layoutTypes.empty() && !makeLayoutTypes(handler))
        return false;
    ffi_cif cif;
    if (callingConvention >= FFI_LAST_ABI ||
        ffi_prep_cif(&cif, static_cast<ffi_abi>(callingConvention), static_cast<unsigned>(handler.parameters.size()),
                     handler.layoutTypes.front(), handler.layoutTypes.data() + 1) != FFI_OK)
        return ZKErrorThrowGeneric(ZKSTR("unexpected libffi failure"));
    // Callers keep pointers to earlier entries, so the container must not move them when another
    // is added.
    handler.callInterfaces.push_front({callingConvention, cif});
    result = &handler.callInterfaces.front().cif;
    return true;
}
