// The list, array, sort, binary, byte, type and type-conversion modules.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/handler_value.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/type_info.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/script/stdlib_support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace script_support;

namespace {

// A list of the values, whose references it takes.
ZKValueRef listOf(std::vector<ZKValueRef> values)
{
    ZKProperListRef list = nullptr;
    ZKProperListCreate(values.data(), static_cast<uint32_t>(values.size()), list);
    // The list holds references of its own by now, so the ones handed in are dropped; otherwise
    // every element would leak.
    for (ZKValueRef value : values)
        ZKValueRelease(value);
    return list;
}

ZKValueRef letters(const char* text)
{
    std::vector<ZKValueRef> values;
    // Goes byte by byte, so the text must be ASCII: a longer UTF-8 sequence would be torn into
    // invalid pieces. "abc" becomes the list "a", "b", "c".
    for (const char* letter = text; *letter; ++letter) {
        const char single[] = {*letter, 0};
        // Qualified because the parameter named text hides the function.
        values.push_back(script_support::text(single));
    }
    return listOf(values);
}

ZKValueRef data(const char* bytes)
{
    ZKDataRef made = nullptr;
    // strlen stops at the first zero byte, so the data cannot contain one; "" gives empty data.
    ZKDataCreateWithBytes(bytes, static_cast<uint32_t>(strlen(bytes)), made);
    return made;
}

ZKValueRef yes()
{
    // The constant is shared, and outcome() releases each argument, so every use needs a reference
    // of its own.
    return ZKValueRetain(kZKTrue);
}

ZKValueRef no()
{
    return ZKValueRetain(kZKFalse);
}

ZKValueRef ones()
{
    // Ones stand at positions 1, 3 and 5 and twos at 2 and 4; the searches below rely on this
    // layout.
    return listOf({integer(1), integer(2), integer(1), integer(2), integer(1)});
}

TEST(Lists, ElementsAreCountedFromOneAndFromTheEnd)
{
    const char* const list = "com.vexel.list";
    // 0 names no element: positive indices count from 1 and negative ones from -1 at the end.
    EXPECT_EQ(outcome(list, "ZKListFetchElementOf", {integer(0), letters("abc"), nullptr}),
              "error: chunk index out of range");
    EXPECT_EQ(outcome(list, "ZKListFetchElementOf", {integer(4), letters("abc"), nullptr}),
              "error: chunk index out of range");
    // In a list of three, -3 counts back to the first element.
    EXPECT_EQ(outcome(list, "ZKListFetchElementOf", {integer(-3), letters("abc"), nullptr}), "\"a\"");
    // The whole range 2 to 3 gives way to one value, so four elements become three. The list is
    // the last argument, which is why outcome() shows its changed state.
    EXPECT_EQ(outcome(list, "ZKListStoreElementRangeOf", {text("V"), integer(2), integer(3), letters("abcd")}),
              "[\"a\", \"V\", \"d\"]");
    // Splicing puts x and y in the place of b one by one; storing would have put in a single
    // element.
    EXPECT_EQ(outcome(list, "ZKListSpliceIntoElementOf", {letters("xy"), integer(2), letters("abcd")}),
              "[\"a\", \"x\", \"y\", \"c\", \"d\"]");
    // Index 0 is refused when fetching but allowed here, where it means in front of the first
    // element.
    EXPECT_EQ(outcome(list, "ZKListStoreAfterElementOf", {text("V"), integer(0), letters("abc")}),
              "[\"V\", \"a\", \"b\", \"c\"]");
    // Likewise 4, one past the end of three elements, is a valid place to insert before and
    // appends.
    EXPECT_EQ(outcome(list, "ZKListStoreBeforeElementOf", {text("V"), integer(4), letters("abc")}),
              "[\"a\", \"b\", \"c\", \"V\"]");
    EXPECT_EQ(outcome(list, "ZKListExecPopElement", {yes(), listOf({})}), "error: pop from empty list");
}

TEST(Lists, SearchesAnswerPositionsFromTheStart)
{
    const char* const list = "com.vexel.list";
    EXPECT_EQ(outcome(list, "ZKListEvalIndexOfElement", {no(), integer(2), ones(), nullptr}), "2");
    // True as the first argument asks for the last occurrence, at 4, instead of the first, at 2.
    EXPECT_EQ(outcome(list, "ZKListEvalIndexOfElement", {yes(), integer(2), ones(), nullptr}), "4");
    // The search starts behind position 2, yet the answer 4 counts from the start of the list, not
    // from where the search began.
    EXPECT_EQ(outcome(list, "ZKListEvalIndexOfElementAfter", {no(), integer(2), integer(2), ones(), nullptr}), "4");
    // Searching before a position runs backwards from it, so the meaning of first and last turns
    // round: from 5 the ones are met at 3 and then at 1, and the last one met is 1.
    EXPECT_EQ(outcome(list, "ZKListEvalIndexOfElementBefore", {yes(), integer(1), integer(5), ones(), nullptr}), "1");
    EXPECT_EQ(outcome(list, "ZKListEvalIndexOfElementBefore", {no(), integer(1), integer(5), ones(), nullptr}), "3");
    // Position 0 stands for the end of the list here, so all of it is searched backwards: the twos
    // are met at 4 and then at 2.
    EXPECT_EQ(outcome(list, "ZKListEvalIndexOfElementBefore", {yes(), integer(2), integer(0), ones(), nullptr}), "2");
}

// A comparison handler that answers the left number less the right one, times a scale far past any int.
bool compareScaledBeyondInts(void*, ZKValueRef* arguments, uint32_t, ZKValueRef& result)
{
    // For 3 and -2 the answer is 5e20, which no int can hold. The sort must go by the sign of the
    // real, as a conversion to int would lose it.
    constexpr double kBeyondInts = 1e20;
    const double difference = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(arguments[0])) -
                              ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(arguments[1]));
    ZKNumberRef number = nullptr;
    ZKNumberCreateWithReal(difference * kBeyondInts, number);
    result = number;
    return true;
}

