// Variables and the arrays that their keys make.
#include "foundation/data.h"
#include "lang/execution_context.h"
#include "lang/variable.h"
#include "system/system_services.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Exercises a variable as scripts use it: whole values, elements reached through a path of keys,
// appends, ranges and the globals tied to the environment. The helpers make strings, data and
// names, and most tests store through the fixture's variable and read it back as text with read.
// The context passed to each call matters, since it decides letter case and number format at the
// moment of use. A path is a plain array of names, so the references that own those names are kept
// beside it while it is used.
ZKRef<ZKStringRef> text(const char* chars)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(chars, result.out()));
    return result;
}

ZKRef<ZKStringRef> unicode(std::u16string_view units)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()),
                                        static_cast<uint32_t>(units.size()), result.out()));
    return result;
}

ZKRef<ZKDataRef> bytes(std::string_view chars)
{
    ZKRef<ZKDataRef> result;
    EXPECT_TRUE(ZKDataCreateWithBytes(chars.data(), static_cast<uint32_t>(chars.size()), result.out()));
    return result;
}

ZKRef<ZKNameRef> name(const char* chars)
{
    ZKRef<ZKNameRef> result;
    EXPECT_TRUE(ZKNameCreateWithNativeChars(std::string_view(chars), result.out()));
    return result;
}

// The text of a variable or an element, as a script would see it.
std::string textOf(const ZKExecutionContext& context, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> result;
    return context.convert(value, result) ? ZKStringToStdUTF8(result) : "(fails)";
}

class VariablesTest : public testing::Test {
protected:
    // The "$" globals reach the environment through the system services.
    static void SetUpTestSuite() { ASSERT_TRUE(ZKServicesCreate()); }
    static void TearDownTestSuite() { ZKServicesFinalize(); }

    // Without a path this reads the whole variable. An array read as a whole gives an empty text.
    std::string read(ZKKeyPath path = {}) { return textOf(context, variable.evalOnPath(context, path)); }

    ZKExecutionContext context;
    ZKVariable variable{name("v")};
};

TEST_F(VariablesTest, KeysTurnAnyOtherValueIntoAnArray)
{
    ZKRef<ZKNameRef> a = name("a");
    const ZKNameRef path[] = {a};
    ASSERT_TRUE(variable.set(context, text("hello")));

    // Reading or removing an element leaves the text alone.
    EXPECT_EQ(read(path), "");
    EXPECT_TRUE(variable.remove(context, path));
    EXPECT_EQ(read(), "hello");

    // Storing under a key is what replaces the text: "hello" is gone and the new array holds just
    // this one element.
    ASSERT_TRUE(variable.set(context, text("x"), ZKPutMode::Into, path));
    ASSERT_TRUE(variable.isArray());
    EXPECT_EQ(ZKArrayGetCount(variable.value().array()), 1u);
    EXPECT_EQ(read(path), "x");

    ZKRef<ZKNameRef> upper = name("A");
    const ZKNameRef upperPath[] = {upper};
    EXPECT_EQ(read(upperPath), "x");
    // Letter case is decided when the element is looked up, not when it is stored, so the same
    // array stops answering to "A".
    context.setCaseSensitive(true);
    EXPECT_EQ(read(upperPath), "");
}

TEST_F(VariablesTest, NestedKeysMakeTheArraysTheyNeed)
{
    ZKRef<ZKNameRef> keys[] = {name("1"), name("2"), name("3")};
    const ZKNameRef path[] = {keys[0], keys[1], keys[2]};
    ASSERT_TRUE(variable.setExecValue(context, ZKExecValue(2.5), ZKPutMode::Into, path));
    EXPECT_EQ(read(path), "2.5");
    // The path is cut to its first key, which leads to an inner array and not to the number.
    EXPECT_EQ(read({path, 1}), "");
    ASSERT_TRUE(variable.remove(context, path));
    EXPECT_EQ(read(path), "");
}

