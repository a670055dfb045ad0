// "_internal" and its verbs: one command through which the development environment's own stacks reach engine
// services that ordinary scripts do not have. The verb words pick a row of a fixed table, whose statement parses the
// rest of the line and runs in place of the command.
#include "lang/mode_hooks.h"

#include "ide/internal_verbs.h"
#include "ide/standalone_mode.h"

#include "foundation/string.h"
#include "lang/codes.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "support/parse_errors.h"

#include <string>

namespace {

// Parses and does nothing.
class IdeBreak final : public ZKStatement {
public:
    bool parse(ZKScriptPoint&) override { return true; }
    void exec(ZKExecutionContext&) override {}
};

// Parses one expression and does nothing with it.
class IdeCall final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_expression) ||
               point.fail(ZKParseError::PutBadExpression);
    }
    void exec(ZKExecutionContext&) override {}

private:
    ZKExpressionPtr m_expression;
};

// Whether a verb reads or writes files, and so needs the disk in secure mode.
enum class VerbAccess : uint8_t { None, Disk };

struct InternalVerb {
    const char* first;
    // Null for a verb of one word.
    const char* second;
    ZKStatementPtr (*make)();
    VerbAccess access = VerbAccess::None;
};

template <typename Verb>
ZKStatementPtr make()
{
    return std::make_unique<Verb>();
}

// Tried in this order.
constexpr InternalVerb kInternalVerbs[] = {
    {"break", nullptr, make<IdeBreak>},
    {"call", nullptr, make<IdeCall>},
    {"deploy", nullptr, ZKIdeNewDeploy, VerbAccess::Disk},
    {"sign", nullptr, ZKIdeNewSign, VerbAccess::Disk},
    {"diet", nullptr, ZKIdeNewDiet, VerbAccess::Disk},
    {"extract", nullptr, ZKIdeNewExtract, VerbAccess::Disk},
    {"script", "flush", ZKIdeNewScriptFlush},
    {"script", "colorize", ZKIdeNewScriptColorize},
    {"script", "configure", ZKIdeNewScriptConfigure},
    {"script", "describe", ZKIdeNewScriptDescribe},
    {"script", "replace", ZKIdeNewScriptReplace},
    {"script", "strip", ZKIdeNewScriptStrip},
    {"script", "tokenize", ZKIdeNewScriptTokenize},
    {"script", "classify", ZKIdeNewScriptClassify},
    {"bsdiff", nullptr, ZKIdeNewBsdiff, VerbAccess::Disk},
    {"dmg", "dump", ZKIdeNewDmgDump, VerbAccess::Disk},
    {"dmg", "build", ZKIdeNewDmgBuild, VerbAccess::Disk},
    {"bootstrap", nullptr, ZKIdeNewBootstrap, VerbAccess::Disk},
    {"listen", nullptr, ZKIdeNewListen},
    {"cancel", nullptr, ZKIdeNewCancel},
    {"syntax", "tokenize", ZKIdeNewSyntaxTokenize},
    {"syntax", "recognize", ZKIdeNewSyntaxRecognize},
    {"syntax", "compile", ZKIdeNewSyntaxCompile},
    {"filter", "controls", ZKIdeNewFilterControls},
};

// Reads an identifier and answers its text, compared as it stands; empty when the next token is none.
std::string nextWord(ZKScriptPoint& point)
{
    ZKTokenClass tokenClass;
    if (point.next(tokenClass) != ZKParseStatus::Normal || tokenClass != ZKTokenClass::Identifier)
        return {};
    return ZKStringToStdUTF8(point.tokenString());
}

// Leaves the point after the verb's words when a row matches.
const InternalVerb* findVerb(ZKScriptPoint& point)
{
    std::string first = nextWord(point);
    if (first.empty())
        return nullptr;
    for (const InternalVerb& verb : kInternalVerbs) {
        if (first != verb.first)
            continue;
        if (!verb.second)
            return &verb;
        ZKScriptPoint after = point;
        if (nextWord(after) == verb.second) {
            point = after;
            return &verb;
        }
    }
    return nullptr;
}

class Internal final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        const InternalVerb* verb = findVerb(point);
        if (!verb)
            return point.fail(ZKParseError::InternalBadVerb);
        m_access = verb->access;
        m_verb = verb->make();
        m_verb->initPoint(point);
        if (!m_verb->parse(point))
            return false;
        return point.atLineEnd() || point.fail(ZKParseError::InternalGarbage);
    }

    // A verb leaves no exit, pass or next-repeat behind.
    void exec(ZKExecutionContext& context) override
    {
        if (m_access == VerbAccess::Disk && !context.ensureDiskAccess())
            return;
        m_verb->exec(context);
        if (context.status() != ZKExecStatus::Normal)
            context.setStatus(ZKExecStatus::Error);
    }

private:
    ZKStatementPtr m_verb;
    VerbAccess m_access = VerbAccess::None;
};

} // namespace

ZKStatementPtr ZKModeNewStatement(ZKCommandCode code)
{
    // A standalone application offers its scripts none of the development environment's verbs.
    if (code == ZKCommandCode::Internal && !gZKStandalone.isStandalone)
        return std::make_unique<Internal>();
    return nullptr;
}

ZKExpressionPtr ZKModeNewFunction(ZKFunctionCode)
{
    return nullptr;
}
