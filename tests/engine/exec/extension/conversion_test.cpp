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

} // namespace
