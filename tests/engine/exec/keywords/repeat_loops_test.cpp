// A loop over the chunks, keys, elements or bytes of a value that runs out of memory on its way fails the handler with
// the out-of-memory error. It never ends early as if it had walked everything.
#include "foundation/error.h"
#include "lang/handler.h"
#include "lang/handler_list.h"
#include "object/object.h"
#include "runloop/attention.h"
#include "tests/engine/lang/language_fixture.h"
#include "tests/foundation/failing_allocations.h"

#include <gmock/gmock.h>

#include <string>

using test_values::FailingAllocations;

namespace {

// Chunks longer than this have their text outside the string's record, in a block of the C library of their own, so
// that making each one is an allocation that can be refused.
constexpr size_t kLongChunk = 3000;

std::string longChunk(char letter)
{
    return std::string(kLongChunk, letter);
}

// What one run of a handler came to.
struct Outcome {
    std::string result;
    // Whether an allocation was refused on the way.
    bool refused = false;
};

class RepeatLoopsOutOfMemory : public LanguageTest {
public:
    // Runs the function "test" of the script with the given number of allocations let through and the next one
    // refused: its result as text, or "error", the codes of the errors and the pending error's message.
    Outcome run(ZKObject& object, size_t allowed)
    {
        ZKHandler* handler = object.findHandler(ZKHandlerKind::Function, name("test"));
        if (!handler)
            return {"does not parse: " + codesOf(gZKParseErrors)};
        gZKScript.result->clear();
        gZKAttention.exitToTop = false;
        ZKErrorReset();
        Outcome outcome;
        ZKExecStatus status;
        {
            const FailingAllocations failing(allowed, 1);
            status = object.executeHandler(*handler, nullptr);
            outcome.refused = failing.hasFailed();
        }
        if (status != ZKExecStatus::Normal) {
            const ZKErrorRef pending = ZKErrorPeek();
            outcome.result = "error " + codesOf(gZKExecErrors) + ": " +
                             (pending ? ZKStringToStdUTF8(ZKErrorGetMessage(pending)) : "nothing pending");
        } else {
            ZKRef<ZKStringRef> result;
            outcome.result =
                ZKExecutionContext().convert(gZKScript.result->value(), result) ? ZKStringToStdUTF8(result) : "no text";
        }
        ZKErrorReset();
        gZKExecErrors.clear();
        return outcome;
    }
};

// Each case is the body of the function "test", which answers what it saw of the walk.
struct Case {
    const char* name;
    std::string body;
    std::string expected;
    // Whether each step of the loop makes a block of the C library, so that a run must fail in the loop itself. The
    // other steps make values, which only the address sanitizer's build takes from the C library one by one.
    bool stepAllocates = false;
};

} // namespace

// Memory runs out for one allocation, at each in turn, until the handler runs to its end with none refused; the
// sanitizers see that what the failing run made is freed. Every run either
// answers what the whole walk gives or fails with the out-of-memory error; and some run fails in the loop itself
// rather than in a statement of its body ("repeat: error in statement", 490), where the loop makes its chunk.
TEST_F(RepeatLoopsOutOfMemory, AWalkThatRunsOutOfMemoryFailsTheHandler)
{
    if (!FailingAllocations::isAvailable(1))
        GTEST_SKIP() << "the sanitizer's allocator stands in for the library's";
    const std::string items = "\"" + longChunk('a') + "," + longChunk('b') + "," + longChunk('c') + "\"";
    const std::string sentences = "\"" + longChunk('A') + ". " + longChunk('B') + ".\"";
    const Case cases[] = {
        // The body keeps each chunk, so that the loop makes a new string for the next one.
        {"kept items", "repeat for each item i in " + items + "\n put i into tKept\n add 1 to n\nend repeat\nreturn n",
         "3", true},
        // The body lets each chunk go, so that the loop refills one string.
        {"items read", "repeat for each item i in " + items + "\n add the length of i to n\nend repeat\nreturn n",
         std::to_string(3 * kLongChunk), true},
        {"sentences", "repeat for each sentence s in " + sentences + "\n add 1 to n\nend repeat\nreturn n", "2", true},
        {"an element as the variable",
         "repeat for each item a[\"x\"] in \"p,q,r\"\n put a[\"x\"] after s\nend repeat\nreturn s & a[\"x\"]", "pqrr"},
        {"bytes", "repeat for each byte b in \"abc\"\n put b after s\nend repeat\nreturn s & b", "abcc"},
        // Keys that are whole numbers are named as the walk comes to them.
        {"keys",
         "repeat with i = 1 to 3\n put i into a[i * 7]\nend repeat\nput 4 into a[\"x\"]\nrepeat for each key k in a\n"
         " add a[k] to n\nend repeat\nreturn n",
         "10"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ZKObject owner, object;
        object.setOwner(&owner);
        object.setScriptText(text(("function test\n" + test.body + "\nend test\n").c_str()));
        ASSERT_EQ(run(object, SIZE_MAX).result, test.expected);
        bool failedInTheLoop = false;
        for (size_t allowed = 0;; ++allowed) {
            const Outcome outcome = run(object, allowed);
            if (!outcome.refused) {
                EXPECT_EQ(outcome.result, test.expected);
                break;
            }
            if (outcome.result != test.expected) {
                EXPECT_THAT(outcome.result, testing::EndsWith(": out of memory")) << allowed;
                failedInTheLoop |= outcome.result.starts_with("error 241 ");
            }
        }
        EXPECT_TRUE(failedInTheLoop || !test.stepAllocates);
    }
}
