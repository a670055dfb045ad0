// The string, char and codeunit modules.
#include "tests/script/stdlib_support.h"

using namespace script_support;

namespace {

// "e" with a combining acute accent: one character of two code units.
constexpr const char* kAccented = "e\xCC\x81";

// Chunk indexes begin at 1 and negative ones count from the end: in "abc", 0 and 4 are refused and
// -1 is "c". A range that ends before it starts is refused, while 2 to 2 is the single char "b".
TEST(Text, CharsAreGraphemes)
{
    const char* const chars = "com.vexel.char";
    const struct {
        const char* handler;
        // A nullptr marks the slot that the handler fills with its result. The delete handler has
        // none, so its expected text is the changed container.
        std::vector<ZKValueRef> values;
        // Offsets count from the start of the whole text: "c" in "abcabc" after position 3 is at
        // 6. A leading true asks for the last match (6), false for the first (3), and an empty
        // needle gives 0.
        const char* expected;
    } cases[] = {
        {"ZKCharFetchCharOf", {integer(0), text("abc"), nullptr}, "error: chunk index out of range"},
        {"ZKCharFetchCharOf", {integer(4), text("abc"), nullptr}, "error: chunk index out of range"},
        {"ZKCharFetchCharRangeOf", {integer(2), integer(1), text("abc"), nullptr}, "error: chunk index out of range"},
        {"ZKCharFetchCharRangeOf", {integer(2), integer(2), text("abc"), nullptr}, "\"b\""},
        {"ZKCharFetchCharOf", {integer(-1), text("abc"), nullptr}, "\"c\""},
        {"ZKCharFetchFirstCharOf", {text(""), nullptr}, "error: chunk index out of range"},
        {"ZKCharEvalNumberOfCharsIn", {text(kAccented), nullptr}, "1"},
        {"ZKCharExecDeleteCharOf", {integer(1), text(kAccented)}, "\"\""},
        {"ZKCharEvalOffsetOfChars", {ZKValueRetain(kZKFalse), text("c"), text("abcabc"), nullptr}, "3"},
        {"ZKCharEvalOffsetOfChars", {ZKValueRetain(kZKTrue), text("c"), text("abcabc"), nullptr}, "6"},
        {"ZKCharEvalOffsetOfCharsAfter",
         {ZKValueRetain(kZKFalse), text("c"), integer(3), text("abcabc"), nullptr},
         "6"},
        {"ZKCharEvalOffsetOfCharsBefore",
         {ZKValueRetain(kZKFalse), text("c"), integer(6), text("abcabc"), nullptr},
         "3"},
        {"ZKCharEvalOffsetOfChars", {ZKValueRetain(kZKFalse), text(""), text("abc"), nullptr}, "0"},
        {"ZKStringEvalCodeOfChar", {text("ab"), nullptr}, "error: not a single code character"},
        {"ZKStringEvalCharWithCode", {integer(0x110000), nullptr}, "error: code out of range"},
        {"ZKCharEvalIsAmongTheCharsOf", {text("ab"), text("abc"), nullptr}, "error: needle must be a single char"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(outcome(chars, test.handler, test.values), test.expected) << test.handler;
}

TEST(Text, CodeunitsAreUnits)
{
    const char* const codeunits = "com.vexel.codeunit";
    EXPECT_EQ(outcome(codeunits, "ZKCodeunitEvalNumberOfCodeunitsIn", {text(kAccented), nullptr}), "2");
    // Unit 2 is the accent alone, so the bare "e" is left; deleting char 1 of the same text leaves
    // nothing.
    EXPECT_EQ(outcome(codeunits, "ZKCodeunitExecDeleteCodeunitOf", {integer(2), text(kAccented)}), "\"e\"");
    // The char handler answers 6 for the same arguments. This offset counts from the position
    // where the search began: 6 - 3 = 3.
    EXPECT_EQ(outcome(codeunits, "ZKCodeunitEvalOffsetOfCodeunitsAfter",
                      {ZKValueRetain(kZKFalse), text("c"), integer(3), text("abcabc"), nullptr}),
              "3");
}

TEST(Text, AStringBeforeNothingIsThatString)
{
    // A null container counts as empty text here and causes no error.
    EXPECT_EQ(outcome("com.vexel.string", "ZKStringExecPutStringBefore", {text("a"), ZKValueRetain(kZKNull)}), "\"a\"");
    EXPECT_EQ(outcome("com.vexel.string", "ZKStringExecPutStringAfter", {text("b"), text("a")}), "\"ab\"");
    EXPECT_EQ(outcome("com.vexel.string", "ZKStringEvalUppercaseOf", {text("abc"), nullptr}), "\"ABC\"");
}

TEST(Text, CharWithCodeMakesSurrogatePairs)
{
    // 0x1F600 lies above 0xFFFF, so it takes two code units, 0xD83D and 0xDE00.
    std::vector<ZKValueRef> values = {integer(0x1F600), nullptr};
    ZKRef<ZKValueRef> result;
    ASSERT_TRUE(callBuiltin("com.vexel.char", "ZKStringEvalCharWithCode", values, result.out())) << takeError();
    ASSERT_TRUE(ZKValueIs<ZKStringRef>(values[1]));
    EXPECT_EQ(ZKStringGetLength(ZKValueCast<ZKStringRef>(values[1])), 2u);
    // The way back joins both units into one code: 0x1F600 is 128512.
    EXPECT_EQ(outcome("com.vexel.char", "ZKStringEvalCodeOfChar", {values[1], nullptr}), "128512");
    // Only the integer is released here, because values[1] was passed on to outcome.
    ZKValueRelease(values[0]);
}

} // namespace
