// Resolving types, and deciding whether a value of one may stand where another is wanted.
#include "foundation/error.h"
#include "foundation/internal/type_bodies.h"

#include <algorithm>

namespace {

// The type with its aliases and optionality taken off; `type` is null when what is left is an unbound name.
ZKResolvedTypeInfo unwrap(ZKTypeInfoRef type)
{
    bool isOptional = false;
    for (;;) {
        const ZKTypeBody& body = ZKBoxedBody<ZKTypeBody>(type);
        if (const auto* named = std::get_if<ZKNamedType>(&body))
            return {isOptional, type, named->bound};
        if (const auto* alias = std::get_if<ZKAliasType>(&body)) {
            type = alias->target;
        } else if (const auto* optional = std::get_if<ZKOptionalType>(&body)) {
            type = optional->base;
            isOptional = true;
        } else {
            return {isOptional, nullptr, type};
        }
    }
}

// Null for a type that cannot have a base, and kZKNullTypeInfo for one that has none.
ZKTypeInfoRef baseOf(ZKTypeInfoRef type)
{
    if (const auto* foreign = ZKTypeBodyIf<ZKForeignType>(type))
        return foreign->base;
    if (const auto* record = ZKTypeBodyIf<ZKRecordType>(type))
        return record->base;
    const auto* custom = ZKTypeBodyIf<ZKCustomType>(type);
    return custom ? custom->base.get() : nullptr;
}

bool derivesFrom(ZKTypeInfoRef type, const ZKResolvedTypeInfo& target)
{
    if (!target.namedType && type == target.type)
        return true;
    // A record type keeps its base without the name, so the target's bound type counts as well.
    for (ZKTypeInfoRef base = baseOf(type); base && base != kZKNullTypeInfo;
         base = baseOf(ZKTypeInfoGetBoundOrSelf(base))) {
        if (base == target.namedType || base == target.type)
            return true;
    }
    return false;
}

bool bridgesTo(const ZKForeignType& foreign, ZKTypeInfoRef namedType)
{
    return foreign.bridge != kZKNullTypeInfo && foreign.bridge == namedType;
}

// A comparison of two handler types that is under way. Named handler types can mention themselves; meeting a pair
// again adds nothing to the question, so it is taken to conform.
struct HandlerComparison {
    const ZKHandlerType* source;
    const ZKHandlerType* target;
    const HandlerComparison* outer;

    bool isRepeated() const
    {
        for (const HandlerComparison* other = outer; other; other = other->outer) {
            if (other->source == source && other->target == target)
                return true;
        }
        return false;
    }
};

bool resolvedConforms(const ZKResolvedTypeInfo& source, const ZKResolvedTypeInfo& target,
                      const HandlerComparison* outer);

bool conforms(ZKTypeInfoRef source, ZKTypeInfoRef target, const HandlerComparison* outer)
{
    ZKResolvedTypeInfo resolvedSource;
    ZKResolvedTypeInfo resolvedTarget;
    return ZKTypeInfoResolve(source, resolvedSource) && ZKTypeInfoResolve(target, resolvedTarget) &&
           resolvedConforms(resolvedSource, resolvedTarget, outer);
}

bool handlerConforms(const HandlerComparison& comparison)
{
    if (comparison.isRepeated())
        return true;
    const auto parameterConforms = [&](const ZKHandlerType::Parameter& source, const ZKHandlerType::Parameter& target) {
        return source.mode == target.mode &&
               (source.mode == ZKHandlerTypeFieldMode::Out || conforms(source.type, target.type, &comparison)) &&
               (source.mode == ZKHandlerTypeFieldMode::In || conforms(target.type, source.type, &comparison));
    };
    const ZKHandlerType& source = *comparison.source;
    const ZKHandlerType& target = *comparison.target;
    return source.parameters.size() == target.parameters.size() &&
           conforms(source.returnType, target.returnType, &comparison) &&
           std::equal(source.parameters.begin(), source.parameters.end(), target.parameters.begin(), parameterConforms);
}

bool resolvedConforms(const ZKResolvedTypeInfo& source, const ZKResolvedTypeInfo& target,
                      const HandlerComparison* outer)
{
    if (source.namedType && source.namedType == target.namedType)
        return true;
    if (source.namedType == kZKNullTypeInfo)
        return target.isOptional;
    if (target.namedType == kZKAnyTypeInfo)
        return true;

    if (const auto* foreign = ZKTypeBodyIf<ZKForeignType>(source.type))
        return bridgesTo(*foreign, target.namedType) || derivesFrom(source.type, target);
    if (const auto* foreign = ZKTypeBodyIf<ZKForeignType>(target.type))
        return bridgesTo(*foreign, source.namedType);
    if (ZKTypeInfoIsHandler(source.type) && ZKTypeInfoIsHandler(target.type))
        return handlerConforms(
            {ZKTypeBodyIf<ZKHandlerType>(source.type), ZKTypeBodyIf<ZKHandlerType>(target.type), outer});
    return (ZKTypeInfoIsRecord(source.type) || ZKTypeInfoIsCustom(source.type)) && derivesFrom(source.type, target);
}

} // namespace

bool ZKTypeInfoResolve(ZKTypeInfoRef type, ZKResolvedTypeInfo& result)
{
    const ZKResolvedTypeInfo resolved = unwrap(type);
    if (!resolved.type)
        return ZKErrorThrowGeneric(nullptr);
    result = resolved;
    return true;
}

bool ZKTypeInfoResolveOrNameUnbound(ZKTypeInfoRef type, ZKResolvedTypeInfo& result)
{
    result = unwrap(type);
    return result.type || ZKErrorThrowUnboundType(result.namedType);
}

bool ZKTypeInfoConforms(ZKTypeInfoRef source, ZKTypeInfoRef target)
{
    return conforms(source, target, nullptr);
}

bool ZKResolvedTypeInfoConforms(const ZKResolvedTypeInfo& source, const ZKResolvedTypeInfo& target)
{
    return resolvedConforms(source, target, nullptr);
}