TEST_F(VariablesTest, AnArrayThatWasReadKeepsItsValueWhenTheVariableChanges)
{
    ZKRef<ZKNameRef> key = name("k");
    const ZKNameRef path[] = {key};
    ASSERT_TRUE(variable.set(context, text("before"), ZKPutMode::Into, path));
    // Taken before the two stores below. They cover replacing and appending, and neither may reach
    // the array that this value holds.
    const ZKExecValue copy = variable.value();
    ASSERT_TRUE(variable.set(context, text("after"), ZKPutMode::Into, path));
    ASSERT_TRUE(variable.set(context, text("more"), ZKPutMode::After, path));

    ZKValueRef element = nullptr;
    ASSERT_TRUE(ZKArrayFetchValue(copy.array(), ZKKeyCase::Insensitive, key, element));
    EXPECT_EQ(ZKStringToStdNative(ZKValueCast<ZKStringRef>(element)), "before");
    EXPECT_EQ(read(path), "aftermore");
}

TEST_F(VariablesTest, AppendingAndPrependingText)
{
    // Appending to a variable that was never set starts from nothing, so the three stores give
    // "b", "ab" and "ab3".
    ASSERT_TRUE(variable.set(context, text("b"), ZKPutMode::After));
    ASSERT_TRUE(variable.set(context, text("a"), ZKPutMode::Before));
    ASSERT_TRUE(variable.setExecValue(context, ZKExecValue(3.0), ZKPutMode::After));
    EXPECT_EQ(read(), "ab3");
    // 3 is no put mode. The store is refused and the value stays as it was.
    EXPECT_FALSE(variable.set(context, text("c"), static_cast<ZKPutMode>(3)));
    EXPECT_EQ(read(), "ab3");

    // A number becomes its text in the running number format before the text goes after it.
    ZKVariable number{name("n")};
    number.setDouble(1.5);
    context.setNumberFormat({8, 6, 2});
    ASSERT_TRUE(number.set(context, text("!"), ZKPutMode::After));
    EXPECT_EQ(textOf(context, number.value()), "1.50!");
}

// The pieces add up to 8890 characters: 6890 digits and 2000 commas. The text is built once as a
// whole variable and once as an array element, so that growing it step by step is checked for
// both.
TEST_F(VariablesTest, ManyAppendsBuildTheWholeText)
{
    std::string expected;
    ZKRef<ZKNameRef> key = name("k");
    const ZKNameRef path[] = {key};
    ZKVariable element{name("e")};
    for (int index = 0; index < 2000; ++index) {
        const std::string piece = std::to_string(index) + ",";
        expected += piece;
        ASSERT_TRUE(variable.set(context, text(piece.c_str()), ZKPutMode::After));
        ASSERT_TRUE(element.set(context, text(piece.c_str()), ZKPutMode::After, path));
    }
    EXPECT_EQ(read(), expected);
    EXPECT_EQ(textOf(context, element.evalOnPath(context, path)), expected);
}

TEST_F(VariablesTest, DataStaysDataWhereBothSidesCanBeData)
{
    ASSERT_TRUE(variable.set(context, bytes("ab"), ZKPutMode::After));
    EXPECT_TRUE(variable.value().is(ZKExecValueType::Data));
    ASSERT_TRUE(variable.set(context, bytes("cd"), ZKPutMode::After));
    // A range is an offset and a length: {1, 2} takes the two bytes from offset 1 out of "abcd"
    // and leaves "ad".
    ASSERT_TRUE(variable.deleteRange(context, {1, 2}));
    ASSERT_TRUE(variable.value().is(ZKExecValueType::Data));
    EXPECT_EQ(ZKDataGetChars(variable.value().data()), "ad");

    // Text that has no native form takes the data as text.
    ZKRef<ZKNameRef> key = name("k");
    const ZKNameRef path[] = {key};
    ASSERT_TRUE(variable.set(context, unicode(u"\u0436"), ZKPutMode::Into, path));
    ASSERT_TRUE(variable.set(context, bytes("z"), ZKPutMode::After, path));
    EXPECT_EQ(read(path), "\u0436z");
}

