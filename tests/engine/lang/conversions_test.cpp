// Converting values between text, numbers and booleans as scripts see them.
#include "foundation/data.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "support/error_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A failed creation is reported but does not stop the calling test, which then goes on with
// whatever the reference holds.
ZKRef<ZKStringRef> text(const char* chars)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(chars, result.out()));
    return result;
}

// Null gets a text of its own, so a comparison with it fails readably and cannot be mistaken for
// the empty string.
std::string native(ZKStringRef string)
{
    return string ? ZKStringToStdNative(string) : "(null)";
}

ZKRef<ZKNumberRef> real(double value)
{
    ZKRef<ZKNumberRef> number;
    EXPECT_TRUE(ZKNumberCreateWithReal(value, number.out()));
    return number;
}

// The text of a value, or "(fails)".
std::string textOf(const ZKExecutionContext& context, ZKValueRef value)
{
    ZKRef<ZKStringRef> result;
    return context.convertToString(value, result) ? native(result) : "(fails)";
}

// Takes the route through convert for script values, where the overload above uses
// convertToString. Number formatting is checked through both, since the two must give the same
// text.
std::string textOf(const ZKExecutionContext& context, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> result;
    return context.convert(value, result) ? native(result) : "(fails)";
}

TEST(ConversionsTest, TextToNumber)
{
    const ZKExecutionContext context;
    struct Case {
        ZKValueRef value;
        bool converts;
        double number;
    };
    // These references own their strings while the table below holds plain handles, so they have
    // to outlive the loop.
    const ZKRef<ZKStringRef> spaced = text("  -12.5");
    const ZKRef<ZKStringRef> hex = text("0x1F");
    const ZKRef<ZKStringRef> word = text("true");
    const ZKRef<ZKStringRef> trailing = text("12abc");
    // Empty and null count as zero, and leading spaces are skipped. The whole text must be a
    // number, so "12abc" fails instead of giving 12, and neither the word nor the boolean true
    // counts as 1.
    const Case cases[] = {
        {kZKEmptyString, true, 0}, {kZKNull, true, 0},  {spaced, true, -12.5}, {hex, true, 31},
        {word, false, 0},          {kZKTrue, false, 0}, {trailing, false, 0},  {kZKEmptyArray, false, 0},
    };
    for (const Case& test : cases) {
        // No case expects -1, so a conversion that reports success without storing a number is
        // noticed.
        double number = -1;
        EXPECT_EQ(context.convertToReal(test.value, number), test.converts) << textOf(context, test.value);
        if (test.converts)
            EXPECT_EQ(number, test.number) << textOf(context, test.value);
    }
}

TEST(ConversionsTest, OctalsAreReadOnlyWhenAskedAndNeverCached)
{
    ZKExecutionContext context;
    context.setConvertOctals(true);
    const ZKRef<ZKStringRef> octal = text("010");
    double number = 0;
    ASSERT_TRUE(context.convertToReal(octal, number));
    EXPECT_EQ(number, 8);
    double cached;
    // The octal reading, 8, must not be kept with the string: a later reader with octals off would
    // get 8 where 10 is right.
    EXPECT_FALSE(ZKStringGetNumericValue(octal, cached));

    context.setConvertOctals(false);
    ASSERT_TRUE(context.convertToReal(octal, number));
    EXPECT_EQ(number, 10);
    // The decimal reading is kept, and the string now carries 10 into the last step.
    ASSERT_TRUE(ZKStringGetNumericValue(octal, cached));
    EXPECT_EQ(cached, 10);

    // What was cached while octals were off must not change the reading once they are on.
    context.setConvertOctals(true);
    ASSERT_TRUE(context.convertToReal(octal, number));
    EXPECT_EQ(number, 8);
}

