// The parse errors of the operators and of the basic commands, as the parse of a script reports them.
#include "lang/handler_list.h"

#include "../lang/language_fixture.h"

namespace {

// Wraps one statement in a handler, parses it and compares the error codes that the parse leaves
// in the global list. Misformed statements are checked for one expected code among those reported,
// and well-formed ones for a list with no codes at all. The "_internal" command gets the same two
// checks in a test of its own.
class ParseErrors : public LanguageTest {
protected:
    // The codes of the parse errors of one statement in a handler, as codesOf gives them.
    static std::string errorsOf(const std::string& statement)
    {
        ZKHandlerList handlers;
        // The result of the parse is ignored, since many of these statements are meant to fail and
        // the error list tells the outcome.
        handlers.parse(nullptr, text(("on probe\n" + statement + "\nend probe").c_str()));
        return codesOf(gZKParseErrors);
    }

    static bool reports(const std::string& statement, const std::string& code)
    {
        // The spaces on both sides make the code match as a whole word, so "6" is not found inside
        // "206". The space put in front lets the first code match too.
        return (" " + errorsOf(statement)).find(" " + code + " ") != std::string::npos;
    }
};

TEST_F(ParseErrors, MisformedOperatorsAndCommandsNameTheirError)
{
    struct Case {
        const char* statement;
        const char* code;
    };
    // Near neighbours keep their own codes: "is integer" without its article gives 206, but after
    // "strictly" the same slip gives 562. A code may also be shared, as 302 is by two forms of
    // put.
    const Case cases[] = {
        {"get there is a url \"x\"", "416"},
        {"get there 1", "417"},
        {"get \"abc\" begins \"a\"", "473"},
        {"get 1 is integer", "206"},
        {"get 1 is among the elements of 2", "203"},
        {"get 1 is a squiggle", "204"},
        {"get 1 is strictly integer", "562"},
        {"get 1 is strictly a binary", "563"},
        {"put 1 at x", "302"},
        {"put secure 1 into x", "302"},
        {"reset", "349"},
        {"read from file", "308"},
        {"read from nowhere \"f\" for 1", "309"},
        {"write 1", "457"},
        {"seek to 1 in", "363"},
        {"seek to 1 in \"f\"", "359"},
        {"add 1 to", "6"},
        {"get the getResources", "350"},
        {"print anchor \"a\" 1", "487"},
        {"print link \"a\"", "489"},
        {"print link to url \"u\" with 1", "491"},
        {"print unicode \"t\"", "503"},
        {"print bookmark \"t\" with 2", "500"},
        {"print all", "285"},
        {"print this card from 1,1", "288"},
    };
    for (const Case& test : cases)
        EXPECT_TRUE(reports(test.statement, test.code)) << test.statement << " gave " << errorsOf(test.statement);
}

TEST_F(ParseErrors, WellFormedStatementsParse)
{
    for (const char* statement :
         {"get 1 is among the chars of \"abc\"", "get there is a file \"f\" & \"g\"",
          "get \"a\" is strictly a binary string", "put 1 into msg box", "add 5 x", "wait 2 seconds with messages",
          "read from stdin until return in 2 seconds", "write \"1,2\" to stdout as int2s", "assert true", "quit"})
        EXPECT_EQ(errorsOf(statement), " at ") << statement;
}

// The development environment's "_internal" command: its verb words compare exactly, and nothing may follow a verb.
TEST_F(ParseErrors, InternalVerbsAreFoundByTheirExactWords)
{
    struct Case {
        const char* statement;
        const char* codes;
    };
    // A verb that is absent, quoted, a number or in the wrong case gives 494. Once the verb is
    // found the code changes: "break now" gives 496 for the extra word, and "call 1 +" gives 301
    // for its unfinished expression.
    const Case cases[] = {
        {"_internal", "494"},
        {"_internal 12", "494"},
        {"_internal \"break\"", "494"},
        {"_internal Break", "494"},
        {"_internal script", "494"},
        {"_internal script paint", "494"},
        {"_internal script Colorize char 1 to 2 of field 1", "494"},
        {"_internal break now", "496"},
        {"_internal call 1 +", "301"},
    };
    for (const Case& test : cases)
        EXPECT_TRUE(reports(test.statement, test.codes)) << test.statement << " gave " << errorsOf(test.statement);
    // The call verb takes a whole expression or several separated by commas, so what follows its
    // first value is not counted as extra words.
    for (const char* statement : {"_internal break", "_internal call 1 + 2", "_internal call foo(1, 2), 3",
                                  "_internal script colorize char 1 to 2 of field 1", "_internal dmg build x to y"})
        EXPECT_EQ(errorsOf(statement), " at ") << statement;
}

} // namespace
