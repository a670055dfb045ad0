// Foreign values. The builtin foreign types are in foreign_types.cpp.
#include "foundation/foreign.h"

#include "foundation/error.h"
#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/string.h"
#include "foundation/type_info.h"

namespace {

const ZKForeignTypeDescriptor& descriptorOf(ZKForeignValueRef value)
{
    return *ZKForeignTypeInfoGetDescriptor(ZKValueGetTypeInfo(value));
}

// `fill` receives the type's descriptor and the zero-filled contents.
template <typename Fill>
bool create(ZKTypeInfoRef type, ZKForeignValueRef& result, Fill fill)
{
    if (!ZKTypeInfoGetBoundOrSelf(type))
        return ZKErrorThrowUnboundType(type);
    const ZKForeignTypeDescriptor& descriptor = *ZKForeignTypeInfoGetDescriptor(type);
    ZKValueRef value = nullptr;
    if (!ZKValueAllocate(ZKValueTypeCode::Foreign, sizeof(__ZKTypedValue) + descriptor.size, value))
        return false;
    if (!fill(descriptor, ZKValueGetExtraBytesPtr(value))) {
        ZKValueDeallocate(value);
        return false;
    }
    static_cast<__ZKTypedValue*>(value)->typeInfo = ZKValueRetain(type);
    result = ZKValueCast<ZKForeignValueRef>(value);
    return true;
}

} // namespace

bool ZKForeignValueCreate(ZKTypeInfoRef type, void* contents, ZKForeignValueRef& result)
{
    return create(type, result, [=](const ZKForeignTypeDescriptor& descriptor, void* target) {
        return descriptor.copy(contents, target);
    });
}

bool ZKForeignValueCreateAndRelease(ZKTypeInfoRef type, void* contents, ZKForeignValueRef& result)
{
    return create(type, result, [=](const ZKForeignTypeDescriptor& descriptor, void* target) {
        return descriptor.move(contents, target);
    });
}

bool ZKForeignValueExport(ZKTypeInfoRef type, ZKValueRef value, ZKForeignValueRef& result)
{
    return create(type, result, [=](const ZKForeignTypeDescriptor& descriptor, void* target) {
        return descriptor.exportValue ? descriptor.exportValue(value, false, target) : ZKErrorThrowGeneric(nullptr);
    });
}

void* ZKForeignValueGetContentsPtr(ZKForeignValueRef value)
{
    return ZKValueGetExtraBytesPtr(value);
}

void __ZKForeignValueDestroy(ZKForeignValueRef value)
{
    ZKTypeInfoRef type = ZKValueGetTypeInfo(value);
    if (ZKTypeInfoGetBoundOrSelf(type) && descriptorOf(value).finalize)
        descriptorOf(value).finalize(ZKForeignValueGetContentsPtr(value));
    ZKValueRelease(type);
}

bool __ZKForeignValueIsEqualTo(ZKForeignValueRef left, ZKForeignValueRef right)
{
    // The callback cannot make sense of the contents of an unrelated type, which may not even be as long.
    const ZKForeignTypeDescriptor& descriptor = descriptorOf(left);
    if (descriptor.equal != descriptorOf(right).equal || descriptor.size != descriptorOf(right).size)
        return false;
    bool isEqual = false;
    return descriptor.equal(ZKForeignValueGetContentsPtr(left), ZKForeignValueGetContentsPtr(right), isEqual) &&
           isEqual;
}

ZKHash __ZKForeignValueHash(ZKForeignValueRef value)
{
    ZKHash hash = 0;
    return descriptorOf(value).hash(ZKForeignValueGetContentsPtr(value), hash) ? hash : 0;
}

bool __ZKForeignValueCopyDescription(ZKForeignValueRef value, ZKStringRef& result)
{
    auto describe = descriptorOf(value).describe;
    return describe ? describe(ZKForeignValueGetContentsPtr(value), result)
                    : ZKStringFormat(result, "<foreign: %p>", value);
}
