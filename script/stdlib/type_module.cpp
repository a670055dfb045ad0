// "com.vexel.type" and "com.vexel.typeconvert": emptiness, definedness and kind tests, comparisons with nothing, and
// splitting and joining strings.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "script/stdlib/modules.h"

namespace {

// The builder language's "is empty", which is not the empty of scripts (ZKValueIsEmpty): the null value is not empty
// here, and a proper list is empty without elements. Delimited lists are not asked after, since builder code never
// holds one.
bool isEmpty(ZKValueRef value)
{
    // Null is answered before its type code is asked for. As ZKTypeEvalIsNotEmpty negates this
    // answer, null counts as not empty there.
    if (!value)
        return false;
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Name:
        return ZKNameIsEmpty(ZKValueCast<ZKNameRef>(value));
    case ZKValueTypeCode::String:
        return ZKStringIsEmpty(ZKValueCast<ZKStringRef>(value));
    case ZKValueTypeCode::Data:
        return ZKDataIsEmpty(ZKValueCast<ZKDataRef>(value));
    case ZKValueTypeCode::Array:
        return ZKArrayIsEmpty(ZKValueCast<ZKArrayRef>(value));
    case ZKValueTypeCode::ProperList:
        return ZKProperListIsEmpty(ZKValueCast<ZKProperListRef>(value));
    // Numbers, booleans and other kinds have no empty value here, so 0 and false are not empty.
    default:
        return false;
    }
}

// Null is of no kind: the test on value stops before the type code is read, and the answer is
// false.
bool isOfKind(ZKValueRef value, ZKValueTypeCode code)
{
    return value && ZKValueGetTypeCode(value) == code;
}

} // namespace

ZK_EXPORT void ZKTypeEvalIsEmpty(ZKValueRef target, bool* value)
{
    *value = isEmpty(target);
}

ZK_EXPORT void ZKTypeEvalIsNotEmpty(ZKValueRef target, bool* value)
{
    *value = !isEmpty(target);
}

ZK_EXPORT void ZKTypeEvalIsDefined(ZKValueRef target, bool* value)
{
    *value = target != nullptr;
}

ZK_EXPORT void ZKTypeEvalIsNotDefined(ZKValueRef target, bool* value)
{
    *value = target == nullptr;
}

// Writes one exported kind test per use. Name is pasted after ZKTypeEvalIs, so it carries the
// article of the script's wording, and Code picks the enumerator: ABoolean and Boolean make
// ZKTypeEvalIsABoolean, which tests for ZKValueTypeCode::Boolean.
#define ZK_KIND_TEST(Name, Code)                                                                                       \
    ZK_EXPORT void ZKTypeEvalIs##Name(ZKValueRef target, bool* value)                                                  \
    {                                                                                                                  \
        *value = isOfKind(target, ZKValueTypeCode::Code);                                                              \
    }
ZK_KIND_TEST(ABoolean, Boolean)
ZK_KIND_TEST(ANumber, Number)
ZK_KIND_TEST(AString, String)
ZK_KIND_TEST(AData, Data)
ZK_KIND_TEST(AnArray, Array)
ZK_KIND_TEST(AList, ProperList)
#undef ZK_KIND_TEST

ZK_EXPORT void ZKNothingEvalIsEqualToNothing(ZKValueRef left, ZKValueRef, bool* value)
{
    *value = left == nullptr;
}

// The unnamed operand is the one typed as nothing. It stays in the signature because the handler
// type made in addNothingComparisons lists Left, Right and Value; without it, value would be read
// from the wrong argument.
ZK_EXPORT void ZKNothingEvalIsNotEqualToNothing(ZKValueRef left, ZKValueRef, bool* value)
{
    *value = left != nullptr;
}

// The mirrored pair: nothing stands on the left, so the right operand is the one tested.
ZK_EXPORT void ZKNothingEvalIsNothingEqualTo(ZKValueRef, ZKValueRef right, bool* value)
{
    *value = right == nullptr;
}

ZK_EXPORT void ZKNothingEvalIsNothingNotEqualTo(ZKValueRef, ZKValueRef right, bool* value)
{
    *value = right != nullptr;
}

// Gives its list as the return value instead of through an out parameter, and null on failure.
// Splitting "a,b,c" by "," gives the three elements a, b and c.
ZK_EXPORT ZKProperListRef ZKTypeConvertExecSplitStringByDelimiter(ZKStringRef target, ZKStringRef delimiter)
{
    ZKProperListRef result = nullptr;
    return ZKStringSplitByDelimiter(target, delimiter, kZKStringOptionCompareExact, result) ? result : nullptr;
}

