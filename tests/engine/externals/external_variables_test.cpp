// The variable operations of the engine interface table, as an external calls them: conversions in both directions and
// the element handles of arrays, which write through into the array that holds them.
#include "../lang/language_fixture.h"
#include "externals/external_variables.h"
#include "externals/externals_globals.h"
#include "externals/interface/native_values.h"
#include "foundation/array.h"
#include "lang/variable.h"
#include "platform/core/wait.h"
#include "runloop/notifications.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Calls the engine's function table the way an external does: values pass through untyped
// pointers, a value kind says what each pointer refers to, and an error code comes back. The first
// fixture makes variable handles, fills them and finds elements, and it keeps a list of those
// handles to release at the end. The second fixture starts and stops the notification queue around
// tests of callbacks sent to the main thread. Those callbacks record their runs in the static
// counters of HopProbe. A test that shuts the queue down itself starts it again before it ends.
const ZKExternalInterface& engine = kZKExternalInterface;

class ExternalVariablesTest : public LanguageTest {
protected:
    void TearDown() override
    {
        // Handles from temporary and lookup are released here, before the base fixture is taken
        // down. A test must not release these itself, and must release any handle it gets another
        // way.
        for (ZKVariableRef handle : m_handles)
            engine.variable_release(handle);
        LanguageTest::TearDown();
    }

    ZKVariableRef temporary()
    {
        ZKVariableRef handle = nullptr;
        EXPECT_EQ(engine.variable_create(&handle), kZKExternalErrorNone);
        m_handles.push_back(handle);
        return handle;
    }

    ZKVariableRef holding(const char* utf8)
    {
        ZKVariableRef handle = temporary();
        // For this kind the table expects the address of the char pointer, not the pointer itself.
        // For a real, as in holdingReal, it expects the address of the double.
        EXPECT_EQ(engine.variable_store(handle, kZKExternalValueKindUTF8CString, &utf8), kZKExternalErrorNone);
        return handle;
    }

    ZKVariableRef holdingReal(double value)
    {
        ZKVariableRef handle = temporary();
        EXPECT_EQ(engine.variable_store(handle, kZKExternalValueKindReal, &value), kZKExternalErrorNone);
        return handle;
    }

    std::string textOf(ZKVariableRef handle)
    {
        char* text = nullptr;
        // A failed fetch gives a marker text, so that it cannot be taken for an empty value.
        if (engine.variable_fetch(handle, kZKExternalValueKindUTF8CString, &text) != kZKExternalErrorNone)
            return "(fails)";
        // The fetched buffer belongs to the caller, so it is copied and then freed.
        std::string copy(text);
        free(text);
        return copy;
    }

    ZKVariableRef lookup(ZKVariableRef handle, const char* key, bool ensure)
    {
        ZKVariableRef element = nullptr;
        // With ensure a key that is absent gets an element. Without it the call still succeeds and
        // leaves the handle null.
        EXPECT_EQ(engine.variable_lookup_key(handle, kZKExternalValueKindUTF8CString, &key, ensure, &element),
                  kZKExternalErrorNone);
        // Null stands for no element and is kept off the release list.
        if (element)
            m_handles.push_back(element);
        return element;
    }

private:
    std::vector<ZKVariableRef> m_handles;
};