TEST(Sorts, TakeAnyNumberThatAHandlerAnswers)
{
    static const ZKHandlerCallbacks kCallbacks = {0, nullptr, compareScaledBeyondInts, nullptr};
    const ZKHandlerTypeFieldInfo sides[] = {{kZKAnyTypeInfo, ZKHandlerTypeFieldMode::In},
                                            {kZKAnyTypeInfo, ZKHandlerTypeFieldMode::In}};
    ZKRef<ZKTypeInfoRef> signature;
    ASSERT_TRUE(ZKHandlerTypeInfoCreate(sides, 2, kZKNumberTypeInfo, signature.out()));
    ZKHandlerRef handler = nullptr;
    ASSERT_TRUE(ZKHandlerCreate(signature, &kCallbacks, nullptr, handler));
    std::vector<ZKValueRef> values = {listOf({integer(3), integer(-2), integer(1)}), handler};
    ZKRef<ZKValueRef> result;
    // Called directly because outcome() shows the last argument, here the handler, while the
    // sorted list comes back in the first. callBuiltin() does not release the arguments, so the
    // loop at the end does.
    ASSERT_TRUE(callBuiltin("com.vexel.sort", "ZKSortExecSortListUsingHandler", values, result.out()));
    ZKRef<ZKStringRef> sorted;
    ASSERT_TRUE(ZKValueCopyDescription(values[0], sorted.out()));
    EXPECT_EQ(ZKStringToStdNative(sorted), "[-2, 1, 3]");
    for (ZKValueRef value : values)
        ZKValueRelease(value);
}

TEST(Sorts, AreStableAndCheckTheirElements)
{
    const char* const sort = "com.vexel.sort";
    EXPECT_EQ(outcome(sort, "ZKSortExecSortListAscending", {listOf({integer(3), text("a")})}),
              "error: list elements are not all of the same type");
    EXPECT_EQ(outcome(sort, "ZKSortExecSortListAscending", {listOf({})}), "[]");
    // The real 1 and the integer 1 compare equal and keep their order from the input. Their
    // different descriptions make that order visible.
    EXPECT_EQ(outcome(sort, "ZKSortExecSortListAscendingNumeric", {listOf({integer(2), real(1), integer(1)})}),
              "[1.000000, 1, 2]");
    EXPECT_EQ(outcome(sort, "ZKSortExecSortListDescending", {letters("bca")}), "[\"c\", \"b\", \"a\"]");
    // The number is refused, not converted to text.
    EXPECT_EQ(outcome(sort, "ZKSortExecSortListAscendingText", {listOf({integer(1)})}),
              "error: list contains non-string element");
}

TEST(Arrays, MissingKeysAreErrorsOnlyWhenFetched)
{
    const char* const array = "com.vexel.array";
    EXPECT_EQ(outcome(array, "ZKArrayFetchElementOfCaseless", {ZKValueRetain(kZKEmptyArray), text("k"), nullptr}),
              "error: array key does not exist");
    std::vector<ZKValueRef> values = {ZKValueRetain(kZKEmptyArray), text("k")};
    ZKRef<ZKValueRef> result;
    // Deleting a key that is absent succeeds and leaves the array empty. The array is the first
    // argument, so it is read from values and not through outcome().
    EXPECT_TRUE(callBuiltin(array, "ZKArrayDeleteElementOfCaseless", values, result.out())) << takeError();
    EXPECT_TRUE(ZKValueIs<ZKArrayRef>(values[0]) && ZKArrayIsEmpty(ZKValueCast<ZKArrayRef>(values[0])));
    for (ZKValueRef value : values)
        ZKValueRelease(value);
    // 1 is not in the empty array; yes() negates the question, so the answer is true.
    EXPECT_EQ(
        outcome(array, "ZKArrayEvalIsAmongTheElementsOf", {integer(1), yes(), ZKValueRetain(kZKEmptyArray), nullptr}),
        "true");
}

