// The named error types of the machine, raised with key-value fields as ZKErrorCreateAndThrow takes them.
#include "script/vm/runtime_errors.h"

#include "foundation/name.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "foundation/type_info.h"

#include <iterator>

namespace {

struct ErrorEntry {
    const char* name;
    const char* message;
};

// Expands the same list as the ZKScriptError enumeration, so entry and enumerator agree by
// position. errorTypes is indexed in the same way.
constexpr ErrorEntry kErrors[] = {
#define ZK_SCRIPT_ERROR(enumerator, name, message) {name, message},
#include "script/vm/runtime_errors.def"
#undef ZK_SCRIPT_ERROR
};

ZKTypeInfoRef errorTypes[std::size(kErrors)];

} // namespace

// Stops at the first failure. Types made before it stay in errorTypes until
// ZKScriptReleaseErrorTypes drops them.
bool ZKScriptCreateErrorTypes()
{
    for (size_t index = 0; index < std::size(kErrors); ++index) {
        ZKRef<ZKNameRef> name;
        ZKRef<ZKStringRef> message;
        if (!ZKNameCreateWithNativeChars(kErrors[index].name, name.out()) ||
            !ZKStringCreateWithCString(kErrors[index].message, message.out()) ||
            !ZKNamedErrorTypeInfoCreate(name, ZKNAME("runtime"), message, errorTypes[index]))
            return false;
    }
    return true;
}

// Leaves null in each slot, so a later ZKScriptGetErrorType answers the generic type again.
void ZKScriptReleaseErrorTypes()
{
    for (ZKTypeInfoRef& type : errorTypes)
        ZKValueRelease(std::exchange(type, nullptr));
}

ZKTypeInfoRef ZKScriptGetErrorType(ZKScriptError error)
{
    // Before start-up the generic type stands in, so that a raise still fails with a message.
    ZKTypeInfoRef type = errorTypes[static_cast<size_t>(error)];
    return type ? type : kZKGenericErrorTypeInfo;
}

// Tries the cheapest answer first: the type's own name, then a non-empty alias name, then the
// named type behind it.
ZKNameRef ZKScriptGetTypeName(ZKTypeInfoRef type)
{
    if (!type)
        return kZKEmptyName;
    if (ZKTypeInfoIsNamed(type))
        return ZKNamedTypeInfoGetName(type);
    if (ZKTypeInfoIsAlias(type) && !ZKNameIsEmpty(ZKAliasTypeInfoGetName(type)))
        return ZKAliasTypeInfoGetName(type);
    ZKResolvedTypeInfo resolved;
    if (ZKTypeInfoResolve(type, resolved) && resolved.namedType)
        return ZKNamedTypeInfoGetName(resolved.namedType);
    // A failed resolve may leave an error pending. It is cleared because this function reports
    // failure only by the empty name.
    ZKErrorReset();
    return kZKEmptyName;
}