TEST_F(ExternalVariablesTest, NumbersAreFetchedByTheirRules)
{
    struct Case {
        const char* text;
        uint32_t kind;
        uint32_t error;
        int64_t value;
    };
    // Text converts by its value, not its spelling: hexadecimal and surrounding spaces are read,
    // and "12.000" is whole. 2147483648 is one more than a signed 32-bit integer holds, while
    // -2147483648 just fits. A cardinal goes up to 4294967295 and takes no negative number. Empty
    // text is not a number here.
    const Case cases[] = {
        {" 0x1F ", kZKExternalValueKindInteger, kZKExternalErrorNone, 31},
        {"12.000", kZKExternalValueKindInteger, kZKExternalErrorNone, 12},
        {"12.5", kZKExternalValueKindInteger, kZKExternalErrorNotAnInteger, 0},
        {"2147483648", kZKExternalValueKindInteger, kZKExternalErrorTooBig, 0},
        {"-2147483648", kZKExternalValueKindInteger, kZKExternalErrorNone, -2147483648LL},
        {"-1", kZKExternalValueKindCardinal, kZKExternalErrorTooBig, 0},
        {"4294967295", kZKExternalValueKindCardinal, kZKExternalErrorNone, 4294967295LL},
        {"seven", kZKExternalValueKindInteger, kZKExternalErrorNotANumber, 0},
        {"", kZKExternalValueKindInteger, kZKExternalErrorNotANumber, 0},
    };
    for (const Case& test : cases) {
        int64_t value = 0;
        const uint32_t error = engine.variable_fetch(holding(test.text), test.kind, &value);
        EXPECT_EQ(error, test.error) << test.text;
        // Both kinds are read back from the low 32 bits of value, which is where a 32-bit write
        // lands on a little-endian machine. The casts then widen them with a sign for Integer and
        // without one for Cardinal: all bits set would be -1 or 4294967295.
        if (error == kZKExternalErrorNone)
            EXPECT_EQ(test.kind == kZKExternalValueKindInteger ? static_cast<int32_t>(value)
                                                               : static_cast<int64_t>(static_cast<uint32_t>(value)),
                      test.value)
                << test.text;
    }

    int32_t integer = 0;
    // This is the next double above 3. A real so close to a whole number converts, whereas 3.5
    // below is refused.
    EXPECT_EQ(engine.variable_fetch(holdingReal(3.0000000000000004), kZKExternalValueKindInteger, &integer),
              kZKExternalErrorNone);
    EXPECT_EQ(integer, 3);
    EXPECT_EQ(engine.variable_fetch(holdingReal(3.5), kZKExternalValueKindInteger, &integer),
              kZKExternalErrorNotAnInteger);
    double real = 0;
    EXPECT_EQ(engine.variable_fetch(holding(" 2.5e3 "), kZKExternalValueKindReal, &real), kZKExternalErrorNone);
    EXPECT_EQ(real, 2500);
}

TEST_F(ExternalVariablesTest, TextIsFetchedInEachForm)
{
    bool flag = false;
    // "TRUE" is read whatever its case, but "yes" is an error and not simply false.
    EXPECT_EQ(engine.variable_fetch(holding("TRUE"), kZKExternalValueKindBoolean, &flag), kZKExternalErrorNone);
    EXPECT_TRUE(flag);
    EXPECT_EQ(engine.variable_fetch(holding("yes"), kZKExternalValueKindBoolean, &flag), kZKExternalErrorNotABoolean);

    ZKVariableRef zero = temporary();
    // The length is given explicitly, because the zero byte in the middle would end a C string
    // after "a".
    const ZKExternalBytes withZero{"a\0b", 3};
    ASSERT_EQ(engine.variable_store(zero, kZKExternalValueKindBinaryString, &withZero), kZKExternalErrorNone);
    const char* cString = nullptr;
    // A value with a zero inside is refused as a C string instead of being handed over cut short.
    EXPECT_EQ(engine.variable_fetch(zero, kZKExternalValueKindCString, &cString), kZKExternalErrorNotAString);
    ZKExternalBytes bytes{};
    EXPECT_EQ(engine.variable_fetch(zero, kZKExternalValueKindBinaryString, &bytes), kZKExternalErrorNone);
    // Both sides are built with a length; without it they would stop at the zero and compare just
    // "a".
    EXPECT_EQ(std::string(bytes.buffer, bytes.length), std::string("a\0b", 3));

    ZKExternalUnits units{};
    EXPECT_EQ(engine.variable_fetch(holding("é!"), kZKExternalValueKindUTF16String, &units), kZKExternalErrorNone);
    // "é!" takes three bytes in UTF-8 but two UTF-16 units, the first being 0xE9.
    ASSERT_EQ(units.length, 2u);
    EXPECT_EQ(units.buffer[0], 0xE9);
    // The UTF-16 units arrive in a buffer for the caller to free, unlike the binary bytes above.
    // The cast is needed because free takes a pointer to non-const.
    free(const_cast<uint16_t*>(units.buffer));

    uint32_t kindThree = 0;
    EXPECT_EQ(engine.variable_fetch(holding("x"), 11, &kindThree), kZKExternalErrorBadValueKind);
}

