// Makes the syntax node for a keyword's code.
#include "lang/factories.h"

#include "lang/mode_hooks.h"
#include "lang/script_point.h"
#include "support/unavailable.h"

#define ZK_REGISTRATION(function) void function(ZKSyntaxRegistry& registry);
#include "syntax/registrations.def"
#undef ZK_REGISTRATION

namespace {

// Never destroyed: a process that is ending has no use for its hundreds of entries.
const ZKSyntaxRegistry& registry()
{
    [[clang::no_destroy]] static const ZKSyntaxRegistry instance = [] {
        ZKSyntaxRegistry registry;
#define ZK_REGISTRATION(function) function(registry);
#include "syntax/registrations.def"
        return registry;
    }();
    return instance;
}

// A command that has not been built. It takes any words, so that the rest of its script can run.
class UnavailableCommand final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_word = ZKStringToStdNative(point.tokenString());
        while (!point.atStatementEnd()) {
            if (!point.nextToken())
                return false;
        }
        return true;
    }

    void exec(ZKExecutionContext& context) override { context.check(ZKUnavailable(m_word.c_str())); }

private:
    std::string m_word;
};

// A function that has not been built. It reads its arguments as most functions do, in parentheses or after "of",
// and fails when it is evaluated.
class UnavailableFunction final : public ZKExpression {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        m_word = ZKStringToStdNative(point.tokenString());
        if (prefix == ZKThePrefix::Present)
            return parseOptionalArgument(point, m_argument, ZKThePrefix::Present);
        std::vector<ZKExpressionPtr> arguments;
        return point.nextIs(ZKKeywordKind::LeftParenthesis) && parseArguments(point, arguments);
    }

    void eval(ZKExecutionContext& context, ZKExecValue&) override { context.check(ZKUnavailable(m_word.c_str())); }

private:
    std::string m_word;
    ZKExpressionPtr m_argument;
};

// Whether a word of the function table has the code. The table leaves gaps, which no word can name.
constexpr bool isFunctionWord(ZKFunctionCode code)
{
    switch (code) {
#define ZK_FUNCTION(code, name, words) case ZKFunctionCode::name:
#include "lang/functions.def"
#undef ZK_FUNCTION
        return true;
    default:
        return false;
    }
}

// The function words that no class stands for: the expression parser reports them as bad functions.
bool hasNoClass(ZKFunctionCode code)
{
    return !isFunctionWord(code) || (code >= ZKFunctionCode::TemplateButton && code <= ZKFunctionCode::TemplateStack);
}

// How tightly each operator binds, by its code.
ZKPrecedence precedenceOf(ZKOperatorCode code)
{
    using Code = ZKOperatorCode;
    using Level = ZKPrecedence;
    switch (code) {
    case Code::Grouping:
        return Level::OpenParenthesis;
    case Code::Not:
    case Code::BitNot:
    case Code::There:
        return Level::Unary;
    case Code::Power:
        return Level::Power;
    case Code::Multiply:
    case Code::Over:
    case Code::Div:
    case Code::Mod:
    case Code::Wrap:
        return Level::Multiplication;
    case Code::Add:
    case Code::Subtract:
        return Level::Addition;
    case Code::Concat:
    case Code::ConcatWithSpace:
        return Level::Concatenation;
    case Code::NotEqual:
    case Code::Equal:
    case Code::Is:
        return Level::Equality;
    case Code::BitAnd:
        return Level::BitAnd;
    case Code::BitXor:
        return Level::BitXor;
    case Code::BitOr:
        return Level::BitOr;
    case Code::And:
        return Level::And;
    case Code::Or:
        return Level::Or;
    default:
        return Level::Comparison;
    }
}

// An operator that has not been built. It parses like any other and fails when it is evaluated.
class UnavailableOperator final : public ZKOperator {
public:
    explicit UnavailableOperator(ZKOperatorCode code) : ZKOperator(precedenceOf(code)) {}

    void eval(ZKExecutionContext& context, ZKExecValue&) override { context.check(ZKUnavailable("operator")); }
};

} // namespace

ZKStatementPtr ZKNewStatement(ZKCommandCode code)
{
    if (const auto factory = registry().m_commands.find(code))
        return ZKStatementPtr(factory());
    if (ZKStatementPtr statement = ZKModeNewStatement(code))
        return statement;
    return std::make_unique<UnavailableCommand>();
}

ZKExpressionPtr ZKNewFunction(ZKFunctionCode code)
{
    if (const auto factory = registry().m_functions.find(code))
        return ZKExpressionPtr(factory());
    if (ZKExpressionPtr function = ZKModeNewFunction(code))
        return function;
    return hasNoClass(code) ? nullptr : std::make_unique<UnavailableFunction>();
}

std::unique_ptr<ZKOperator> ZKNewOperator(ZKOperatorCode code)
{
    if (const auto factory = registry().m_operators.find(code))
        return std::unique_ptr<ZKOperator>(factory());
    return std::make_unique<UnavailableOperator>(code);
}

bool ZKHasNode(ZKCommandCode code)
{
    return registry().has(code) || ZKModeNewStatement(code) != nullptr;
}

bool ZKHasNode(ZKFunctionCode code)
{
    return registry().has(code) || ZKModeNewFunction(code) != nullptr;
}

bool ZKHasNode(ZKOperatorCode code)
{
    return registry().has(code);
}
