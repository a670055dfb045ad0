// Script values as the typed values of builder-language handlers, and back.
#include "exec/extension/extensions.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "lang/execution_context.h"

#include <gtest/gtest.h>

namespace {

ZKRef<ZKValueRef> text(const char* chars)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(chars, result.out()));
    return result;
}

ZKRef<ZKTypeInfoRef> optional(ZKTypeInfoRef type)
{
    ZKRef<ZKTypeInfoRef> result;
    EXPECT_TRUE(ZKOptionalTypeInfoCreate(type, result.out()));
    return result;
}

// The value converted to the type, described; "none" when it has no such form.
std::string converted(ZKTypeInfoRef type, ZKRef<ZKValueRef> value)
{
    ZKExecutionContext context;
    bool done = false;
    if (!ZKEngineConvertValueToTypeInfo(context, type, value, done)) {
        ZKErrorReset();
        return "error";
    }
    if (!done)
        return "none";
    ZKRef<ZKStringRef> description;
    return ZKValueCopyDescription(value, description.out()) ? ZKStringToStdNative(description) : "?";
}

TEST(ExtensionValues, ScriptValuesTakeTheParameterType)
{
    EXPECT_EQ(converted(kZKBooleanTypeInfo, text("TRUE")), "true");
    EXPECT_EQ(converted(kZKBooleanTypeInfo, text("yes")), "none");
    EXPECT_EQ(converted(optional(kZKNumberTypeInfo), text("")), "<null>");
    EXPECT_EQ(converted(kZKNumberTypeInfo, text("")), "none");
    EXPECT_EQ(converted(kZKNumberTypeInfo, text("abc")), "none");
    EXPECT_EQ(converted(kZKNumberTypeInfo, text("2.5")), "2.500000");
    // A foreign type takes the value of the type that it bridges to.
    EXPECT_NE(converted(kZKIntTypeInfo, text("7")).find('7'), std::string::npos);
    EXPECT_EQ(converted(kZKIntTypeInfo, text("seven")), "none");
}

ZKRef<ZKValueRef> sparseArray(std::initializer_list<int32_t> keys)
{
    ZKRef<ZKArrayRef> array;
    EXPECT_TRUE(ZKArrayCreateMutable(array.out()));
    for (const int32_t key : keys)
        EXPECT_TRUE(ZKArrayStoreValueAtIndex(array, key, text("x")));
    return array;
}

TEST(ExtensionValues, OnlySequencesBecomeLists)
{
    EXPECT_EQ(converted(kZKProperListTypeInfo, sparseArray({1, 2, 4})), "none");
    EXPECT_EQ(converted(kZKProperListTypeInfo, sparseArray({1, 2, 3})), "[\"x\", \"x\", \"x\"]");
}

TEST(ExtensionValues, ListsComeBackAsArraysAndHandlesDoNot)
{
    const ZKRef<ZKValueRef> letters[] = {text("a"), text("b"), text("c")};
    const ZKValueRef elements[] = {letters[0], letters[1], letters[2]};
    ZKRef<ZKProperListRef> list;
    ASSERT_TRUE(ZKProperListCreate(elements, 3, list.out()));
    ZKRef<ZKValueRef> value = list;
    ZKExecutionContext context;
    ASSERT_TRUE(ZKEngineConvertValueFromExtension(context, value));
    ASSERT_TRUE(ZKValueIs<ZKArrayRef>(value));
    ZKValueRef second = nullptr;
    ASSERT_TRUE(ZKArrayFetchValueAtIndex(ZKValueCast<ZKArrayRef>(value.get()), 2, second));
    EXPECT_EQ(ZKStringToStdNative(ZKValueCast<ZKStringRef>(second)), "b");

    ZKRef<ZKValueRef> type = ZKRetain(static_cast<ZKValueRef>(kZKNumberTypeInfo));
    EXPECT_FALSE(ZKEngineConvertValueFromExtension(context, type));
    ZKRef<ZKErrorRef> error;
    ASSERT_TRUE(ZKErrorCatch(error.out()));
    EXPECT_EQ(ZKStringToStdNative(ZKErrorGetMessage(error)), "unrepresentable value");
}

ZKRef<ZKValueRef> number(double real)
{
    ZKRef<ZKNumberRef> result;
    EXPECT_TRUE(ZKNumberCreateWithReal(real, result.out()));
    return result;
}