// The Unicode forms come in buffers of the caller's, which outlast the next fetch and the handle itself.
TEST_F(ExternalVariablesTest, UnicodeTextBelongsToTheCaller)
{
    ZKVariableRef handle = holding("déjà");
    ZKExternalBytes bytes{};
    ASSERT_EQ(engine.variable_fetch(handle, kZKExternalValueKindUTF8String, &bytes), kZKExternalErrorNone);
    char* text = nullptr;
    ASSERT_EQ(engine.variable_fetch(handle, kZKExternalValueKindUTF8CString, &text), kZKExternalErrorNone);
    ZKExternalUnits units{};
    ASSERT_EQ(engine.variable_fetch(handle, kZKExternalValueKindUTF16String, &units), kZKExternalErrorNone);
    uint16_t* zeroEnded = nullptr;
    ASSERT_EQ(engine.variable_fetch(handle, kZKExternalValueKindUTF16CString, &zeroEnded), kZKExternalErrorNone);
    const char* other = "other";
    // The variable is overwritten while all four buffers are still held. A buffer that shared the
    // variable's storage would no longer read "déjà" in the comparisons below.
    ASSERT_EQ(engine.variable_store(handle, kZKExternalValueKindUTF8CString, &other), kZKExternalErrorNone);
    EXPECT_EQ(textOf(handle), "other");

    EXPECT_EQ(std::string(bytes.buffer, bytes.length), "déjà");
    EXPECT_STREQ(text, "déjà");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(units.buffer), units.length), u"déjà");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(zeroEnded)), u"déjà");
    free(const_cast<char*>(bytes.buffer));
    free(text);
    free(const_cast<uint16_t*>(units.buffer));
    free(zeroEnded);
}

TEST_F(ExternalVariablesTest, AppendingJoinsTexts)
{
    ZKVariableRef handle = holding("x");
    const int32_t five = 5;
    // The number is turned into text and joined, so "x" and 5 make "x5".
    EXPECT_EQ(engine.variable_append(handle, kZKExternalValueKindInteger, &five), kZKExternalErrorNone);
    EXPECT_EQ(textOf(handle), "x5");

    ZKVariableRef array = temporary();
    // Looking up a key with ensure turns the empty variable into an array, and an array cannot be
    // appended to.
    lookup(array, "key", true);
    EXPECT_EQ(engine.variable_append(array, kZKExternalValueKindInteger, &five), kZKExternalErrorNotABinaryString);
    EXPECT_EQ(engine.variable_prepend(handle, kZKExternalValueKindInteger, &five), kZKExternalErrorNotImplemented);
}

