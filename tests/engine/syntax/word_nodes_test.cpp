// Every word of the keyword tables that names a command, a function or an operator has a node that parses and runs
// it, and every built-in constant evaluates to its value. A word added to a table without its node fails here.
#include "lang/factories.h"
#include "lang/handler.h"
#include "lang/keywords.h"

#include "../lang/language_fixture.h"
#include "object/object.h"
#include "runloop/attention.h"

#include <set>

namespace {

class WordNodes : public LanguageTest {
protected:
    // The words of a table whose kind lies in the family of Code, and which no node stands for.
    template <typename Code>
    static std::string wordsWithoutNodes(const std::set<Code>& notNodes = {})
    {
        const ZKKeywordFamily family = ZKKeywordFamilyOf(Code());
        std::string missing;
        for (const ZKKeyword& keyword : ZKKeywordTableGetEntries(family.table)) {
            const Code code = keyword.codeAs<Code>();
            if (family.contains(keyword) && !notNodes.contains(code) && !ZKHasNode(code))
                missing += " " + std::string(keyword.name);
        }
        return missing;
    }

    // Runs the function "test" of the script, and answers its result as text, or "error" and the error codes.
    std::string run(const std::string& script)
    {
        ZKObject owner, object;
        object.setOwner(&owner);
        object.setScriptText(text(script.c_str()));
        ZKHandler* handler = object.findHandler(ZKHandlerKind::Function, name("test"));
        if (!handler)
            return "does not parse: " + codesOf(gZKParseErrors);
        gZKScript.result->clear();
        gZKAttention.exitToTop = false;
        if (object.executeHandler(*handler, nullptr) != ZKExecStatus::Normal)
            return "error " + codesOf(gZKExecErrors);
        ZKRef<ZKStringRef> result;
        if (!ZKExecutionContext().convert(gZKScript.result->value(), result))
            return "no text";
        return ZKStringToStdUTF8(result);
    }
};

TEST_F(WordNodes, EveryCommandWordHasANode)
{
    EXPECT_EQ(wordsWithoutNodes<ZKCommandCode>(), "");
}

TEST_F(WordNodes, EveryFunctionWordHasANode)
{
    // After "the", these words name objects, not functions: the object parser reads them.
    using enum ZKFunctionCode;
    const std::set<ZKFunctionCode> objectWords = {
        TemplateButton, TemplateCard,      TemplateField,     TemplateGroup,     TemplateImage,  TemplateGraphic,
        TemplateEps,    TemplateScrollbar, TemplateAudioClip, TemplateVideoClip, TemplatePlayer, TemplateStack};
    EXPECT_EQ(wordsWithoutNodes<ZKFunctionCode>(objectWords), "");
}

TEST_F(WordNodes, EveryOperatorWordHasANode)
{
    EXPECT_EQ(wordsWithoutNodes<ZKOperatorCode>(), "");
}

TEST_F(WordNodes, EveryConstantEvaluatesToItsValue)
{
    for (const ZKBuiltinConstant& constant : ZKBuiltinConstants()) {
        const std::string name(constant.name);
        // A number constant compares as a number; a text constant is compared with its characters' codes, so that
        // the ones that are control characters show in a failure.
        const std::string body = constant.number
                                     ? "return " + name + " = " + std::string(constant.text)
                                     : "return charToNum(char 1 of " + name + ") & \",\" & the length of " + name;
        std::string expected = "true";
        if (!constant.number) {
            const int first = constant.text.empty() ? 0 : static_cast<unsigned char>(constant.text.front());
            expected = (constant.text.empty() ? std::string() : std::to_string(first)) + "," +
                       std::to_string(constant.text.size());
        }
        EXPECT_EQ(run("function test\n" + body + "\nend test\n"), expected) << name;
    }
}

} // namespace
