// Brings the engine's names and the language's globals up for tests that parse and run scripts without objects.
#pragma once

#include "foundation/name.h"
#include "lang/script_state.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

class LanguageTest : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        // Other suites finalize the names when they end, so each suite makes them again.
        ZKInitializeNames();
        ZKLanguageInitialize();
    }

    static void TearDownTestSuite() { ZKLanguageFinalize(); }

    void TearDown() override
    {
        gZKParseErrors.clear();
        gZKExecErrors.clear();
    }

    static ZKRef<ZKStringRef> text(const char* script) { return ZKStringFromNative(script); }

    static ZKRef<ZKNameRef> name(const char* word)
    {
        ZKRef<ZKNameRef> result;
        ZKNameCreate(text(word), result.out());
        return result;
    }

    // The codes of an error list's lines, innermost first, and the line of the first: "114 265 at 2".
    static std::string codesOf(ZKErrorList& errors)
    {
        const std::string lines = errors.isEmpty() ? std::string() : ZKStringToStdUTF8(errors.text());
        errors.clear();
        std::istringstream stream(lines);
        std::string line, codes, firstLine;
        while (std::getline(stream, line)) {
            std::istringstream fields(line);
            std::string code, lineNumber;
            std::getline(fields, code, ',');
            std::getline(fields, lineNumber, ',');
            if (firstLine.empty())
                firstLine = lineNumber;
            codes += (codes.empty() ? "" : " ") + code;
        }
        return codes + " at " + firstLine;
    }
};
