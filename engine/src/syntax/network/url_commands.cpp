// post data to url, which the script's URL library carries out.

#include "exec/network/url_messages.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"

namespace {

class PostStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_data, ZKParseError::PostBadSource))
            return false;
        if (!point.skip(ZKKeywordKind::To))
            return point.fail(ZKParseError::PostMissingTo);
        point.skip("url");
        return parseOperand(point, m_url, ZKParseError::PostBadDestination);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKValueRef> data;
        ZKRef<ZKStringRef> url;
        if (context.evalExprAsValue(m_data, ZKExecError::PostCantGetDestination, data) &&
            context.evalExprAsString(m_url, ZKExecError::PostCantGetSource, url))
            ZKNetworkExecPostToUrl(context, data, url);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Network.PostToUrl", {m_data, m_url}); }

private:
    ZKExpressionPtr m_data;
    ZKExpressionPtr m_url;
};

} // namespace

void ZKRegisterUrlCommands(ZKSyntaxRegistry& registry)
{
    registry.command<PostStatement>(ZKCommandCode::Post);
}