TEST_F(ExternalVariablesTest, QueriesDescribeTheValue)
{
    struct Case {
        uint32_t query;
        bool empty;
        bool text;
    };
    // An empty variable answers true to all three questions, so it counts as an array and a
    // sequence as well as empty. The text "t" answers false to each.
    ZKVariableRef empty = temporary();
    ZKVariableRef text = holding("t");
    for (const Case& test :
         {Case{kZKExternalVariableQueryIsAnArray, true, false}, Case{kZKExternalVariableQueryIsASequence, true, false},
          Case{kZKExternalVariableQueryIsEmpty, true, false}}) {
        bool answer = false;
        EXPECT_EQ(engine.variable_query(empty, test.query, &answer), kZKExternalErrorNone);
        EXPECT_EQ(answer, test.empty) << test.query;
        EXPECT_EQ(engine.variable_query(text, test.query, &answer), kZKExternalErrorNone);
        EXPECT_EQ(answer, test.text) << test.query;
    }
    // The query decides the type behind the pointer: the three above write a bool, while the
    // format needs 32 bits.
    uint32_t format = 0;
    EXPECT_EQ(engine.variable_query(holdingReal(1), kZKExternalVariableQueryFormat, &format), kZKExternalErrorNone);
    EXPECT_EQ(format, kZKExternalValueFormatNumber);
    EXPECT_EQ(engine.variable_query(text, 99, &format), kZKExternalErrorBadVariableQuery);
    // The null handle is refused with its own error before the query matters.
    EXPECT_EQ(engine.variable_query(nullptr, kZKExternalVariableQueryIsEmpty, &format), kZKExternalErrorNoVariable);
}

// An element handle is the element's place, not a copy: a store through it changes the array, at any depth, and
// the array is not copied for it.
TEST_F(ExternalVariablesTest, ElementHandlesWriteThroughInPlace)
{
    ZKVariable script;
    // This handle refers to script itself, not to a copy of it, so the lookups below build their
    // arrays inside script.
    ZKVariableRef whole = ZKExternalReferenceHandleCreate(script);
    ZKVariableRef outer = lookup(whole, "outer", true);
    ZKVariableRef inner = lookup(outer, "inner", true);
    const char* value = "deep";
    ASSERT_EQ(engine.variable_store(inner, kZKExternalValueKindUTF8CString, &value), kZKExternalErrorNone);

    // Reads from the script's side, without handles, to show that the store reached the inner
    // array two levels down.
    ZKValueRef stored = script.fetchOnPath(std::array{name("outer").get(), name("inner").get()}, false);
    EXPECT_EQ(ZKStringToStdUTF8(ZKValueCast<ZKStringRef>(stored)), "deep");

    // Kept for its address alone: if a store made script hold a copy of its array, the address
    // compared after the loop would differ.
    const ZKValueRef before = script.getValueRef();
    for (int i = 0; i < 100; ++i) {
        const std::string key = std::to_string(i);
        ZKVariableRef element = lookup(outer, key.c_str(), true);
        ASSERT_EQ(engine.variable_store(element, kZKExternalValueKindInteger, &i), kZKExternalErrorNone);
    }
    EXPECT_EQ(script.getValueRef(), before);
    // 100 numbered keys and "inner" make 101.
    EXPECT_EQ(ZKArrayGetCount(ZKValueCast<ZKArrayRef>(script.fetchOnPath(std::array{name("outer").get()}, false))),
              101u);

    // A missing key without ensure gives no handle; a text is no array.
    EXPECT_EQ(lookup(whole, "absent", false), nullptr);
    ZKVariableRef element = nullptr;
    const char* key = "k";
    EXPECT_EQ(engine.variable_lookup_key(holding("text"), kZKExternalValueKindUTF8CString, &key, true, &element),
              kZKExternalErrorNotAnArray);
    // No key, or nowhere to put the handle, is refused before anything is read through the pointers.
    EXPECT_EQ(engine.variable_lookup_key(whole, kZKExternalValueKindUTF8CString, nullptr, true, &element),
              kZKExternalErrorNoValue);
    // The failed lookups leave the handle untouched, so it still holds its initial null.
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(engine.variable_lookup_key(whole, kZKExternalValueKindUTF8CString, &key, true, nullptr),
              kZKExternalErrorNoValue);
    // This handle came from neither temporary nor lookup, so TearDown does not know it and it is
    // released here.
    engine.variable_release(whole);
}