// Joins by way of a delimited list, which puts the delimiter between its elements when it is
// turned into a string: a, b and c with ", " give "a, b, c". An empty target skips the loop and
// converts a list to which nothing was appended.
ZK_EXPORT ZKStringRef ZKTypeConvertExecCombineListWithDelimiter(ZKProperListRef target, ZKStringRef delimiter)
{
    ZKRef<ZKListRef> list;
    if (!ZKListCreateMutable(delimiter, list.out()))
        return nullptr;
    for (ZKValueRef element : ZKProperListElements(target)) {
        // Elements are checked one at a time as they are appended, so a number in third place is
        // found after two appends. The half-built list is dropped with its ZKRef, and no partial
        // string comes out.
        if (!ZKValueIs<ZKStringRef>(element)) {
            ZKErrorThrowGeneric(ZKSTR("cannot combine list with non-string elements"));
            return nullptr;
        }
        if (!ZKListAppend(list, element))
            return nullptr;
    }
    ZKStringRef result = nullptr;
    return list.consume(ZKListCopyAsStringAndRelease, result) ? result : nullptr;
}

namespace {

// The question mark is for a target that may be nothing. The definedness and kind tests have a
// useful answer for null, so they accept it; the two emptiness tests are declared without it.
const ZKStdForeign kTypeFunctions[] = {
    ZK_STD_FOREIGN(ZKTypeEvalIsEmpty, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsNotEmpty, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsDefined, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsNotDefined, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsABoolean, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsANumber, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsAString, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsAData, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsAnArray, "in Target?, out Value"),
    ZK_STD_FOREIGN(ZKTypeEvalIsAList, "in Target?, out Value"),
};

const ZKStdForeign kConvertFunctions[] = {
    ZK_STD_FOREIGN(ZKTypeConvertExecSplitStringByDelimiter, "in Target, in Delimiter"),
    ZK_STD_FOREIGN(ZKTypeConvertExecCombineListWithDelimiter, "in Target, in Delimiter"),
};

// The comparisons with nothing take one operand typed as nothing, which the table cannot derive from a C type.
void addNothingComparisons(ZKStdModule& module)
{
    using enum ZKScriptParameterMode;
    using Type = ZKStdType;
    // Only this operand takes both a value and nothing. The other one is typed as nothing, which
    // is what tells these handlers apart from ordinary comparisons.
    const uint32_t anything = module.optional(module.type(Type::Any));
    const uint32_t nothing = module.type(Type::Nothing);
    const uint32_t cbool = module.type(Type::CBool);
    const uint32_t undefined = module.type(Type::Nothing);
    const uint32_t leftAny =
        module.foreignHandlerType(undefined, {{In, "Left", anything}, {In, "Right", nothing}, {Out, "Value", cbool}});
    const uint32_t rightAny =
        module.foreignHandlerType(undefined, {{In, "Left", nothing}, {In, "Right", anything}, {Out, "Value", cbool}});
    // The index is kept because syntax, unlike syntaxes, takes a definition's index and not its
    // name. The first string names the handler, and the last names the C function it binds.
    const uint32_t equal =
        module.foreignHandler("ZKNothingEvalIsEqualToNothing", leftAny, "ZKNothingEvalIsEqualToNothing");
    const uint32_t notEqual =
        module.foreignHandler("ZKNothingEvalIsNotEqualToNothing", leftAny, "ZKNothingEvalIsNotEqualToNothing");
    module.foreignHandler("ZKNothingEvalIsNothingEqualTo", rightAny, "ZKNothingEvalIsNothingEqualTo");
    module.foreignHandler("ZKNothingEvalIsNothingNotEqualTo", rightAny, "ZKNothingEvalIsNothingNotEqualTo");
    module.syntax("NothingIsNothing", equal, 0);
    module.syntax("NothingIsNotNothing", notEqual, 0);
}

bool buildType(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.type", {"com.vexel.foreign", "__builtin__"});
    module.add(kTypeFunctions);
    addNothingComparisons(module);
    // Two syntaxes may share one function: not undefined is the same as defined, so IsNotUndefined
    // goes to ZKTypeEvalIsDefined, and IsUndefined goes to ZKTypeEvalIsNotDefined.
    module.syntaxes({
        {"IsEmpty", "ZKTypeEvalIsEmpty"},
        {"IsNotEmpty", "ZKTypeEvalIsNotEmpty"},
        {"IsDefined", "ZKTypeEvalIsDefined"},
        {"IsNotUndefined", "ZKTypeEvalIsDefined"},
        {"IsNotDefined", "ZKTypeEvalIsNotDefined"},
        {"IsUndefined", "ZKTypeEvalIsNotDefined"},
        {"IsABoolean", "ZKTypeEvalIsABoolean"},
        {"IsANumber", "ZKTypeEvalIsANumber"},
        {"IsAString", "ZKTypeEvalIsAString"},
        {"IsAData", "ZKTypeEvalIsAData"},
        {"IsAnArray", "ZKTypeEvalIsAnArray"},
        {"IsAList", "ZKTypeEvalIsAList"},
    });
    return module.finish(image);
}

bool buildTypeConvert(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.typeconvert", {"__builtin__"});
    module.add(kConvertFunctions);
    module.syntaxes({
        {"StringSplitBy", "ZKTypeConvertExecSplitStringByDelimiter"},
        {"CombineListWith", "ZKTypeConvertExecCombineListWithDelimiter"},
    });
    return module.finish(image);
}

} // namespace

const ZKBuiltinModuleEntry kZKTypeModuleEntry = {"com.vexel.type", buildType, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKTypeConvertModuleEntry = {"com.vexel.typeconvert", buildTypeConvert, nullptr, nullptr};