TEST(ConversionsTest, BooleansAreTrueAndFalseInAnyCase)
{
    const ZKExecutionContext context;
    // The two arrays go together by index, and the loop runs over the length of this one; a new
    // spelling needs its answer at the same place below.
    const char* spellings[] = {"TRUE", "True", "false", "FaLsE", "yes", "1", ""};
    const bool converts[] = {true, true, true, true, false, false, false};
    for (size_t index = 0; index < std::size(spellings); ++index) {
        ZKRef<ZKBooleanRef> boolean;
        EXPECT_EQ(context.convertToBoolean(text(spellings[index]), boolean), converts[index]) << spellings[index];
    }
    bool truth = false;
    ASSERT_TRUE(context.convertToBool(text("tRuE"), truth));
    EXPECT_TRUE(truth);
}

TEST(ConversionsTest, NumberFormat)
{
    ZKExecutionContext context;
    struct Case {
        ZKNumberFormat format;
        double value;
        const char* text;
    };
    // The three numbers act as the full width, the most decimals and the fewest. With {8, 6, 2},
    // 2.5 is first 2.500000, eight characters, and then loses zeros down to two decimals. {5, 2,
    // 2} pads 3 to five characters, 03.00, and {3, 0, 0} rounds 7.6 and pads it to 008. The
    // default keeps six decimals and drops trailing zeros, so a tiny negative value becomes "0"
    // without a sign.
    const Case cases[] = {
        {{}, 0.1, "0.1"},          {{}, 3, "3"},           {{}, -0.0000001, "0"},
        {{}, 1.0 / 3, "0.333333"}, {{}, -42, "-42"},       {{}, 1e15, "1000000000000000"},
        {{8, 6, 2}, 2.5, "2.50"},  {{8, 6, 2}, 3, "3.00"}, {{5, 2, 2}, 3, "03.00"},
        {{3, 0, 0}, 7.6, "008"},   {{}, INFINITY, "inf"},  {{}, -INFINITY, "-inf"},
    };
    for (const Case& test : cases) {
        context.setNumberFormat(test.format);
        // The same value goes in as a number object and, on the next line, as a bare double; the
        // texts must agree.
        EXPECT_EQ(textOf(context, real(test.value).get()), test.text) << test.value;
        EXPECT_EQ(textOf(context, ZKExecValue(test.value)), test.text) << test.value;
    }

    // An integer prints without decimals whatever the format.
    context.setNumberFormat({8, 6, 2});
    ZKRef<ZKNumberRef> integer;
    // Made as an integer, unlike the 3 in the table, which is a real and prints as 3.00 under the
    // same format.
    ASSERT_TRUE(ZKNumberCreateWithInteger(7, integer.out()));
    EXPECT_EQ(textOf(context, integer.get()), "7");
    EXPECT_EQ(textOf(context, ZKExecValue(int32_t(7))), "7");
}

TEST(ConversionsTest, TextMadeFromANumberRemembersIt)
{
    const ZKExecutionContext context;
    ZKRef<ZKStringRef> third;
    ASSERT_TRUE(context.formatReal(1.0 / 3, third));
    EXPECT_EQ(native(third), "0.333333");
    double cached = 0;
    ASSERT_TRUE(ZKStringGetNumericValue(third, cached));
    // The exact third comes back, not the 0.333333 that is shown, so calculating with the text
    // loses no digits.
    EXPECT_EQ(cached, 1.0 / 3);
}

