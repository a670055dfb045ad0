// Handler values: callables made of a handler type, a table of callbacks and some bytes of context.
#include "foundation/handler_value.h"

#include "foundation/error.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/type_bodies.h"
#include "foundation/proper_list.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kMaxClosureParameters = 16;

// The context follows the record.
struct HandlerRecord : __ZKTypedValue {
    const ZKHandlerCallbacks* callbacks;
    ffi_closure* closure;
    void* functionPointer;
};

HandlerRecord& recordOf(ZKHandlerRef handler)
{
    return *ZKValueCast<HandlerRecord*>(handler);
}

bool invokeWithList(ZKHandlerRef handler, ZKProperListRef arguments, ZKProperListRef& changed, ZKValueRef& result)
{
    const std::span<const ZKValueRef> elements = ZKProperListElements(arguments);
    std::vector<ZKValueRef> values(elements.begin(), elements.end());
    for (ZKValueRef value : values)
        ZKValueRetain(value);
    ZKScopeGuard releaseValues([&] {
        for (ZKValueRef value : values)
            ZKValueRelease(value);
    });

    const auto count = static_cast<uint32_t>(values.size());
    ZKValueRef returned = nullptr;
    if (!ZKHandlerInvoke(handler, values.data(), count, returned))
        return false;
    ZKRef<ZKValueRef> owned = ZKAdopt(returned);
    if (!ZKProperListCreate(values.data(), count, changed))
        return false;
    result = owned.release();
    return true;
}

bool importForeignArgument(const ZKResolvedTypeInfo& type, void* contents, ZKValueRef& result)
{
    const ZKForeignTypeDescriptor& descriptor = *ZKForeignTypeInfoGetDescriptor(type.type);
    if (descriptor.defined && !descriptor.defined(contents))
        return ZKValueCopy(kZKNull, result);
    if (descriptor.bridgeType != kZKNullTypeInfo && descriptor.importValue)
        return descriptor.importValue(contents, false, result);

    ZKRef<ZKForeignValueRef> value;
    return ZKForeignValueCreate(type.namedType ? type.namedType : type.type, contents, value.out()) &&
           ZKDeliver(std::move(value), result);
}

bool importArgument(const ZKHandlerType::Parameter& parameter, void* slot, ZKValueRef& result)
{
    if (parameter.mode != ZKHandlerTypeFieldMode::In)
        return ZKErrorThrowUnimplemented(ZKSTR("closures only support in arguments"));
    ZKResolvedTypeInfo type;
    if (!ZKTypeInfoResolveOrNameUnbound(parameter.type, type))
        return false;
    if (ZKTypeInfoIsForeign(type.type))
        return importForeignArgument(type, slot, result);
    ZKValueRef value = *static_cast<ZKValueRef*>(slot);
    result = ZKValueRetain(value ? value : kZKNull);
    return true;
}

// Null, which stands for an undefined foreign value, leaves the slot zero.
void exportResult(const ZKResolvedTypeInfo& type, ZKRef<ZKValueRef> value, void* slot)
{
    if (type.namedType == kZKNullTypeInfo)
        return;
    if (!ZKTypeInfoIsForeign(type.type)) {
        *static_cast<ZKValueRef*>(slot) = value.release();
        return;
    }

    const ZKForeignTypeDescriptor& descriptor = *ZKForeignTypeInfoGetDescriptor(type.type);
    if (auto foreign = ZKValueAs<ZKForeignValueRef>(value))
        descriptor.copy(ZKForeignValueGetContentsPtr(foreign), slot);
    else if (value && value != kZKNull && descriptor.exportValue)
        descriptor.exportValue(value, false, slot);
}

void callFromC(ZKHandlerRef handler, void* returnSlot, void** argumentSlots)
{
    const ZKHandlerType& type = ZKBoundTypeBodyOf<ZKHandlerType>(recordOf(handler).typeInfo);
    const auto count = static_cast<uint32_t>(type.parameters.size());
    if (count > kMaxClosureParameters) {
        ZKErrorThrowUnimplemented(ZKSTR("closures only supported for handlers with at most 16 parameters"));
        return;
    }
    ZKResolvedTypeInfo returnType;
    if (!ZKTypeInfoResolveOrNameUnbound(type.returnType, returnType))
        return;

    std::array<ZKValueRef, kMaxClosureParameters> arguments = {};
    ZKScopeGuard releaseArguments([&] {
        for (ZKValueRef argument : arguments)
            ZKValueRelease(argument);
    });
    for (uint32_t index = 0; index < count; ++index) {
        if (!importArgument(type.parameters[index], argumentSlots[index], arguments[index]))
            return;
    }
    ZKValueRef result = nullptr;
    if (ZKHandlerInvoke(handler, arguments.data(), count, result))
        exportResult(returnType, ZKAdopt(result), returnSlot);
}