TEST_F(ExternalVariablesTest, KeysAreRemovedAndWalkedInUTF8)
{
    ZKVariableRef array = temporary();
    const int32_t one = 1;
    engine.variable_store(lookup(array, "café", true), kZKExternalValueKindInteger, &one);
    engine.variable_store(lookup(array, "b", true), kZKExternalValueKindInteger, &one);

    // The walk starts from an iterator of 0, and each step gives a key and an element handle.
    uintptr_t iterator = 0;
    char* first = nullptr;
    ZKVariableRef element = nullptr;
    ASSERT_EQ(engine.variable_iterate_keys(array, &iterator, kZKExternalValueKindUTF8CString, &first, &element),
              kZKExternalErrorNone);
    EXPECT_STREQ(first, "café");
    // The key's text is the caller's to free. The element handle did not come from lookup, so the
    // test releases it as well.
    free(first);
    engine.variable_release(element);

    const char* key = "CAFÉ";
    // In UTF-8 "é" and "É" differ in their second byte, so the caseless match has to fold whole
    // characters and not just ASCII letters. "b" is then the one key left.
    EXPECT_EQ(engine.variable_remove_key(array, kZKExternalValueKindUTF8CString | kZKExternalOptionsCaseless, &key),
              kZKExternalErrorNone);
    uint32_t count = 0;
    EXPECT_EQ(engine.variable_count_keys(array, &count), kZKExternalErrorNone);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(engine.variable_count_keys(holding("x"), &count), kZKExternalErrorNotAnArray);
}

TEST_F(ExternalVariablesTest, NativeObjectsConvertBothWays)
{
    VXNativePool pool;
    ZKVariableRef gapped = temporary();
    // The keys 1, 2 and 4 leave a gap. A list needs an unbroken sequence and is refused, while a
    // dictionary takes the three keys as they are.
    for (const char* key : {"1", "2", "4"}) {
        const char* text = key;
        engine.variable_store(lookup(gapped, key, true), kZKExternalValueKindUTF8CString, &text);
    }
    VXNativeRef object = nullptr;
    EXPECT_EQ(engine.variable_fetch(gapped, kZKExternalValueKindListObject, &object), kZKExternalErrorNotASequence);
    ASSERT_EQ(engine.variable_fetch(gapped, kZKExternalValueKindDictionaryObject, &object), kZKExternalErrorNone);
    EXPECT_EQ(VXNativeCount(object), 3u);

    VXNativeHolder key(VXNativeNumberCreateWithInteger(1));
    VXNativeHolder value(VXNativeStringCreateWithCString("v"));
    const VXNativeRef keys[] = {key.get()};
    const VXNativeRef values[] = {value.get()};
    // This dictionary's key is the number 1, not a string, and the store below refuses it for
    // that.
    VXNativeHolder numberKeyed(VXNativeDictionaryCreate(keys, values, 1));
    VXNativeRef dictionary = numberKeyed.get();
    EXPECT_EQ(engine.variable_store(temporary(), kZKExternalValueKindDictionaryObject, &dictionary),
              kZKExternalErrorKeyNotAString);

    VXNativeHolder innerKey(VXNativeStringCreateWithCString("k"));
    const VXNativeRef innerKeys[] = {innerKey.get()};
    VXNativeHolder inner(VXNativeDictionaryCreate(innerKeys, values, 1));
    VXNativeHolder real(VXNativeNumberCreateWithReal(2.5));
    // List positions start at 0 and array keys at 1, so the five elements land under "1" to "5":
    // null becomes empty text, true becomes "true", 2.5 its digits, and the dictionary a nested
    // array.
    const VXNativeRef elements[] = {VXNativeNull(), VXNativeTrue(), real.get(), value.get(), inner.get()};
    VXNativeHolder list(VXNativeListCreate(elements, 5));
    VXNativeRef listObject = list.get();
    ZKVariableRef stored = temporary();
    ASSERT_EQ(engine.variable_store(stored, kZKExternalValueKindListObject, &listObject), kZKExternalErrorNone);
    EXPECT_EQ(textOf(lookup(stored, "1", false)), "");
    EXPECT_EQ(textOf(lookup(stored, "2", false)), "true");
    EXPECT_EQ(textOf(lookup(stored, "3", false)), "2.5");
    EXPECT_EQ(textOf(lookup(stored, "4", false)), "v");
    EXPECT_EQ(textOf(lookup(lookup(stored, "5", false), "k", false)), "v");

    // And back: the nested dictionary comes out as a dictionary inside the list.
    ASSERT_EQ(engine.variable_fetch(stored, kZKExternalValueKindListObject, &object), kZKExternalErrorNone);
    ASSERT_EQ(VXNativeCount(object), 5u);
    // Position 4 in the list is key "5" of the array, the nested dictionary.
    EXPECT_EQ(VXNativeGetKind(VXNativeListElement(object, 4)), kVXNativeKindDictionary);
}

} // namespace

