// Parsing the keys of a variable reference.
#include "lang/handler_list.h"
#include "lang/script_state.h"
#include "support/error_list.h"
#include "support/names.h"

#include <gtest/gtest.h>

namespace {

// Whether a line of the error list has the code.
bool hasCode(const std::string& errors, const std::string& code)
{
    return errors.starts_with(code + ",") || errors.find("\n" + code + ",") != std::string::npos;
}

class VariableReferenceTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ZKInitializeNames();
        ZKLanguageInitialize();
    }

    // The parse errors of a handler whose one statement stores into the reference, or "parsed".
    std::string parseErrors(const std::string& reference)
    {
        gZKParseErrors.clear();
        const std::string script = "on test\n  put 1 into " + reference + "\nend test";
        ZKRef<ZKStringRef> text;
        EXPECT_TRUE(ZKStringCreateWithUTF8(script, text.out()));
        ZKHandlerList list;
        if (list.parse(nullptr, text))
            return "parsed";
        return ZKStringToStdUTF8(gZKParseErrors.text());
    }
};

TEST_F(VariableReferenceTest, KeysParseUpToTheirLimit)
{
    std::string keys;
    for (int count = 0; count < 255; ++count)
        keys += "[1]";
    EXPECT_EQ(parseErrors("tDeep" + keys), "parsed");
    EXPECT_TRUE(hasCode(parseErrors("tDeep" + keys + "[1]"), "442"));
    EXPECT_TRUE(hasCode(parseErrors("tDeep[1"), "443"));
    EXPECT_TRUE(hasCode(parseErrors("tDeep[]"), "442"));
    EXPECT_EQ(parseErrors("tDeep[1,2][\"a\" & \"b\"]"), "parsed");
}

} // namespace