template <typename Narrow>
void signExtend(void* slot)
{
    Narrow narrow = 0;
    std::memcpy(&narrow, slot, sizeof(narrow));
    const ffi_sarg wide = narrow;
    std::memcpy(slot, &wide, sizeof(wide));
}

// libffi wants an integer result as a whole word.
void widenResult(const ffi_type& type, void* slot)
{
    if (type.type == FFI_TYPE_SINT8)
        signExtend<int8_t>(slot);
    else if (type.type == FFI_TYPE_SINT16)
        signExtend<int16_t>(slot);
    else if (type.type == FFI_TYPE_SINT32)
        signExtend<int32_t>(slot);
}

void trampoline(ffi_cif* cif, void* returnSlot, void** argumentSlots, void* handler)
{
    // The caller cannot be told of a failure, so it gets zero rather than whatever lay in the slot.
    const ffi_type& type = *cif->rtype;
    if (type.type != FFI_TYPE_VOID)
        std::memset(returnSlot, 0, type.type == FFI_TYPE_STRUCT ? type.size : std::max(type.size, sizeof(ffi_arg)));
    callFromC(static_cast<ZKHandlerRef>(handler), returnSlot, argumentSlots);
    widenResult(type, returnSlot);
}

bool makeClosure(ZKHandlerRef handler)
{
    HandlerRecord& record = recordOf(handler);
    void* cif = nullptr;
    if (!ZKHandlerTypeInfoGetCallInterface(record.typeInfo, FFI_DEFAULT_ABI, cif))
        return false;

    void* entry = nullptr;
    auto* closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &entry));
    if (!closure)
        return ZKErrorThrowOutOfMemory();
    if (ffi_prep_closure_loc(closure, static_cast<ffi_cif*>(cif), trampoline, handler, entry) != FFI_OK) {
        ffi_closure_free(closure);
        return ZKErrorThrowGeneric(ZKSTR("unexpected libffi failure"));
    }
    record.closure = closure;
    record.functionPointer = entry;
    return true;
}

} // namespace

bool ZKHandlerCreate(ZKTypeInfoRef type, const ZKHandlerCallbacks* callbacks, const void* context, ZKHandlerRef& result)
{
    HandlerRecord* record = ZKValueNew<HandlerRecord>(ZKValueTypeCode::Handler, callbacks->contextSize);
    if (!record)
        return false;
    record->typeInfo = ZKValueRetain(type);
    record->callbacks = callbacks;
    result = ZKValueCast<ZKHandlerRef>(record);
    if (callbacks->contextSize != 0)
        std::memcpy(ZKHandlerGetContext(result), context, callbacks->contextSize);
    return true;
}

void* ZKHandlerGetContext(ZKHandlerRef handler)
{
    return &recordOf(handler) + 1;
}

const ZKHandlerCallbacks* ZKHandlerGetCallbacks(ZKHandlerRef handler)
{
    return recordOf(handler).callbacks;
}

bool ZKHandlerInvoke(ZKHandlerRef handler, ZKValueRef* arguments, uint32_t count, ZKValueRef& result)
{
    return recordOf(handler).callbacks->invoke(ZKHandlerGetContext(handler), arguments, count, result);
}

ZKErrorRef ZKHandlerTryToInvokeWithList(ZKHandlerRef handler, ZKProperListRef& arguments, ZKValueRef& result)
{
    const ZKRef<ZKProperListRef> given = ZKAdopt(std::exchange(arguments, nullptr));
    result = nullptr;
    ZKErrorRef error = nullptr;
    if (!invokeWithList(handler, given, arguments, result))
        ZKErrorCatch(error);
    return error;
}

bool ZKHandlerGetFunctionPtr(ZKHandlerRef handler, void*& result)
{
    if (!recordOf(handler).closure && !makeClosure(handler))
        return false;
    result = recordOf(handler).functionPointer;
    return true;
}

void __ZKHandlerDestroy(ZKHandlerRef handler)
{
    const HandlerRecord& record = recordOf(handler);
    if (record.callbacks->release)
        record.callbacks->release(ZKHandlerGetContext(handler));
    if (record.closure)
        ffi_closure_free(record.closure);
    ZKValueRelease(record.typeInfo);
}

bool __ZKHandlerCopyDescription(ZKHandlerRef handler, ZKStringRef& result)
{
    auto describe = recordOf(handler).callbacks->describe;
    return describe ? describe(ZKHandlerGetContext(handler), result) : ZKStringCopy(ZKSTR("<handler>"), result);
}