TEST(ConversionsTest, NativeTypes)
{
    const ZKExecutionContext context;
    ZKRectangle rectangle;
    // The text gives left, top, right and bottom, the rectangle holds a position and a size. Right
    // and bottom lie before left and top here, and the size becomes 1 by 1 instead of negative.
    ASSERT_TRUE(context.convertToRectangle(text("10,20,5,5"), rectangle));
    EXPECT_EQ(rectangle, (ZKRectangle{10, 20, 1, 1}));
    ASSERT_TRUE(context.convertToRectangle(text("10,20,30,60"), rectangle));
    // The width is 30 - 10 and the height 60 - 20; written back as text, the corners return.
    EXPECT_EQ(rectangle, (ZKRectangle{10, 20, 20, 40}));
    EXPECT_EQ(textOf(context, ZKExecValue(rectangle)), "10,20,30,60");

    ZKNativeChar character = 'x';
    // More than one character is refused, while the empty string gives the zero character.
    // Starting from 'x' shows that the zero is really stored.
    EXPECT_FALSE(context.convertToChar(text("ab"), character));
    ASSERT_TRUE(context.convertToChar(kZKEmptyString, character));
    EXPECT_EQ(character, 0);

    ZKPoint point;
    ASSERT_TRUE(context.convertToPoint(text("3,-4"), point));
    EXPECT_EQ(point, (ZKPoint{3, -4}));
    EXPECT_EQ(textOf(context, ZKExecValue(point)), "3,-4");
    // Channels have 16 bits and the text shows their high bytes: 0x8000 becomes 128 and 0x00FF
    // becomes 0.
    EXPECT_EQ(textOf(context, ZKExecValue(ZKColor{0xFF00, 0x8000, 0x00FF})), "255,128,0");

    int32_t integer = 0;
    uint32_t whole = 9;
    // Halves round away from zero on both sides, so -0.5 gives -1 and not 0.
    for (const auto& [value, rounded] : {std::pair{2.5, 3}, {-2.5, -3}, {1.49, 1}, {-0.5, -1}}) {
        ASSERT_TRUE(context.convert(ZKExecValue(value), integer));
        EXPECT_EQ(integer, rounded) << value;
    }
    // A negative number becomes 0 when converted to unsigned, and does not wrap round to a huge
    // value. The variable starts at 9 so that an untouched result would show.
    ASSERT_TRUE(context.convert(ZKExecValue(-1.0), whole));
    EXPECT_EQ(whole, 0u);
}

TEST(ConversionsTest, ACachedNumberRoundsLikeTheText)
{
    const ZKExecutionContext context;
    const ZKRef<ZKStringRef> cached = text("1.7");
    // Stores the number by hand so that the conversion can find it without reading the text. Both
    // ways must round 1.7 to 2; cutting the stored double would give 1.
    ASSERT_TRUE(ZKStringSetNumericValue(cached, 1.7));
    int32_t integer = 0;
    ASSERT_TRUE(context.convert(ZKExecValue(cached), integer));
    EXPECT_EQ(integer, 2);
    ASSERT_TRUE(context.convertToInteger(text("1.7"), integer));
    EXPECT_EQ(integer, 2);
}

TEST(ConversionsTest, Arrays)
{
    const ZKExecutionContext context;
    ZKRef<ZKArrayRef> array;
    // Lenient turns text that is no array into an empty array, while Strict refuses it. The empty
    // string counts as an empty array even under Strict.
    ASSERT_TRUE(context.convertToArray(text("word"), array, ZKExecutionContext::ArrayConversion::Lenient));
    EXPECT_TRUE(ZKArrayIsEmpty(array));
    EXPECT_FALSE(context.convertToArray(text("word"), array, ZKExecutionContext::ArrayConversion::Strict));
    ASSERT_TRUE(context.convertToArray(kZKEmptyString, array, ZKExecutionContext::ArrayConversion::Strict));
    EXPECT_TRUE(ZKArrayIsEmpty(array));
    // An array converts to the empty text rather than failing.
    EXPECT_EQ(textOf(context, kZKEmptyArray), "");
}

TEST(ConversionsTest, CoerceToNumberOrArray)
{
    const ZKExecutionContext context;
    ZKExecValue digits(text("42").get());
    // Digits turn the value itself into a double, in place; an array that holds an element stays
    // as it is.
    ASSERT_TRUE(context.coerceToNumberOrArray(digits));
    ASSERT_TRUE(digits.is(ZKExecValueType::Double));
    EXPECT_EQ(digits.real(), 42);

    ZKRef<ZKArrayRef> array;
    ASSERT_TRUE(ZKArrayCreateMutable(array.out()));
    ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, ZKNAME("a"), kZKTrue));
    ZKExecValue held(array.get());
    ASSERT_TRUE(context.coerceToNumberOrArray(held));
    EXPECT_TRUE(held.is(ZKExecValueType::Array));

    ZKExecValue word(text("abc").get());
    // On failure the value keeps its text, so the caller can still use it. A boolean is not taken
    // for a number either.
    EXPECT_FALSE(context.coerceToNumberOrArray(word));
    EXPECT_EQ(textOf(context, word), "abc");
    ZKExecValue truth(true);
    EXPECT_FALSE(context.coerceToNumberOrArray(truth));
}

