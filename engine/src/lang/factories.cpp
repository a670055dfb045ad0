#include "lang/factories.h"

#include "lang/script_point.h"
#include "support/unavailable.h"

#define ZK_REGISTRATION(function) void function(ZKSyntaxRegistry& registry);
#include "syntax/registrations.def"
#undef ZK_REGISTRATION

namespace {

const ZKSyntaxRegistry& registry()
{
    static const ZKSyntaxRegistry instance = [] {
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

} // namespace

ZKStatementPtr ZKNewStatement(ZKCommandCode code)
{
    const auto found = registry().m_commands.find(code);
    return ZKStatementPtr(found != registry().m_commands.end() ? found->second() : new UnavailableCommand);
}

ZKExpressionPtr ZKNewFunction(ZKFunctionCode code)
{
    const auto found = registry().m_functions.find(code);
    return ZKExpressionPtr(found != registry().m_functions.end() ? found->second() : nullptr);
}

std::unique_ptr<ZKOperator> ZKNewOperator(ZKOperatorCode code)
{
    return std::unique_ptr<ZKOperator>(registry().m_operators.at(code)());
}
