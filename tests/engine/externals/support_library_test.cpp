// The support library of new-style externals, over the engine's own interface table or a copy of it with some
// operations replaced, as an external would see them.
#include "../lang/language_fixture.h"
#include "externals/externals_globals.h"
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"
#include "externals/support/vx_support.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the support library's calls for values, arrays, paths, arguments and waits against an
// engine table installed with VXSetEngine. SetUp installs the engine's real table; tests that need
// an older version or a fake wait install a changed copy from their own stack instead. Arrays made
// through array() are kept in a list that TearDown releases, so tests never release them. The
// tests that install a copy take no arrays from that list. The probes keep their state in statics,
// because the table holds plain functions.
class SupportLibraryTest : public LanguageTest {
protected:
    void SetUp() override { VXSetEngine(&kZKExternalInterface); }

    // The handles are released while an engine is still set, and the base class is torn down last.
    void TearDown() override
    {
        for (ZKVariableRef handle : m_handles)
            VXArrayRelease(handle);
        VXSetEngine(nullptr);
        LanguageTest::TearDown();
    }

    VXArrayRef array()
    {
        VXArrayRef created = nullptr;
        EXPECT_EQ(VXArrayCreate(0, &created), kVXErrorNone);
        m_handles.push_back(created);
        return created;
    }

    // A store takes the address of the value, so a C string is passed as a pointer to its pointer.
    VXArrayRef holding(const char* text)
    {
        VXArrayRef handle = array();
        EXPECT_EQ(VXValueStore(handle, kVXValueKindCString, &text), kVXErrorNone);
        return handle;
    }

    // Each key is stored with its own text as the value, so withKeys({"a"}) maps "a" to "a".
    VXArrayRef withKeys(std::initializer_list<const char*> keys)
    {
        VXArrayRef handle = array();
        for (const char* key : keys)
            EXPECT_EQ(VXArrayStoreKey(handle, kVXValueKindCString, key, &key), kVXErrorNone);
        return handle;
    }

private:
    std::vector<ZKVariableRef> m_handles;
};

TEST_F(SupportLibraryTest, KindsOutsideTheTableAreRefused)
{
    VXArrayRef handle = holding("ab");
    // Any write by a refused fetch would show as a change from 7.
    uint32_t untouched = 7;
    for (VXValueOptions kind : {0u, 3u, 11u, 15u, 23u}) {
        EXPECT_EQ(VXValueFetch(handle, kind, &untouched), kVXErrorBadOptions) << kind;
        EXPECT_EQ(VXValueStore(handle, kind, &untouched), kVXErrorBadOptions) << kind;
    }
    EXPECT_EQ(untouched, 7u);

    char character = 0;
    // "ab" has two characters and is refused as a character, while "z" below has exactly one.
    EXPECT_EQ(VXValueFetch(handle, kVXValueKindCharacter, &character), kVXErrorNotOneCharacter);
    EXPECT_EQ(VXValueFetch(holding("z"), kVXValueKindCharacter, &character), kVXErrorNone);
    EXPECT_EQ(character, 'z');
}

TEST_F(SupportLibraryTest, OptionsFieldsMapToTheEngines)
{
    struct Case {
        uint32_t field;
        uint32_t engine;
    };
    // Fields 1 and 2 become 2 and 3 for the engine, and 0 and 3 both become 0. The result stays
    // shifted to the same place in the options.
    for (const Case& test : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{3, 0}}) {
        const VXValueOptions options = test.field << kVXValueOptionsNumberFormatShift;
        EXPECT_EQ(VXValueOptionsGetNumberFormat(options), test.engine << kVXValueOptionsNumberFormatShift)
            << test.field;
    }
    // With every bit set, only the bits of the octals mask may come through.
    EXPECT_EQ(VXValueOptionsGetConvertOctals(0xFFFFFFFFu), kVXValueOptionsConvertOctalsMask);
}

