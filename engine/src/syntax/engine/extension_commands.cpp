// The commands load and unload, for extensions and for URLs.

#include "exec/extension/extensions.h"
#include "exec/network/url_messages.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"

namespace {

class ZKLoad final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_isExtension = point.skip("extension");
        return m_isExtension ? parseExtension(point) : parseUrl(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_isExtension) {
            ZKRef<ZKNameRef> message;
            ZKRef<ZKStringRef> url;
            if ((!m_message || context.evalOperand(m_message, ZKExecError::LoadBadMessage, message)) &&
                context.evalOperand(m_source, ZKExecError::LoadBadUrl, url))
                ZKNetworkExecLoadUrl(context, url, message);
            return;
        }
        ZKRef<ZKStringRef> resourcePath;
        if (m_resourcePath && !context.evalOperand(m_resourcePath, ZKExecError::LoadBadResourcePath, resourcePath))
            return;
        if (m_fromData) {
            ZKRef<ZKDataRef> data;
            if (context.evalOperand(m_source, ZKExecError::LoadBadExtension, data))
                ZKEngineLoadExtensionFromData(context, data, resourcePath);
            return;
        }
        ZKRef<ZKStringRef> path;
        if (context.evalOperand(m_source, ZKExecError::LoadBadExtension, path))
            ZKEngineExecLoadExtension(context, path, resourcePath);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // Both forms are traced as the URL form, with the second operand or the empty name.
        ZKExpressionPtr& second = m_isExtension ? m_resourcePath : m_message;
        trace(log, "Network.LoadUrl", {m_source, {second, ZKTraceEntry(kZKEmptyName)}});
    }

private:
    bool parseExtension(ZKScriptPoint& point)
    {
        if (!point.skip("from"))
            return point.fail(ZKParseError::LoadMissingFrom);
        m_fromData = point.skip("data");
        if (!m_fromData && !point.skip("file"))
            return point.fail(ZKParseError::LoadMissingFileOrDisplayName);
        if (!parseOperand(point, m_source, ZKParseError::LoadBadExtension))
            return false;
        if (!point.skip("with"))
            return true;
        return point.expect("resource", ZKParseError::LoadExpectedResource) &&
               point.expect("path", ZKParseError::LoadExpectedPath) &&
               parseOperand(point, m_resourcePath, ZKParseError::LoadBadResourcePath);
    }

    bool parseUrl(ZKScriptPoint& point)
    {
        point.skip("url");
        if (!parseOperand(point, m_source, ZKParseError::LoadBadUrl))
            return false;
        if (!point.skip("with"))
            return true;
        for (const char* word : {"callback", "message", "keyword", "empty", "new"}) {
            if (point.skip(word))
                break;
        }
        return parseOperand(point, m_message, ZKParseError::LoadBadMessage);
    }

    bool m_isExtension = false;
    bool m_fromData = false;
    ZKExpressionPtr m_source;
    ZKExpressionPtr m_resourcePath;
    ZKExpressionPtr m_message;
};

class ZKUnload final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_isExtension = point.skip("extension");
        if (!m_isExtension)
            point.skip("url");
        return parseOperand(point, m_target, ZKParseError::UnloadBadUrl);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> target;
        if (!context.evalOperand(m_target, ZKExecError::LoadBadUrl, target))
            return;
        if (m_isExtension) {
            ZKEngineExecUnloadExtension(context, target);
            return;
        }
        ZKNetworkExecUnloadUrl(context, target);
    }

    // Both forms trace as the unloading of a URL, as both forms of load trace as its loading.
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Network.UnloadUrl", {m_target}); }

private:
    bool m_isExtension = false;
    ZKExpressionPtr m_target;
};

} // namespace

void ZKRegisterExtensionCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKLoad>(ZKCommandCode::Load);
    registry.command<ZKUnload>(ZKCommandCode::Unload);
}