namespace {

// The callbacks are plain function pointers without an object, so what they record has to be
// static. SetUp resets calls but not lastFlags, which a test that reads it has to reset itself.
struct HopProbe {
    static inline int calls = 0;
    static inline uint32_t lastFlags = 0;

    static void count(void*) { ++calls; }
    // Used together with kZKExternalRunTakesCancel, which says that the callback takes the flags
    // argument. The option and the signature have to match, because the table receives the
    // callback as a bare void pointer.
    static void countWithFlags(void*, uint32_t flags)
    {
        ++calls;
        lastFlags = flags;
    }
};

class ExternalHopsTest : public LanguageTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZKNotifyInitialize());
        HopProbe::calls = 0;
    }
    void TearDown() override
    {
        // Finalizes the queue that SetUp started, so a test that has shut it down has to
        // initialize it again first.
        ZKNotifyFinalize();
        LanguageTest::TearDown();
    }
};

TEST_F(ExternalHopsTest, OptionsSayWhenTheCallbackRuns)
{
    auto* callback = reinterpret_cast<void*>(HopProbe::count);
    EXPECT_EQ(engine.run_on_main_thread(callback, nullptr, kZKExternalRunNow | kZKExternalRunNowAlso),
              kZKExternalErrorNone);
    // The callback has run by the time the call returns.
    EXPECT_EQ(HopProbe::calls, 1);
    EXPECT_EQ(engine.run_on_main_thread(callback, nullptr, 0), kZKExternalErrorNotImplemented);
    // Waited for, on the main thread: run before the answer when it is safe, refused when it is not.
    EXPECT_EQ(engine.run_on_main_thread(callback, nullptr, kZKExternalRunSafe), kZKExternalErrorNone);
    // Two runs, one from each accepted call, so the call without options that was refused ran
    // nothing.
    EXPECT_EQ(HopProbe::calls, 2);
    EXPECT_NE(engine.run_on_main_thread(callback, nullptr, kZKExternalRunNoEffect), kZKExternalErrorNone);
    // Queued: nothing runs until the wait dispatches.
    EXPECT_EQ(engine.run_on_main_thread(callback, nullptr, kZKExternalRunDontWait), kZKExternalErrorNone);
    // Still two: neither the refused call nor the queued one has run the callback.
    EXPECT_EQ(HopProbe::calls, 2);
    EXPECT_TRUE(ZKNotifyDispatch(true));
    // The dispatch above ran the queued callback once.
    EXPECT_EQ(HopProbe::calls, 3);
}