TEST_F(SupportLibraryTest, MissingElementsReadAsZero)
{
    VXArrayRef keyed = withKeys({"a"});
    // The text starts out non-null so that the null below proves the fetch wrote it. The fetch
    // overwrites the pointer without freeing the old buffer, so the second pointer is kept to free
    // it.
    char* text = strdup("stale");
    char* original = text;
    EXPECT_EQ(VXArrayFetchKey(keyed, kVXValueKindCString, "absent", &text), kVXErrorNone);
    EXPECT_EQ(text, nullptr);
    free(original);

    bool found = true;
    VXNativeRef list = nullptr;
    // A refused kind returns before the found flag is touched, so it keeps the true it was given.
    EXPECT_EQ(VXArrayLookupKey(keyed, kVXValueKindList, "absent", &found, &list), kVXErrorBadOptions);
    EXPECT_TRUE(found);
    EXPECT_EQ(VXArrayLookupKey(keyed, kVXValueKindCString, "a", &found, &text), kVXErrorNone);
    EXPECT_TRUE(found);
    EXPECT_STREQ(text, "a");
    free(text);
}

TEST_F(SupportLibraryTest, KeysAreCountedAndListed)
{
    uint32_t count = 9;
    EXPECT_EQ(VXArrayCountKeys(array(), 1, &count), kVXErrorBadOptions);
    EXPECT_EQ(VXArrayCountKeys(array(), 0, &count), kVXErrorNone);
    EXPECT_EQ(count, 0u);

    VXArrayRef three = withKeys({"x", "y", "z"});
    // The last slot starts as a bad pointer. Listing three keys into five slots must set the spare
    // ones to null, or the loop below would read and free that pointer.
    char* keys[5] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<char*>(1)};
    // Two slots can't hold three keys, and the call fails without filling the first.
    EXPECT_EQ(VXArrayListKeys(three, 0, keys, 2), kVXErrorKeyBufferTooSmall);
    EXPECT_EQ(keys[0], nullptr);
    ASSERT_EQ(VXArrayListKeys(three, 0, keys, 5), kVXErrorNone);
    // In the array's own order, which is not the order of the stores.
    std::string listed;
    for (char* key : keys) {
        listed += key ? key : "-";
        free(key);
    }
    // Only the first three characters are sorted, so the dashes also prove that the empty slots
    // come after the keys.
    std::sort(listed.begin(), listed.begin() + 3);
    EXPECT_EQ(listed, "xyz--");
    EXPECT_EQ(VXArrayCountKeys(three, 0, &count), kVXErrorNone);
    EXPECT_EQ(count, 3u);
}

TEST_F(SupportLibraryTest, PathsBuildTheirLevelsAndEmptyOnesAreRefused)
{
    VXArrayRef root = array();
    const char* path[] = {"one", "two"};
    const int32_t value = 12;
    // The calls ending in OnPath take the path of the enclosing arrays and the key apart; those
    // ending in WithPath take one path whose last entry is the key. This store has to create "one"
    // and "two" first, as the root is empty.
    ASSERT_EQ(VXArrayStoreKeyOnPath(root, kVXValueKindInteger, path, 2, "three", &value), kVXErrorNone);
    const char* full[] = {"one", "two", "three"};
    int32_t read = 0;
    bool found = false;
    EXPECT_EQ(VXArrayLookupKeyWithPath(root, kVXValueKindInteger, full, 3, &found, &read), kVXErrorNone);
    EXPECT_TRUE(found);
    EXPECT_EQ(read, 12);

    uint32_t count = 0;
    // Counts the keys inside one/two, where only "three" was stored.
    EXPECT_EQ(VXArrayCountKeysOnPath(root, 0, path, 2, &count), kVXErrorNone);
    EXPECT_EQ(count, 1u);

    bool has = true;
    // The path pointer is good and only its length is zero, which leaves no key to act on.
    EXPECT_EQ(VXArrayHasKeyWithPath(root, 0, path, 0, &has), kVXErrorEmptyKeyPath);
    EXPECT_EQ(VXArrayStoreKeyWithPath(root, kVXValueKindInteger, path, 0, &value), kVXErrorEmptyKeyPath);
    EXPECT_EQ(VXArrayRemoveKeyWithPath(root, 0, path, 0), kVXErrorEmptyKeyPath);

    EXPECT_EQ(VXArrayRemoveKeyOnPath(root, 0, path, 2, "three"), kVXErrorNone);
    EXPECT_EQ(VXArrayHasKeyOnPath(root, 0, path, 2, "three", &has), kVXErrorNone);
    EXPECT_FALSE(has);
}

