// The JavaScript environment of the platform, as the display connection makes it for proxy auto-configuration scripts.
#include "runloop/script_environment.h"

#include "platform/core/javascript.h"

namespace {

// Long enough for a proxy script that looks host names up, short enough that one that loops is soon stopped.
constexpr double kScriptTimeLimit = 5;

class JavaScriptEnvironment final : public ZKScriptEnvironment {
public:
    explicit JavaScriptEnvironment(std::unique_ptr<ZKJavaScriptEnvironment> environment)
        : m_environment(std::move(environment))
    {}

    bool define(const char* name, Callback callback) override { return m_environment->define(name, callback); }

    std::optional<std::string> run(const std::string& script) override
    {
        return m_environment->run(script) ? std::optional<std::string>("") : std::nullopt;
    }

    std::optional<std::string> call(const char* function, const std::vector<std::string>& arguments) override
    {
        return m_environment->call(function, arguments);
    }

private:
    std::unique_ptr<ZKJavaScriptEnvironment> m_environment;
};

} // namespace

ZKScriptEnvironment* ZKScriptEnvironmentCreateJavaScript()
{
    std::string failure;
    std::unique_ptr<ZKJavaScriptEnvironment> environment = ZKPlatformCreateScriptEnvironment(kScriptTimeLimit, failure);
    return environment ? new JavaScriptEnvironment(std::move(environment)) : nullptr;
}
