// "_internal script tokenize": script text read with the engine's own tokenizer, as the handler parser reads it.
#include "foundation/list.h"
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "support/exec_errors.h"
#include "support/line_list.h"

namespace {

// The functions whose arguments take backslash escapes.
constexpr const char* kEscapingFunctions[] = {"format", "matchChunk", "matchText"};

constexpr char kTokenSeparator = '\t';

bool namesEscapingFunction(ZKScriptPoint& point)
{
    // The class is tested first, so that a token of another class with the same spelling does not
    // count.
    if (point.tokenClass() != ZKTokenClass::Identifier)
        return false;
    for (const char* name : kEscapingFunctions)
        if (point.tokenIs(name))
            return true;
    return false;
}

// Whether a left parenthesis follows, leaving the point where it was.
bool opensArguments(const ZKScriptPoint& point)
{
    ZKScriptPoint ahead = point;
    ZKTokenClass tokenClass;
    return ahead.next(tokenClass) == ZKParseStatus::Normal && tokenClass == ZKTokenClass::LeftParenthesis;
}

// Inside the arguments of an escaping function, a backslash in a literal escapes the next character.
class EscapeTracker {
public:
    // Runs after a token was read, so a change of the escape setting holds from the next token on.
    // In format("a", (b)) the name opens the tracker, the first parenthesis turns escapes on at
    // depth 1, the inner pair goes to 2 and back to 1, and the last one turns escapes off at depth
    // 0.
    void note(ZKScriptPoint& point)
    {
        // Once a call is open, the name of another escaping function is not looked for: its
        // parentheses only add to the depth.
        if (!m_open) {
            m_open = namesEscapingFunction(point) && opensArguments(point);
            return;
        }
        if (point.tokenClass() == ZKTokenClass::LeftParenthesis && m_depth++ == 0)
            point.setAllowsEscapes(true);
        // The depth is tested before it is lowered, so the unsigned count cannot wrap.
        if (point.tokenClass() == ZKTokenClass::RightParenthesis && m_depth > 0 && --m_depth == 0) {
            point.setAllowsEscapes(false);
            m_open = false;
        }
    }

private:
    bool m_open = false;
    uint32_t m_depth = 0;
};

// Replaces the text of a container with the list of its tokens, separated by tabs; "with location"
// puts line and column before each token.
class ZKIdeScriptTokenize final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_container = std::make_unique<ZKChunk>(ZKChunkUse::Destination);
        if (!m_container->parse(point, ZKThePrefix::Absent))
            return false;
        // The container may stand alone, but a "with" that lacks "loc" or "location" fails the
        // parse.
        if (!point.skip(ZKRepeatWord::With))
            return true;
        m_withLocation = point.skip("loc") || point.skip("location");
        return m_withLocation;
    }

    void exec(ZKExecutionContext& context) override
    {
        context.clearTheResult();
        ZKExecValue value;
        m_container->eval(context, value);
        ZKRef<ZKStringRef> text;
        if (context.hasFailed() || !context.check(context.convert(value, text)))
            return;
        ZKLineList tokens(kTokenSeparator);
        // The container is written only after the whole text was read, so a bad script leaves its
        // text in place.
        if (!readTokens(context, text.get(), tokens))
            return context.setTheResultToCString("bad script");
        const ZKRef<ZKStringRef> list = tokens.text();
        if (!list || !m_container->setValue(context, ZKPreposition::Into, list.get()))
            context.fail();
    }

private:
    // False for a character that begins no token.
    bool readTokens(ZKExecutionContext& context, ZKStringRef text, ZKLineList& tokens) const
    {
        ZKScriptPoint point(context, text);
        point.setLine(1);
        EscapeTracker escapes;
        for (;;) {
            ZKTokenClass tokenClass;
            const ZKParseStatus status = point.next(tokenClass);
            if (status == ZKParseStatus::Error)
                return false;
            // The end can show in the status or in the token class; either one completes the list.
            if (status == ZKParseStatus::EndOfScript || tokenClass == ZKTokenClass::EndOfScript)
                return true;
            if (status == ZKParseStatus::EndOfLine || tokenClass == ZKTokenClass::EndOfLine) {
                if (!point.skipToEndOfStatement())
                    return true;
                continue;
            }
            tokens.add(element(point).get());
            escapes.note(point);
        }
    }

    // A literal gets its quotes back. With locations, a first line of put "a" gives 1,1 put and
    // then 1,5 "a".
    ZKRef<ZKStringRef> element(ZKScriptPoint& point) const
    {
        ZKRef<ZKStringRef> token;
        if (point.tokenClass() == ZKTokenClass::QuotedLiteral)
            ZKStringFormat(token.out(), "\"%@\"", point.tokenString());
        else
            token = ZKRetain(point.tokenString());
        if (!m_withLocation)
            return token;
        ZKRef<ZKStringRef> located;
        ZKStringFormat(located.out(), "%u,%u %@", unsigned(point.line()), columnOf(point), token.get());
        return located;
    }

    // From 1, at the token's first character: the opening quote of a literal.
    static unsigned columnOf(const ZKScriptPoint& point)
    {
        const std::u16string_view text = point.text();
        uint32_t start = point.tokenRange().offset;
        if (point.tokenClass() == ZKTokenClass::QuotedLiteral && start > 0)
            start--;
        // The search runs backwards from the character before the token, so a break directly
        // before it is found: for a token at offset 2 after a break at 1, the line starts at 2 and
        // the column is 1. At offset 0 there is nothing before it, and subtracting 1 would wrap.
        const size_t lineEnd = text.find_last_of(u"\r\n", start == 0 ? 0 : start - 1);
        const uint32_t lineStart = start == 0 || lineEnd == std::u16string_view::npos ? 0 : uint32_t(lineEnd + 1);
        return start - lineStart + 1;
    }

    std::unique_ptr<ZKChunk> m_container;
    bool m_withLocation = false;
};

} // namespace

ZKStatementPtr ZKIdeNewScriptTokenize()
{
    return std::make_unique<ZKIdeScriptTokenize>();
}