// Turns a variable argument list into the va_list that the library takes. The result is held in a
// local so that va_end runs before the return.
VXError makeArguments(ZKVariableRef** variables, uint32_t* count, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const VXError error = VXArgumentsCreateV(format, arguments, variables, count);
    va_end(arguments);
    return error;
}

TEST_F(SupportLibraryTest, ArgumentsFollowTheirFormatLetters)
{
    VXNativeHolder text(VXNativeStringCreateWithCString("déjà"));
    ZKVariableRef* variables = nullptr;
    uint32_t count = 0;
    // Four letters take only three arguments: the question mark consumes none and yields an empty
    // variable. The others take a native string, a truth value and an integer.
    ASSERT_EQ(makeArguments(&variables, &count, "?Sbi", text.get(), 1, -4), kVXErrorNone);
    ASSERT_EQ(count, 4u);
    // Each text comes in a buffer of the caller's.
    const auto textOf = [](ZKVariableRef variable) {
        char* read = nullptr;
        EXPECT_EQ(VXValueFetch(variable, kVXValueKindUTF8CString, &read), kVXErrorNone);
        const std::string text = read ? read : "(none)";
        free(read);
        return text;
    };
    EXPECT_EQ(textOf(variables[0]), "");
    EXPECT_EQ(textOf(variables[1]), "déjà");
    EXPECT_EQ(textOf(variables[2]), "true");
    EXPECT_EQ(textOf(variables[3]), "-4");
    VXArgumentsDestroy(variables, count);
}

TEST_F(SupportLibraryTest, AnEngineBelowVersionFiveEvaluatesNothing)
{
    // Only the version differs from the real table, so a refusal can come from nothing else.
    ZKExternalInterface older = kZKExternalInterface;
    older.version = 4;
    VXSetEngine(&older);
    char* text = nullptr;
    EXPECT_EQ(VXContextEvaluate("1 + 1", kVXValueKindCString, &text), kVXErrorNotImplemented);
    EXPECT_EQ(VXContextExecute("beep"), kVXErrorNotImplemented);

    // The glue accepts a table from version 3 on, although evaluating needs version 5.
    older.version = 2;
    EXPECT_FALSE(VXGlueInitialize(&older, nullptr));
    older.version = 3;
    EXPECT_TRUE(VXGlueInitialize(&older, nullptr));
}

// A wait runs the engine until it is broken; the engine's wait here is a counter that breaks it on its third turn.
struct WaitProbe {
    static inline int runs = 0;
    static inline int breaks = 0;
    static inline VXWaitRef wait = nullptr;

    // Stands in for one turn of the engine's wait. The second break on the third turn finds the
    // wait already broken and must not reach the engine again, which is why the test expects one
    // ping and not two.
    static uint32_t run(void*, uint32_t)
    {
        if (++runs == 3) {
            VXWaitBreak(wait);
            VXWaitBreak(wait);
        }
        return kZKExternalErrorNone;
    }
    static uint32_t pingWait(void*, uint32_t)
    {
        ++breaks;
        return kZKExternalErrorNone;
    }
};

