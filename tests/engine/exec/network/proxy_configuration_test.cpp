// Proxy auto-configuration through the platform's script environment, here a stand-in that answers from the
// callbacks the engine defines, so that what goes in and out of the environment can be seen.
#include "exec/network/url_messages.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "runloop/script_environment.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

int gEnvironmentsMade = 0;

// Its "script" is the name of a defined callback that the proxy function calls with the host; "fail" does not run.
class ScriptedEnvironment final : public ZKScriptEnvironment {
public:
    bool define(const char* name, Callback callback) override
    {
        m_callbacks[name] = callback;
        return true;
    }

    std::optional<std::string> run(const std::string& script) override
    {
        // The engine puts the helpers that proxy scripts call before the script.
        m_script = script.substr(script.rfind('\n') + 1);
        if (m_script == "fail")
            return std::nullopt;
        return "ran";
    }

    std::optional<std::string> call(const char* function, const std::vector<std::string>& arguments) override
    {
        auto callback = m_callbacks.find(m_script);
        if (std::string(function) != "__FindProxyForURL" || arguments.size() != 2 || callback == m_callbacks.end())
            return std::nullopt;
        std::vector<std::string> forCallback;
        if (m_script == "__dnsResolve")
            forCallback.push_back(arguments[1]);
        std::optional<std::string> answer = callback->second(forCallback);
        return "PROXY " + answer.value_or("none") + " for " + arguments[0];
    }

private:
    std::map<std::string, Callback> m_callbacks;
    std::string m_script;
};

class JavaScriptDisplay final : public ZKDisplayConnection {
public:
    ZKScriptEnvironment* createScriptEnvironment(ZKStringRef language) override
    {
        if (ZKStringToStdNative(language) != "javascript")
            return nullptr;
        ++gEnvironmentsMade;
        return new ScriptedEnvironment;
    }
};

class ProxyConfiguration : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZKServicesCreate());
        gZKDisplay = new JavaScriptDisplay;
    }

    static void TearDownTestSuite()
    {
        std::string ignored = proxy("", "", "");
        delete std::exchange(gZKDisplay, nullptr);
        ZKServicesFinalize();
    }

    // Without a script when it is null.
    static std::string proxy(const char* url, const char* host, const char* script)
    {
        ZKExecutionContext context;
        ZKRef<ZKStringRef> result;
        if (script)
            ZKNetworkEvalHTTPProxyForURLWithPAC(context, ZKStringFromNative(url), ZKStringFromNative(host),
                                                ZKStringFromNative(script), result.out());
        else
            ZKNetworkEvalHTTPProxyForURL(context, ZKStringFromNative(url), ZKStringFromNative(host), result.out());
        return result ? ZKStringToStdNative(result) : "failed";
    }
};

TEST_F(ProxyConfiguration, AScriptAnswersUntilAnotherReplacesIt)
{
    EXPECT_EQ(proxy("http://a/", "a", nullptr), "");
    int made = gEnvironmentsMade;
    EXPECT_EQ(proxy("http://a/", "localhost", "__dnsResolve"), "PROXY 127.0.0.1 for http://a/");
    // Later calls without a script ask the one kept.
    EXPECT_EQ(proxy("http://b/", "localhost", nullptr), "PROXY 127.0.0.1 for http://b/");
    EXPECT_EQ(gEnvironmentsMade, made + 1);
    // A lookup that fails answers the script's null.
    EXPECT_EQ(proxy("http://c/", "no-such-host.invalid", nullptr), "PROXY none for http://c/");
    // The machine's own address is never the loopback's.
    std::string own = proxy("http://d/", "d", "__myIpAddress");
    EXPECT_TRUE(own.starts_with("PROXY ")) << own;
    EXPECT_FALSE(own.starts_with("PROXY 127.")) << own;
}

TEST_F(ProxyConfiguration, AnEmptyOrFailingScriptLeavesNone)
{
    EXPECT_EQ(proxy("http://a/", "localhost", "__dnsResolve"), "PROXY 127.0.0.1 for http://a/");
    EXPECT_EQ(proxy("http://a/", "localhost", ""), "");
    EXPECT_EQ(proxy("http://a/", "localhost", nullptr), "");
    EXPECT_EQ(proxy("http://a/", "localhost", "__dnsResolve"), "PROXY 127.0.0.1 for http://a/");
    EXPECT_EQ(proxy("http://a/", "localhost", "fail"), "");
    EXPECT_EQ(proxy("http://a/", "localhost", nullptr), "");
}

} // namespace