TEST(Bytes, AreCountedAndSearchedLikeChars)
{
    const char* const byte = "com.vexel.byte";
    EXPECT_EQ(outcome(byte, "ZKByteFetchByteOf", {integer(5), data("ABCD"), nullptr}),
              "error: chunk index out of range");
    // CD begins at bytes 3 and 5, so the flag chooses between these two, as it does for list
    // elements.
    EXPECT_EQ(outcome(byte, "ZKByteEvalOffsetOfBytes", {no(), data("CD"), data("ABCDCD"), nullptr}), "3");
    EXPECT_EQ(outcome(byte, "ZKByteEvalOffsetOfBytes", {yes(), data("CD"), data("ABCDCD"), nullptr}), "5");
    // The match at 3 is passed over, since the search begins after that position; 5 again counts
    // from the start of the data.
    EXPECT_EQ(outcome(byte, "ZKByteEvalOffsetOfBytesAfter", {no(), data("CD"), integer(3), data("ABCDCD"), nullptr}),
              "5");
    EXPECT_EQ(outcome(byte, "ZKByteEvalOffsetOfBytesBefore", {no(), data("CD"), integer(5), data("ABCDCD"), nullptr}),
              "3");
    // A byte holds 0 to 255, so 256 is the first code that does not fit.
    EXPECT_EQ(outcome(byte, "ZKByteEvalByteWithCode", {integer(256), nullptr}), "error: overflow in byte operation");
    // Putting bytes after null must act as if the target were empty data. Comparing two outcomes
    // avoids spelling out how data is described.
    EXPECT_EQ(outcome("com.vexel.binary", "ZKBinaryExecPutBytesAfter", {data("ab"), ZKValueRetain(kZKNull)}),
              outcome("com.vexel.binary", "ZKBinaryEvalConcatenateBytes", {data(""), data("ab"), nullptr}));
}

TEST(Types, EmptinessAndCombining)
{
    const char* const type = "com.vexel.type";
    EXPECT_EQ(outcome(type, "ZKTypeEvalIsEmpty", {text(""), nullptr}), "true");
    EXPECT_EQ(outcome(type, "ZKTypeEvalIsEmpty", {integer(0), nullptr}), "false");
    EXPECT_EQ(outcome(type, "ZKTypeEvalIsEmpty", {listOf({}), nullptr}), "true");
    // A list holding an empty string still has one element, so it is not empty itself.
    EXPECT_EQ(outcome(type, "ZKTypeEvalIsEmpty", {listOf({text("")}), nullptr}), "false");
    EXPECT_EQ(outcome(type, "ZKTypeEvalIsDefined", {ZKValueRetain(kZKNull), nullptr}), "false");
    EXPECT_EQ(outcome(type, "ZKTypeEvalIsAString", {text("a"), nullptr}), "true");
    const char* const convert = "com.vexel.typeconvert";
    EXPECT_EQ(outcome(convert, "ZKTypeConvertExecCombineListWithDelimiter", {letters("ab"), text(",")}), "\"a,b\"");
    EXPECT_EQ(
        outcome(convert, "ZKTypeConvertExecCombineListWithDelimiter", {listOf({text("a"), integer(2)}), text(",")}),
        "error: cannot combine list with non-string elements");
}

TEST(Files, SecureModeKeepsTheModuleOffTheDisk)
{
    ZKScriptSetDiskAccessAllowed(false);
    EXPECT_EQ(outcome("com.vexel.file", "ZKFileExecGetContents", {text("/etc/hostname"), nullptr}),
              "error: disk access is not allowed");
    // The switch outlives this test, so it is turned on again before the next check and for the
    // tests below that write files.
    ZKScriptSetDiskAccessAllowed(true);
    // Only the seven characters of the prefix are compared, leaving the system's own wording open.
    EXPECT_EQ(outcome("com.vexel.file", "ZKFileExecGetContents", {text("/nonexistent/file"), nullptr}).substr(0, 7),
              "error: ");
}

class FileModule : public ScratchFolderTest {
protected:
    // Answers the text from outcome(), so a failed write is recognised by its "error: " prefix.
    std::string write(const std::string& name)
    {
        return outcome("com.vexel.file", "ZKFileExecSetContents", {data("bytes"), text(pathOf(name).c_str())});
    }
};

TEST_F(FileModule, WritesThroughALinkKeepTheLinkAndALoopFailsAsAnUnwritableFile)
{
    // The target does not exist yet, and its relative name is resolved in the link's own folder,
    // so writing must create "made" there through the dangling link.
    std::filesystem::create_symlink("made", pathOf("link"));
    EXPECT_FALSE(write("link").starts_with("error: "));
    EXPECT_EQ(readFile("made"), "bytes");
    // Replacing the path with a new file, for example by renaming one over it, would turn the link
    // into a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(pathOf("link")));

    const std::string unwritable = "error: File input/output error for '";
    EXPECT_TRUE(write("missing/file").starts_with(unwritable + pathOf("missing/file")));
    // The two links point at each other, so resolving either one never reaches a file and the
    // system reports ELOOP.
    std::filesystem::create_symlink("second", pathOf("first"));
    std::filesystem::create_symlink("first", pathOf("second"));
    EXPECT_EQ(write("first"), unwritable + pathOf("first") + "': " + std::strerror(ELOOP));
    // The failed write must leave the link as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(pathOf("first")));
}

} // namespace