TEST(ConversionsTest, ConvertExecValueFailsWithoutChangingTheValue)
{
    ZKExecutionContext context;
    ZKExecValue value(text("abc").get());
    // Unlike the conversions tried on const contexts above, which only return false, a failure
    // here also puts the context into the Error status.
    EXPECT_FALSE(context.convertExecValue(value, ZKExecValueType::Double));
    EXPECT_EQ(context.status(), ZKExecStatus::Error);
    EXPECT_EQ(textOf(context, value), "abc");

    // Takes the Error status away before the conversions that have to succeed.
    context.clearFailure();
    ZKExecValue number(text(" 12").get());
    ASSERT_TRUE(context.convertExecValue(number, ZKExecValueType::Integer));
    EXPECT_EQ(number.integer(), 12);
    // The name is made from the integer 12, so the leading space of the first text is gone.
    ASSERT_TRUE(context.convertExecValue(number, ZKExecValueType::Name));
    EXPECT_EQ(native(ZKNameGetString(number.name())), "12");
}

TEST(ConversionsTest, IntegralNumbersMakeTheirOwnKeys)
{
    ZKExecutionContext context;
    ZKRef<ZKNameRef> key;
    ASSERT_TRUE(context.convert(ZKExecValue(17.0), key));
    // Compares the name objects themselves: 17.0 must lead to the very name that "17" has, so that
    // both reach the same array element.
    EXPECT_EQ(key.get(), ZKNAME("17"));
    ASSERT_TRUE(context.convert(ZKExecValue(0.5), key));
    EXPECT_EQ(native(ZKNameGetString(key)), "0.5");
    // With decimals forced, a whole number is not spelt as its digits.
    context.setNumberFormat({8, 6, 2});
    ASSERT_TRUE(context.convert(ZKExecValue(17.0), key));
    EXPECT_EQ(native(ZKNameGetString(key)), "17.00");
}

// The values serve as numbers in the enumeration tests and as bit positions in the set tests, so
// Dark is 1 as a value and bit 1, or 2, in a mask.
enum class Shade : uint32_t { Light, Dark, Legacy };
// The order matters where two tags share a value: Light is written as "light" because that entry
// stands before "pale".
constexpr ZKEnumTypeElement kShades[] = {
    {"light", Shade::Light}, {"dark", Shade::Dark}, {"legacy", Shade::Legacy, kZKReadOnlyTag}, {"pale", Shade::Light}};
constexpr ZKEnumTypeInfo kShadeInfo = {"shade", kShades};

TEST(ConversionsTest, EnumerationsMatchCaselesslyAndSkipReadOnlyTags)
{
    ZKExecutionContext context;
    uint32_t value = 99;
    ASSERT_TRUE(context.parseEnumValue(kShadeInfo, ZKExecValue(text("DARK").get()), value));
    EXPECT_EQ(value, uint32_t(Shade::Dark));

    // The error list is global. It is emptied first so that the text below holds only this error,
    // and again afterwards so that nothing is left for other tests.
    gZKExecErrors.clear();
    EXPECT_FALSE(context.parseEnumValue(kShadeInfo, ZKExecValue(text("legacy").get()), value));
    EXPECT_EQ(context.status(), ZKExecStatus::Error);
    EXPECT_EQ(native(gZKExecErrors.text()), "855,0,0");
    gZKExecErrors.clear();

    ZKExecValue tag;
    // Read-only bars a tag from being parsed, not from being written: the value still gives
    // "legacy".
    context.formatEnumValue(kShadeInfo, uint32_t(Shade::Legacy), tag);
    EXPECT_EQ(textOf(context, tag), "legacy");
    context.formatEnumValue(kShadeInfo, uint32_t(Shade::Light), tag);
    EXPECT_EQ(textOf(context, tag), "light");
    // A value outside the table must replace the earlier "light" with an empty string, not leave
    // it standing.
    context.formatEnumValue(kShadeInfo, 42, tag);
    EXPECT_TRUE(tag.is(ZKExecValueType::String));
    EXPECT_EQ(textOf(context, tag), "");
}

