// Scripts parsed into handler lists: which handlers they hold, where they are, and what goes wrong.
#include "lang/handler_list.h"
#include "language_fixture.h"

namespace {

using HandlerList = LanguageTest;

// The codes of the parse errors, innermost first, with the line of the first.
std::string errorsOf(const char* script)
{
    // A fresh list for each script keeps handlers of one case from reaching the next. The codes
    // are read straight after the failed parse, because the errors are kept in a global list.
    ZKHandlerList handlers;
    if (handlers.parse(nullptr, LanguageTest::text(script)))
        return "parsed";
    return LanguageTest::codesOf(gZKParseErrors);
}

std::vector<std::string> listOf(const ZKHandlerList& handlers)
{
    ZKExecutionContext context;
    std::vector<ZKRef<ZKStringRef>> lines;
    // A line consists of the kind's letter, with a P before it for a private handler, then the
    // name and the first and last line: "PF mouseUp 5 6".
    handlers.listHandlers(context, ZKHandlerListing::NamesOnly, lines);
    std::vector<std::string> result;
    for (const auto& line : lines)
        result.push_back(ZKStringToStdUTF8(line));
    return result;
}

TEST_F(HandlerList, FindsHandlersByKindAndNameInAnyCase)
{
    ZKHandlerList handlers;
    ASSERT_TRUE(handlers.parse(nullptr, text("on mouseUp\n"
                                             "  beep 2\n"
                                             "end mouseUp\n"
                                             "stray words between handlers\n"
                                             "private function mouseUp a, b c\n"
                                             "end MOUSEUP\n"
                                             "on mouseUp\n"
                                             "end mouseUp\n")));
    ZKHandler* message = handlers.findHandler(ZKHandlerKind::Message, LanguageTest::name("MOUSEUP"));
    ZKHandler* function = handlers.findHandler(ZKHandlerKind::Function, LanguageTest::name("mouseup"));
    ASSERT_TRUE(message && function);
    // Messages and functions are looked up apart, so one name can have a handler of each kind. A
    // kind without a handler of that name gives null.
    EXPECT_NE(message, function);
    // The comma between parameters is optional: "a, b c" gives three.
    EXPECT_EQ(function->formalParameters().size(), 3u);
    EXPECT_TRUE(function->isPrivate());
    EXPECT_EQ(handlers.findHandler(ZKHandlerKind::GetProp, LanguageTest::name("mouseUp")), nullptr);
    // The second mouseUp handler is dropped; the first stays.
    EXPECT_EQ(listOf(handlers), (std::vector<std::string>{"M mouseUp 1 3", "PF mouseUp 5 6"}));
}

TEST_F(HandlerList, ReportsTheErrorsOfBadScripts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"on put\nend put", "169 165 at 1"},
        {"on then\nend then", "169 165 at 1"},
        {"on foo\nend bar", "167 165 at 2"},
        {"on foo\nend", "174 165 at 2"},
        {"on foo a, a\nend foo", "493 165 at 1"},
        {"on foo\n", "173 165 at 2"},
        {"private getprop x\nend x", "165 at 1"},
        {"/* never closed\non foo\nend foo", "267 163 at 1"},
        {"constant c\n", "57 172 at 1"},
        {"on foo\n  local x\n  local x\nend foo", "220 166 165 at 3"},
        {"on foo x\n  local x\nend foo", "220 166 165 at 2"},
        {"private on p\n  pass p\nend p", "472 166 165 at 2"},
        {"on p\n  pass q\nend p", "269 166 165 at 2"},
        {"on foo\n  next\nend foo", "255 166 165 at 2"},
        {"on foo\n  next round\nend foo", "256 166 165 at 2"},
        {"on foo\n  exit bar\nend foo", "97 166 165 at 2"},
        {"on foo\n  exit to\nend foo", "98 166 165 at 2"},
        {"on foo\n  repeat 3\nend foo", "339 166 165 at 3"},
        {"on foo\n  repeat with i 1 to 3\n  end repeat\nend foo", "335 166 165 at 2"},
        {"on foo\n  repeat with i = 1 up 3\n  end repeat\nend foo", "337 166 165 at 2"},
        {"on foo\n  repeat for each line tLine x\n  end repeat\nend foo", "333 166 165 at 2"},
        {"on foo\n  if x then\n  beep\nend foo", "190 166 165 at 4"},
        {"on foo\n  switch x\n  case\n  end switch\nend foo", "114 409 166 165 at 3"},
        {"on foo\n  try\n  catch the\n  end try\nend foo", "219 166 165 at 3"},
        {"on foo\n  bar ()\nend foo", "114 265 394 395 166 165 at 2"},
        {"on foo\n  bar (1\nend foo", "116 265 394 395 166 165 at 2"},
        {"on foo\n  bar * 2\nend foo", "112 265 394 395 166 165 at 2"},
    };
    // The script is part of the message, since many cases share the tail of their codes.
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(errorsOf(script), expected) << script;
}