TEST_F(SupportLibraryTest, AWaitRunsUntilItIsBrokenAndStaysBroken)
{
    ZKExternalInterface probe = kZKExternalInterface;
    probe.wait_run = WaitProbe::run;
    probe.wait_break = WaitProbe::pingWait;
    VXSetEngine(&probe);
    VXWaitRef wait = nullptr;
    ASSERT_EQ(VXWaitCreate(kVXWaitDispatch, &wait), kVXErrorNone);
    // The probe breaks the wait through this static, so it has to be set before the run.
    WaitProbe::wait = wait;

    // Broken while idle: nothing changes, so the run still turns until the third.
    EXPECT_EQ(VXWaitBreak(wait), kVXErrorNone);
    EXPECT_EQ(WaitProbe::breaks, 0);
    EXPECT_EQ(VXWaitRun(wait), kVXErrorNone);
    EXPECT_EQ(WaitProbe::runs, 3);
    EXPECT_EQ(WaitProbe::breaks, 1);

    // Still broken, so a second run returns at once; a reset lets it run again.
    EXPECT_EQ(VXWaitRun(wait), kVXErrorNone);
    EXPECT_EQ(WaitProbe::runs, 3);
    EXPECT_EQ(VXWaitReset(wait), kVXErrorNone);
    // Starts as true so that the false below must come from the call.
    bool running = true;
    EXPECT_EQ(VXWaitIsRunning(wait, &running), kVXErrorNone);
    EXPECT_FALSE(running);

    EXPECT_EQ(VXWaitRelease(wait), kVXErrorNone);
    EXPECT_EQ(VXWaitRun(nullptr), kVXErrorNoWait);
    EXPECT_EQ(VXWaitBreak(nullptr), kVXErrorNoWait);
}

// The engine's wait runs what was queued for the main thread, as the engine does; a wait that is never broken gives
// up after a hundred turns, so that a lost answer fails the test rather than hanging it.
struct QueueProbe {
    static inline std::vector<std::pair<ZKExternalCancellableCallback, void*>> queued;
    static inline int turns = 0;

    // The callback arrives as an untyped pointer and is cast back to its real type before it is
    // kept for the next turn.
    static uint32_t runOnMain(void* callback, void* context, uint32_t)
    {
        queued.emplace_back(reinterpret_cast<ZKExternalCancellableCallback>(callback), context);
        return kZKExternalErrorNone;
    }
    static uint32_t run(void*, uint32_t)
    {
        constexpr int kMostTurns = 100;
        if (++turns > kMostTurns)
            return kZKExternalErrorNotImplemented;
        // The queue is moved out before anything runs, because a callback may queue more and would
        // otherwise change the vector being walked. What it adds waits for the next turn.
        auto pending = std::move(queued);
        queued.clear();
        for (auto& [callback, context] : pending)
            callback(context, 0);
        return kZKExternalErrorNone;
    }
    // Nothing needs waking, since the fake wait never sleeps.
    static uint32_t ping(void*, uint32_t) { return kZKExternalErrorNone; }
};

// A bare wait loses a break that comes before it runs; a completion keeps an answer that comes at once.
TEST_F(SupportLibraryTest, AnAnswerBeforeTheWaitIsKept)
{
    ZKExternalInterface probe = kZKExternalInterface;
    probe.run_on_main_thread = QueueProbe::runOnMain;
    probe.wait_run = QueueProbe::run;
    probe.wait_break = QueueProbe::ping;
    VXSetEngine(&probe);

    // The counter is static and outlives each use, so it is set to zero before both halves.
    QueueProbe::turns = 0;
    {
        VXCompletion completion;
        completion.finish();
        completion.wait();
    }
    // The answer came before the wait, yet one turn, which runs what was queued, is enough to end
    // it.
    EXPECT_EQ(QueueProbe::turns, 1);

    QueueProbe::turns = 0;
    VXWaitRef wait = nullptr;
    ASSERT_EQ(VXWaitCreate(0, &wait), kVXErrorNone);
    VXWaitBreak(wait);
    // The break came while the wait was idle and was lost, so the run goes on until turn 101
    // returns an error, which VXWaitRun passes on unchanged.
    EXPECT_EQ(VXWaitRun(wait), kZKExternalErrorNotImplemented);
    EXPECT_GT(QueueProbe::turns, 100);
    VXWaitRelease(wait);
}

} // namespace