TEST_F(ExternalHopsTest, QueuedCallbacksAreCancelledAtShutdown)
{
    // SetUp leaves lastFlags alone, so it is cleared here to show that the value checked below
    // comes from this test.
    HopProbe::lastFlags = 0;
    auto* callback = reinterpret_cast<void*>(HopProbe::countWithFlags);
    EXPECT_EQ(engine.run_on_main_thread(callback, nullptr,
                                        kZKExternalRunDontWait | kZKExternalRunTakesCancel | kZKExternalRunNoEffect),
              kZKExternalErrorNone);
    // Queued without the cancel option, so at shutdown there is no way to tell this callback that
    // it was cancelled.
    EXPECT_EQ(engine.run_on_main_thread(reinterpret_cast<void*>(HopProbe::count), nullptr, kZKExternalRunDontWait),
              kZKExternalErrorNone);
    ZKNotifyFinalize();
    // The one that takes a cancel is called with it; the other is dropped.
    EXPECT_EQ(HopProbe::calls, 1);
    EXPECT_EQ(HopProbe::lastFlags, static_cast<uint32_t>(kZKExternalCallbackCancelled));
    // Once the engine has shut down, hops are refused.
    EXPECT_NE(engine.run_on_main_thread(reinterpret_cast<void*>(HopProbe::count), nullptr, kZKExternalRunDontWait),
              kZKExternalErrorNone);
    // TearDown finalizes the queue again, so it has to be running by then.
    ASSERT_TRUE(ZKNotifyInitialize());
}

// A thread that waits for its hop while the engine shuts down is let go, and told that nothing ran.
TEST_F(ExternalHopsTest, AHopWaitedForAtShutdownFails)
{
    // A wake-up left over from before would end the wait below too early.
    ZKPlatformWaitForEvent(0, ZKPlatformWaitInput::KeepQueued);
    // Starts as success, so the final check passes only if the call really wrote a failure.
    uint32_t answer = kZKExternalErrorNone;
    // The hop needs a second thread, because on the main thread this option runs the callback at
    // once, as the first hop test shows.
    std::thread other([&answer] {
        answer = engine.run_on_main_thread(reinterpret_cast<void*>(HopProbe::count), nullptr, kZKExternalRunSafe);
    });
    // The push wakes the main thread once the hop is queued.
    ZKPlatformWaitForEvent(60, ZKPlatformWaitInput::KeepQueued);
    // Shutting down releases the waiting thread. The join has to come after it: the main thread
    // would otherwise wait for a thread that is itself waiting for the main thread.
    ZKNotifyFinalize();
    other.join();
    // The join has finished the other thread, so both the counter and its answer can be read here.
    EXPECT_EQ(HopProbe::calls, 0);
    EXPECT_NE(answer, kZKExternalErrorNone);
    ASSERT_TRUE(ZKNotifyInitialize());
}

TEST_F(ExternalHopsTest, TheContextAnswersOutsideAHandler)
{
    bool flag = true;
    EXPECT_EQ(engine.context_query(7, 0, &flag), kZKExternalErrorBadContextSelector);
    // A pointer that is not null and is never followed, so that the null expected below must have
    // been written by the query.
    ZKVariableRef it = reinterpret_cast<ZKVariableRef>(1);
    EXPECT_EQ(engine.context_query(kZKExternalContextVarIt, 0, &it), kZKExternalErrorNone);
    EXPECT_EQ(it, nullptr);
    char delimiter = 0;
    // The legacy form has no argument for a value kind and writes the delimiter as a single char.
    EXPECT_EQ(engine.context_query_legacy(kZKExternalContextVarItemDelimiter, &delimiter), kZKExternalErrorNone);
    EXPECT_EQ(delimiter, ',');
    // Kinds 5 and 6 both give the delimiter as a C string.
    for (uint32_t kind : {kZKExternalValueKindBinaryString, kZKExternalValueKindCString}) {
        // The text is read in place and not freed, unlike the text of a UTF-8 fetch from a
        // variable.
        const char* text = nullptr;
        EXPECT_EQ(engine.context_query(kZKExternalContextVarLineDelimiter, kind, &text), kZKExternalErrorNone);
        EXPECT_STREQ(text, "\n");
    }
    double scale = 0;
    EXPECT_EQ(engine.interface_query(kZKExternalInterfaceQueryViewScale, &scale), kZKExternalErrorNone);
    EXPECT_EQ(engine.interface_query(kZKExternalInterfaceQueryView, &scale), kZKExternalErrorBadQuery);
}

} // namespace