// The value converted to the type and back to a script value, described: what a script that sets a property or an
// argument of the type, and reads it again, gets. "none" when it has no such form, "misfit" when the typed value is no
// value of the type for the machine, "unrepresentable" when it has no script form.
std::string roundTrip(ZKTypeInfoRef type, ZKRef<ZKValueRef> value)
{
    ZKExecutionContext context;
    bool done = false;
    if (!ZKEngineConvertValueToTypeInfo(context, type, value, done) || !done)
        return ZKErrorReset(), "none";
    if (!ZKTypeInfoConforms(ZKValueGetTypeInfo(value), type))
        return ZKErrorReset(), "misfit";
    if (!ZKEngineConvertValueFromExtension(context, value))
        return ZKErrorReset(), "unrepresentable";
    ZKRef<ZKStringRef> description;
    return ZKValueCopyDescription(value, description.out()) ? ZKStringToStdNative(description) : "?";
}

TEST(ExtensionValues, EveryBuiltinTypeTakesAScriptValueAndGivesItBack)
{
    struct Case {
        ZKTypeInfoRef type;
        ZKRef<ZKValueRef> value;
        const char* expected;
    };
    const Case cases[] = {
        {kZKAnyTypeInfo, text("abc"), "\"abc\""},
        {kZKBooleanTypeInfo, text("False"), "false"},
        {kZKNumberTypeInfo, text("2.5"), "2.500000"},
        {kZKStringTypeInfo, number(3), "\"3\""},
        {kZKDataTypeInfo, text("ab"), "<data: 2 B>"},
        {kZKArrayTypeInfo, text("x"), "{}"},
        {kZKProperListTypeInfo, sparseArray({1, 2}), "{1: \"x\", 2: \"x\"}"},
        {kZKBoolTypeInfo, text("true"), "true"},
        {kZKBoolTypeInfo, ZKRetain(static_cast<ZKValueRef>(kZKFalse)), "false"},
        {kZKBoolTypeInfo, text("3"), "none"},
        {kZKIntTypeInfo, text("-7"), "-7"},
        {kZKUIntTypeInfo, number(7), "7"},
        {kZKFloatTypeInfo, text("1.5"), "1.500000"},
        {kZKDoubleTypeInfo, number(0.25), "0.250000"},
        // A pointer has no script form to be made from.
        {kZKPointerTypeInfo, text("x"), "none"},
        {kZKSizeTypeInfo, text("12"), "12"},
        {kZKSSizeTypeInfo, text("-12"), "-12"},
        {kZKUIntTypeInfo, text("-1"), "none"},
        {kZKSizeTypeInfo, number(-1), "none"},
        // An integer too large for the type is stored as the largest that it holds.
        {kZKIntTypeInfo, number(1e20), "2147483647"},
        {kZKNameTypeInfo, text("x"), "none"},
        {kZKListTypeInfo, text("x"), "none"},
    };
    for (const Case& each : cases) {
        ZKRef<ZKStringRef> name;
        ZKValueCopyDescription(each.type, name.out());
        EXPECT_EQ(roundTrip(each.type, each.value), each.expected) << ZKStringToStdNative(name);
    }
}

// A record made from a script's array is one of the record type as the module names it.
TEST(ExtensionValues, AnArrayBecomesARecordOfTheNamedType)
{
    const ZKRecordTypeFieldInfo fields[] = {{ZKNAME("x"), kZKNumberTypeInfo}, {ZKNAME("y"), kZKNumberTypeInfo}};
    ZKRef<ZKTypeInfoRef> record;
    ZKRef<ZKTypeInfoRef> named;
    ASSERT_TRUE(ZKRecordTypeInfoCreate(fields, 2, kZKNullTypeInfo, record.out()));
    ASSERT_TRUE(ZKNamedTypeInfoCreate(ZKNAME("com.example.conversion.Point"), named.out()));
    ASSERT_TRUE(ZKNamedTypeInfoBind(named, record));
    ZKRef<ZKArrayRef> point;
    ASSERT_TRUE(ZKArrayCreateMutable(point.out()));
    ASSERT_TRUE(ZKArrayStoreValue(point, ZKKeyCase::Insensitive, ZKNAME("X"), text("1")));
    ASSERT_TRUE(ZKArrayStoreValue(point, ZKKeyCase::Insensitive, ZKNAME("y"), number(2)));
    EXPECT_EQ(roundTrip(named, point), "{x: 1.000000, y: 2.000000}");
    ZKNamedTypeInfoUnbind(named);
}

} // namespace