TEST(ConversionsTest, SetsMatchTagsExactly)
{
    ZKExecutionContext context;
    uint32_t mask = 99;
    // "Light" does not match "light" here, unlike in the enumeration test, and unknown words are
    // skipped without an error. The read-only tag is accepted in a set, so the mask is 2 + 4 = 6,
    // and the starting 99 is fully overwritten.
    ASSERT_TRUE(context.parseSetValue(kShadeInfo, ZKExecValue(text("dark,Light,nothing,legacy").get()), mask));
    EXPECT_EQ(mask, (1u << uint32_t(Shade::Dark)) | (1u << uint32_t(Shade::Legacy)));

    ZKExecValue members;
    // Only the tags whose bits are set are written; an empty mask gives an empty text rather than
    // a failure.
    context.formatSetValue(kShadeInfo, mask, members);
    EXPECT_EQ(textOf(context, members), "dark,legacy");
    context.formatSetValue(kShadeInfo, 0, members);
    EXPECT_EQ(textOf(context, members), "");
}

TEST(ConversionsTest, SettingsArrays)
{
    const ZKExecutionContext context;
    ZKRef<ZKArrayRef> settings;
    ASSERT_TRUE(ZKArrayCreateMutable(settings.out()));
    ASSERT_TRUE(ZKArrayStoreValue(settings, ZKKeyCase::Insensitive, ZKNAME("size"), text("12.4")));
    ASSERT_TRUE(ZKArrayStoreValue(settings, ZKKeyCase::Insensitive, ZKNAME("lines"), text("a\nb\nc")));

    int32_t size = 0;
    // The key was stored as "size", so "SIZE" finds it only when case is ignored. The text 12.4 is
    // rounded to 12.
    ASSERT_TRUE(context.fetchArrayElementAsInteger(settings, ZKKeyCase::Insensitive, ZKNAME("SIZE"), size));
    EXPECT_EQ(size, 12);
    EXPECT_FALSE(context.fetchArrayElementAsInteger(settings, ZKKeyCase::Sensitive, ZKNAME("SIZE"), size));

    ZKRef<ZKArrayRef> lines;
    ASSERT_TRUE(context.fetchArrayElementAsLines(settings, ZKKeyCase::Insensitive, ZKNAME("lines"), lines));
    // Two line breaks divide the text into three elements.
    EXPECT_EQ(ZKArrayGetCount(lines), 3u);

    ZKRef<ZKStringRef> missing;
    // A plain fetch fails on a missing key, while the optional ones succeed with a default: the
    // empty string, and false for a boolean. The text is "" and not "(null)", so a real string was
    // returned.
    EXPECT_FALSE(context.fetchArrayElementAsString(settings, ZKKeyCase::Insensitive, ZKNAME("missing"), missing));
    ASSERT_TRUE(
        context.fetchOptionalArrayElementAsString(settings, ZKKeyCase::Insensitive, ZKNAME("missing"), missing));
    EXPECT_EQ(native(missing), "");
    ZKRef<ZKBooleanRef> flag;
    ASSERT_TRUE(context.fetchOptionalArrayElementAsBoolean(settings, ZKKeyCase::Insensitive, ZKNAME("missing"), flag));
    EXPECT_EQ(flag.get(), kZKFalse);
}

} // namespace