TEST_F(HandlerList, AcceptsEveryFormOfTheControlStructures)
{
    // The scripts cover one-line and block forms, with "else" on its own line or following on. The
    // last three hold declarations without a handler and end without a line break, so the parser
    // has to finish a statement at the end of the text as well.
    const char* const scripts[] = {
        "on foo\n  if a then b\nend foo",
        "on foo\n  if a then b else c\nend foo",
        "on foo\n  if a then b\n  else c\nend foo",
        "on foo\n  if a\n  then b\n  else\n    c\n  end if\nend foo",
        "on foo\n  if a then\n    b\n  else if c then\n    d\n  else\n    e\n  end if\nend foo",
        "on foo\n  repeat\n  end repeat\n  repeat forever\n  end repeat\n  repeat 3 times\n  end repeat\nend foo",
        "on foo\n  repeat for 2.5\n    next repeat\n  end repeat\nend foo",
        "on foo\n  repeat until a\n    exit repeat\n  end repeat\nend foo",
        "on foo\n  repeat with i = 10 down to 1 step 2\n  end repeat\nend foo",
        "on foo\n  repeat for each item tItem in \"a,b\"\n  end repeat\nend foo",
        "on foo\n  switch\n  case a\n  case b\n    break\n  default\n    c\n  end switch\nend foo",
        "on foo\n  try\n    throw \"x\"\n  catch tError\n    pass foo\n  finally\n    exit foo\n  end try\nend foo",
        "on foo\n  exit to top\n  exit top\nend foo",
        "global gA, gB\nlocal sFirst = 5, sSecond\nconstant kC = -3\non foo @a, b\n  local x = \"y\"\nend foo",
        "local sFirst = 5",
        "local sFirst",
        "constant kC = -3",
    };
    // A refused form shows its error codes in place of "parsed", which tells where the parser gave
    // up.
    for (const char* script : scripts)
        EXPECT_EQ(errorsOf(script), "parsed") << script;
}

TEST_F(HandlerList, RefusesNestingThatWouldExhaustTheStack)
{
    // Puts the opening text before a 1 and the closing text after it, depth times each: "(" and
    // ")" at depth 2 give "bar ((1))". Operators have nothing to close, so "2^" gives "2^2^1".
    const auto nested = [](const char* open, const char* close, size_t depth) {
        std::string script = "on foo\n  bar ";
        for (size_t level = 0; level != depth; ++level)
            script += open;
        script += "1";
        for (size_t level = 0; level != depth; ++level)
            script += close;
        return script + "\nend foo";
    };
    // Two hundred brackets are ordinary nesting and must still parse; a limit set below that would
    // refuse working scripts.
    EXPECT_EQ(errorsOf(nested("(", ")", 200).c_str()), "parsed");
    // Only a refusal is asked for, not a certain code. What counts is that the parser returns with
    // an error instead of running out of stack, for brackets, calls and operators alike.
    EXPECT_NE(errorsOf(nested("(", ")", 100000).c_str()), "parsed");
    EXPECT_NE(errorsOf(nested("f(", ")", 100000).c_str()), "parsed");
    EXPECT_NE(errorsOf(nested("2^", "", 100000).c_str()), "parsed");
    EXPECT_NE(errorsOf(nested("1+", "", 100000).c_str()), "parsed");
    // A long sum is not deep in the writer's eyes, so a thousand additions have to stay within the
    // limit.
    EXPECT_EQ(errorsOf(nested("1+", "", 1000).c_str()), "parsed");
    // The blocks are never closed, so the script is wrong at any depth; the point is that the
    // parser comes back from 100000 open blocks at all.
    std::string blocks = "on foo\n";
    for (size_t level = 0; level != 100000; ++level)
        blocks += "if x then\n";
    EXPECT_NE(errorsOf((blocks + "end foo").c_str()), "parsed");
}

} // namespace
