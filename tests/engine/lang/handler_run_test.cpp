// Handlers run from an object's script: calls, loops, branches and the ways out of them.
#include "lang/handler.h"
#include "lang/handler_list.h"
#include "language_fixture.h"
#include "object/object.h"
#include "runloop/attention.h"

namespace {

// Runs small scripts from their text through parsing to execution and compares what comes back.
// The tests hand tables of cases to expectResults, which wraps each body in a function named
// "test", puts any helper handlers after it and gives the script to run. An error comes back as
// text like any other answer, so both kinds are compared the same way. The result, the error lists
// and the exit flag are globals that outlive a case, so run resets the result and the flag before
// it executes, and codesOf empties an error list as it reads it.
class HandlerRun : public LanguageTest {
public:
    // Runs the function "test" of the script: its result as text, or "error" and the codes of the errors.
    std::string run(const char* script)
    {
        // An object parses its script only once it has an owner.
        ZKObject owner, object;
        object.setOwner(&owner);
        object.setScriptText(text(script));
        ZKHandler* handler = object.findHandler(ZKHandlerKind::Function, name("test"));
        // The lookup finds nothing when the script has failed to parse, so the parse errors become
        // the answer and nothing is executed.
        if (!handler)
            return "does not parse: " + codesOf(gZKParseErrors);
        // A body that ends without returning would otherwise answer with the value of the case
        // before it. The case with haltEverything expects "" right after one that answered
        // "hidden".
        gZKScript.result->clear();
        // The engine clears this between two events; here each run is one.
        gZKAttention.exitToTop = false;
        const ZKExecStatus status = object.executeHandler(*handler, nullptr);
        if (status != ZKExecStatus::Normal)
            return "error " + codesOf(gZKExecErrors);
        ZKRef<ZKStringRef> result;
        // A new context converts the result, so settings that the script changed in its own run
        // play no part here.
        if (!ZKExecutionContext().convert(gZKScript.result->value(), result))
            return "no text";
        return ZKStringToStdUTF8(result);
    }
};

// Each case is the body of the function "test", and what it answers.
struct Case {
    // Lines are separated by "\n", and line n of the body is line n + 1 of the script.
    const char* body;
    const char* expected;
};

// A wrong answer does not stop the table: the remaining cases still run, and the message shows the
// body that failed.
void expectResults(HandlerRun& test, std::initializer_list<Case> cases, const char* otherHandlers = "")
{
    for (const Case& item : cases) {
        const std::string script = std::string("function test\n") + item.body + "\nend test\n" + otherHandlers;
        EXPECT_EQ(test.run(script.c_str()), item.expected) << item.body;
    }
}

// The numbers are picked so that another grouping would give another answer. 2^3^2 is 2^9 = 512
// and not 8^2 = 64, while 8-4-2 is 4-2 = 2 and not 8-2 = 6. The minus sign binds before the power,
// so -2^2 is 4. "&" binds before "=", or the fifth case would answer "afalse". The last two bodies
// show that a word without a value stands for itself, even when it is also the name of a function.
TEST_F(HandlerRun, GroupsOperatorsByPrecedence)
{
    expectResults(*this, {
                             {"return 2^3^2", "512"},
                             {"return 8-4-2", "2"},
                             {"return 1+2*3", "7"},
                             {"return -2^2", "4"},
                             {"return \"a\" & \"b\" = \"ab\"", "true"},
                             {"return not false and false", "false"},
                             {"return (1 + 2) * 3", "9"},
                             {"return 2 * (3 + 4) - 1", "13"},
                             {"return (1,2)", "1,2"},
                             {"put 1,2 into x\nreturn x", "1,2"},
                             {"return the abs of -3 & \"cd\"", "3cd"},
                             {"put \"one two three\" into t\nreturn the last word of t", "three"},
                             {"return someWord", "someWord"},
                             {"return abs", "abs"},
                         });
}

// A local declared by one "do" is seen by the next: tFresh is 3 in the second text, which puts 6
// into tKnown for the function to return. In the last case each call of fresh has its own tMine
// and tOut, so the calls give 1 and 2.
TEST_F(HandlerRun, LetsDoSeeAndDeclareTheLocalsOfItsRun)
{
    expectResults(*this,
                  {
                      {"put 1 into tKnown\ndo \"add 4 to tKnown\"\nreturn tKnown", "5"},
                      {"do \"local tFresh = 3\"\ndo \"put tFresh * 2 into tKnown\"\nreturn tKnown", "6"},
                      {"get fresh(1) + fresh(2)\nreturn it", "3"},
                  },
                  "function fresh n\n do \"local tMine = \" & n\n do \"put tMine into tOut\"\n return tOut\n"
                  "end fresh\n");
}

// The limit is compared with the value of the last pass, before the step is added. From 1 to 10
// step 4, 9 is still below 10, so a pass with 13 follows and i stays 13. From 3 to 1 there is no
// pass, and i is left one step before the start, at 2. The step is added to what the variable
// holds then: 7 put into i makes the next pass 8.
TEST_F(HandlerRun, RepeatsWithAVariable)
{
    expectResults(
        *this,
        {
            {"repeat with i = 1 to 10 step 4\n put i & \",\" after s\nend repeat\nreturn s & i", "1,5,9,13,13"},
            {"repeat with i = 1 to 3\n put i after s\nend repeat\nreturn s && i", "123 3"},
            {"repeat with i = 3 to 1\n put i after s\nend repeat\nreturn s && i", " 2"},
            {"repeat with i = 5 down to 1\n put i after s\nend repeat\nreturn s", "54321"},
            {"repeat with i = 1 to 10\n put i after s\n if i = 2 then put 7 into i\nend repeat\nreturn s", "128910"},
            {"repeat with i = 1 to 3 step 0\nend repeat", "error 495 241 353 at 2"},
        });
}

// A count of 2.5 gives three passes, and zero or a negative count gives none. Conditions are
// tested before the first pass, so "until n > 3" leaves an n of 5 alone. Adding to a variable that
// was never set counts from zero.
TEST_F(HandlerRun, RepeatsACountOrWhileAConditionHolds)
{
    expectResults(
        *this,
        {
            {"repeat 2.5 times\n put \"x\" after s\nend repeat\nreturn s", "xxx"},
            {"repeat for 0\n put \"x\" after s\nend repeat\nrepeat -3\n put \"y\" after s\nend repeat\nreturn s", ""},
            {"repeat \"abc\"\nend repeat", "error 489 241 353 at 2"},
            {"put 0 into n\nrepeat while n < 3\n add 1 to n\nend repeat\nreturn n", "3"},
            {"put 5 into n\nrepeat until n > 3\n add 1 to n\nend repeat\nreturn n", "5"},
            {"repeat\n add 1 to n\n if n = 4 then exit repeat\nend repeat\nreturn n", "4"},
            {"repeat 5\n add 1 to n\n if n mod 2 = 0 then next repeat\n put n after s\nend repeat\nreturn s", "135"},
        });
}

// What is walked is fixed when the loop starts: changing t or the itemDelimiter inside it does not
// alter the later passes. The loop variable ends up with the last chunk, "c", although the body
// put "z" into it, and a loop over empty clears it. The elements come in the order of their keys
// 1, 2, 3, not in the order they were stored.
TEST_F(HandlerRun, RepeatsForEachChunkKeyAndElement)
{
    expectResults(
        *this,
        {
            {"repeat for each word w in \"a b c\"\n put w after s\n put \"z\" into w\nend repeat\nreturn s & w",
             "abcc"},
            {"put \"x\" into w\nrepeat for each word w in empty\n put 1 after s\nend repeat\nreturn s & \"[\" & w & "
             "\"]\"",
             "[]"},
            {"put \"a,b\" & return & \"c\" into t\nrepeat for each line l in t\n put \"z\" into t\n put l & \";\" "
             "after s\n"
             "end repeat\nreturn s",
             "a,b;c;"},
            {"repeat for each item i in \"a;b,c\"\n set the itemDelimiter to \";\"\n put i & \"|\" after s\nend "
             "repeat\n"
             "return s",
             "a;b|c|"},
            {"put 3 into a[3]\nput 1 into a[1]\nput 2 into a[2]\nrepeat for each element e in a\n put e after s\n"
             "end repeat\nreturn s",
             "123"},
        });
}

// The number 1 does not count as true. A matching case runs on into the following ones until a
// break: 2 matches, case 3 runs as well, and the default is not reached, which gives "23". A
// switch without a value takes its cases as conditions, and with caseSensitive on, "TRUE" is no
// longer true.
TEST_F(HandlerRun, ChoosesBranches)
{
    expectResults(
        *this,
        {
            {"if \"TRUE\" then return \"then\"\nreturn \"else\"", "then"},
            {"if 1 then\n return \"then\"\nelse\n return \"else\"\nend if", "else"},
            {"if false then return 1 else return 2", "2"},
            {"if 2 > 1 then\n put \"a\" into s\nelse if 2 > 0 then\n put \"b\" into s\nend if\nreturn s", "a"},
            {"switch 2\ncase 1\n put 1 after s\ncase 2\n put 2 after s\ncase 3\n put 3 after s\n break\ndefault\n"
             " put 4 after s\nend switch\nreturn s",
             "23"},
            {"switch \"z\"\ncase \"a\"\n return \"a\"\nend switch\nreturn \"none\"", "none"},
            {"switch\ncase 1 > 2\n return \"first\"\ncase 2 > 1\n return \"second\"\nend switch", "second"},
            {"set the caseSensitive to true\nswitch\ncase \"TRUE\"\n return \"upper\"\ncase \"true\"\n"
             " return \"lower\"\nend switch",
             "lower"},
        });
}

// In the last case the changed text of e is what travels on, so "again" comes first in the list.
// That line has no commas and so no line number, and the 2 is taken from a later line.
TEST_F(HandlerRun, CatchesAndRaisesErrors)
{
    expectResults(
        *this,
        {
            {"try\n throw \"my error\"\ncatch e\n return e\nend try", "my error"},
            {"try\n if true then\n  throw \"deep\"\n end if\ncatch e\n put e into s\nend try\nreturn s", "deep"},
            {"try\n throw \"x\"\ncatch e\nfinally\n put \"f\" into s\nend try\nreturn s", "f"},
            {"try\n put 1 into s\nfinally\n put 2 after s\nend try\nreturn s", "12"},
            {"try\n throw \"x\"\ncatch e\n put \"again\" into e\n pass test\nend try", "error again 603 241 353 at 2"},
        });
}

TEST_F(HandlerRun, LetsErrorsInCatchAndFinallyTravelUp)
{
    const char* handlers = "on failInCatch\n"
                           " global gFinally\n"
                           " try\n"
                           "  throw \"x\"\n"
                           " catch e\n"
                           "  throw \"in catch\"\n"
                           " finally\n"
                           "  put \"ran\" into gFinally\n"
                           " end try\n"
                           "end failInCatch\n";
    // Text thrown by a script is a line without commas, so codesOf finds no line number in it and
    // the second answer ends after "at ".
    expectResults(
        *this,
        {
            // The finally part still runs, and the error of the catch part goes on.
            {"global gFinally\ntry\n failInCatch\ncatch e\n return e & \"/\" & gFinally\nend try", "in catch/ran"},
            {"try\n put 1 into s\nfinally\n throw \"in finally\"\nend try\nreturn s", "error in finally at "},
        },
        handlers);
}

// "exit repeat" runs the finally part on its way out, so one pass gives n = 1 and one "f". A "next
// repeat" inside the finally part does not skip the rest of the body: the dot is still added in
// all three passes.
TEST_F(HandlerRun, LeavesLoopsThroughTheFinallyPart)
{
    expectResults(
        *this,
        {
            {"repeat 3\n add 1 to n\n try\n  exit repeat\n finally\n  put \"f\" after s\n end try\nend repeat\n"
             "return n & s",
             "1f"},
            {"repeat 3\n add 1 to n\n try\n  put n after s\n finally\n  next repeat\n end try\n put \".\" after s\n"
             "end repeat\nreturn s",
             "1.2.3."},
        });
}

// Parameters and locals belong to one call: depth(5) still returns 5 after five nested calls have
// set their own tLocal. A parameter marked "@" writes back to the caller's variable, so t goes
// from 1 to 3 to 6. "exit to top" also ends the calling function, so "after" is not returned.
TEST_F(HandlerRun, CallsHandlersWithArgumentsOfTheirOwn)
{
    const char* handlers = "function ack m, n\n"
                           " if m = 0 then return n + 1\n"
                           " if n = 0 then return ack(m - 1, 1)\n"
                           " return ack(m - 1, ack(m, n - 1))\n"
                           "end ack\n"
                           "on bump @x, y\n"
                           " add y to x\n"
                           "end bump\n"
                           "function depth n\n"
                           " local tLocal\n"
                           " put n into tLocal\n"
                           " if n > 0 then get depth(n - 1)\n"
                           " return tLocal\n"
                           "end depth\n"
                           "private function secret\n"
                           " return \"hidden\"\n"
                           "end secret\n"
                           "on haltEverything\n"
                           " exit to top\n"
                           " put \"not here\" into gAfter\n"
                           "end haltEverything\n";
    expectResults(*this,
                  {
                      {"return ack(2, 3)", "9"},
                      {"put 1 into t\nbump t, 2\nbump t, 3\nreturn t", "6"},
                      {"return depth(5)", "5"},
                      {"return secret()", "hidden"},
                      {"haltEverything\nreturn \"after\"", ""},
                      {"unknownCommand 1", "error 573 241 353 at 2"},
                  },
                  handlers);
}

} // namespace