// The number turns into its text first. {1, 2} removes "23" from "12345", then {0, 1} replaces the
// "1" of "145" with two dashes. Offsets refer to the text as the previous step left it.
TEST_F(VariablesTest, RangesOfANumberCutItsText)
{
    variable.setDouble(12345);
    ASSERT_TRUE(variable.deleteRange(context, {1, 2}));
    EXPECT_EQ(read(), "145");
    ASSERT_TRUE(variable.replaceRange(context, text("--"), {0, 1}));
    EXPECT_EQ(read(), "--45");
}

// A variable in this state reads as its own name, here "v", and can go back to being unset. Any
// store ends the state, an append included.
TEST_F(VariablesTest, OwnNameLastsUntilTheFirstStore)
{
    variable.setToOwnName();
    EXPECT_TRUE(variable.isOwnName());
    EXPECT_EQ(read(), "v");
    variable.clearOwnName();
    EXPECT_TRUE(variable.isUnset());

    variable.setToOwnName();
    ASSERT_TRUE(variable.set(context, text("x"), ZKPutMode::After));
    EXPECT_FALSE(variable.isOwnName());
    ASSERT_TRUE(variable.set(context, text("y")));
    EXPECT_EQ(read(), "y");
}

TEST_F(VariablesTest, UnsetAndEmpty)
{
    EXPECT_TRUE(variable.isUnset());
    EXPECT_FALSE(variable.isEmpty());
    // Asking for the reference changes the variable: it gives null and the variable no longer
    // counts as unset. The two checks above therefore have to come first.
    EXPECT_EQ(variable.getValueRef(), kZKNull);
    EXPECT_FALSE(variable.isUnset());
    ASSERT_TRUE(variable.set(context, kZKEmptyString));
    EXPECT_TRUE(variable.isEmpty());
}

TEST_F(VariablesTest, DollarGlobalsMirrorTheEnvironment)
{
    setenv("VEXEL_VARIABLES_TEST", "start", 1);
    // Drops globals left from earlier, so that the one made next takes its value from the
    // environment just set.
    ZKVariable::deleteGlobals();
    ZKVariable& global = ZKVariable::ensureGlobal(name("$VEXEL_VARIABLES_TEST"));
    EXPECT_TRUE(global.isGlobal());
    EXPECT_EQ(textOf(context, global.value()), "start");
    ASSERT_TRUE(global.set(context, text("x")));
    EXPECT_STREQ(getenv("VEXEL_VARIABLES_TEST"), "x");
    ASSERT_TRUE(global.remove(context));
    EXPECT_EQ(getenv("VEXEL_VARIABLES_TEST"), nullptr);

    // The arguments of the command line are no environment variables.
    setenv("1", "one", 1);
    ZKVariable& argument = ZKVariable::ensureGlobal(name("$1"));
    EXPECT_TRUE(argument.isUnset());
    ASSERT_TRUE(argument.set(context, text("first")));
    EXPECT_STREQ(getenv("1"), "one");
    // The environment belongs to the whole process, so the entry is removed before other tests can
    // see it.
    unsetenv("1");
    ZKVariable::deleteGlobals();
}

// Resetting the container empties its own path, but the copy keeps all four keys. The copy still
// refers to the same variable, so storing through it builds the nested arrays for a, b, c and d
// there.
TEST(ContainerTest, CopiesKeepTheirOwnKeys)
{
    const ZKExecutionContext context;
    ZKVariable variable{nullptr};
    ZKContainer container(variable);
    for (const char* key : {"a", "b", "c", "d"})
        container.appendKey(name(key));
    ASSERT_EQ(container.path().size(), 4u);
    const ZKContainer copy = container;
    container.reset(&variable);
    EXPECT_TRUE(container.path().empty());
    ASSERT_EQ(copy.path().size(), 4u);
    EXPECT_EQ(copy.path()[3], ZKNAME("d"));
    EXPECT_TRUE(copy.store(text("deep")));
    EXPECT_EQ(textOf(context, copy.evalExecValue(context)), "deep");
}

} // namespace
