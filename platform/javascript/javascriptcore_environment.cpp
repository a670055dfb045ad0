// JavaScript environments over JavaScriptCore. Each run makes a new global context in the environment's own context
// group, whose watchdog stops a run or a call that goes on past the time limit.
#include "platform/core/javascript.h"

#include <JavaScriptCore/JavaScript.h>

#include <algorithm>
#include <chrono>
#include <memory>

// Exported by the library, though the header that declares it is not installed: the watchdog of a context group.
// The callback is asked when the limit is reached and stops the script when it answers true; when it answers false,
// the script runs on for another limit. The limit is of the thread's processor time.
extern "C" {
using ZKShouldTerminateCallback = bool (*)(JSContextRef, void* context);
void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef, double limit, ZKShouldTerminateCallback, void* context);
}

namespace {

using Clock = std::chrono::steady_clock;

// The watchdog counts the processor time of the script's thread, which on a busy machine passes far more slowly than
// the clock: so it is asked at each slice of that time whether the run has gone on past its limit by the clock.
constexpr double kWatchdogSliceSeconds = 0.02;

struct StringReleaser {
    void operator()(OpaqueJSString* string) const { JSStringRelease(string); }
};
using String = std::unique_ptr<OpaqueJSString, StringReleaser>;

String makeString(const std::string& text)
{
    return String(JSStringCreateWithUTF8CString(text.c_str()));
}

std::string textOf(JSStringRef string)
{
    std::string text(JSStringGetMaximumUTF8CStringSize(string), '\0');
    text.resize(JSStringGetUTF8CString(string, text.data(), text.size()));
    if (!text.empty())
        text.pop_back(); // The terminating NUL.
    return text;
}

// None when the value cannot be made into text; what a conversion throws is dropped.
std::optional<std::string> textOf(JSContextRef context, JSValueRef value)
{
    JSValueRef exception = nullptr;
    String string(JSValueToStringCopy(context, value, &exception));
    if (!string || exception)
        return std::nullopt;
    return textOf(string.get());
}

struct ContextReleaser {
    void operator()(OpaqueJSContext* context) const { JSGlobalContextRelease(context); }
};
using GlobalContext = std::unique_ptr<OpaqueJSContext, ContextReleaser>;

// Values made for a call, kept from the collector until it returns.
class ProtectedValues {
public:
    explicit ProtectedValues(JSContextRef context) : m_context(context) {}
    ~ProtectedValues()
    {
        for (JSValueRef value : m_values)
            JSValueUnprotect(m_context, value);
    }
    ProtectedValues(const ProtectedValues&) = delete;
    ProtectedValues& operator=(const ProtectedValues&) = delete;

    void add(JSValueRef value)
    {
        JSValueProtect(m_context, value);
        m_values.push_back(value);
    }
    const JSValueRef* data() const { return m_values.data(); }
    size_t size() const { return m_values.size(); }

private:
    JSContextRef m_context;
    std::vector<JSValueRef> m_values;
};

// Calls of a native function from the script: the function is the private data of the object that stands for it.
JSValueRef callNative(JSContextRef context, JSObjectRef function, JSObjectRef, size_t count, const JSValueRef values[],
                      JSValueRef*)
{
    auto native = reinterpret_cast<ZKJavaScriptEnvironment::Function>(JSObjectGetPrivate(function));
    std::vector<std::string> arguments;
    for (size_t index = 0; index < count; ++index) {
        std::optional<std::string> argument = textOf(context, values[index]);
        if (!argument)
            return JSValueMakeNull(context);
        arguments.push_back(std::move(*argument));
    }
    std::optional<std::string> answer = native ? native(arguments) : std::nullopt;
    if (!answer)
        return JSValueMakeNull(context);
    return JSValueMakeString(context, makeString(*answer).get());
}

class JavaScriptCoreEnvironment final : public ZKJavaScriptEnvironment {
public:
    explicit JavaScriptCoreEnvironment(double timeLimit)
        : m_group(JSContextGroupCreate()),
          m_timeLimit(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeLimit)))
    {
        armWatchdog();
    }

    ~JavaScriptCoreEnvironment() override
    {
        m_context.reset();
        JSContextGroupRelease(m_group);
    }

    JavaScriptCoreEnvironment(const JavaScriptCoreEnvironment&) = delete;
    JavaScriptCoreEnvironment& operator=(const JavaScriptCoreEnvironment&) = delete;

    bool define(const std::string& name, Function function) override
    {
        m_functions.emplace_back(name, function);
        return true;
    }

    bool run(const std::string& script) override
    {
        String source = makeString(script);
        GlobalContext context(JSGlobalContextCreateInGroup(m_group, nullptr));
        if (!source || !context || !JSCheckScriptSyntax(context.get(), source.get(), nullptr, 0, nullptr))
            return false;
        if (!installFunctions(context.get()))
            return false;
        startClock();
        JSEvaluateScript(context.get(), source.get(), nullptr, nullptr, 0, nullptr);
        if (m_stopped)
            return false;
        m_context = std::move(context);
        return true;
    }

    std::optional<std::string> call(const std::string& name, const std::vector<std::string>& arguments) override
    {
        if (!m_context)
            return std::nullopt;
        JSContextRef context = m_context.get();
        JSValueRef exception = nullptr;
        JSValueRef property =
            JSObjectGetProperty(context, JSContextGetGlobalObject(context), makeString(name).get(), &exception);
        JSObjectRef function = property && !exception ? JSValueToObject(context, property, &exception) : nullptr;
        if (!function || exception || !JSObjectIsFunction(context, function))
            return std::nullopt;
        ProtectedValues values(context);
        for (const std::string& argument : arguments)
            values.add(JSValueMakeString(context, makeString(argument).get()));
        startClock();
        JSValueRef answer =
            JSObjectCallAsFunction(context, function, nullptr, values.size(), values.data(), &exception);
        if (!answer || exception || m_stopped || JSValueIsUndefined(context, answer))
            return std::nullopt;
        return textOf(context, answer);
    }

private:
    void startClock()
    {
        m_stopped = false;
        m_deadline = Clock::now() + m_timeLimit;
    }

    // A watchdog that lets the script go on is not armed again until it is given its limit anew.
    static bool stopScript(JSContextRef, void* environment)
    {
        auto* self = static_cast<JavaScriptCoreEnvironment*>(environment);
        self->m_stopped = Clock::now() >= self->m_deadline;
        if (!self->m_stopped)
            self->armWatchdog();
        return self->m_stopped;
    }

    void armWatchdog()
    {
        const double limit = std::chrono::duration<double>(m_timeLimit).count();
        JSContextGroupSetExecutionTimeLimit(m_group, std::min(limit, kWatchdogSliceSeconds), stopScript, this);
    }

    bool installFunctions(JSGlobalContextRef context)
    {
        JSClassDefinition definition = kJSClassDefinitionEmpty;
        definition.className = "__vexel_script_environment_function__";
        definition.callAsFunction = callNative;
        JSClassRef functionClass = JSClassCreate(&definition);
        if (!functionClass)
            return false;
        JSObjectRef global = JSContextGetGlobalObject(context);
        bool installed = global != nullptr;
        for (const auto& [name, function] : m_functions) {
            JSObjectRef object =
                installed ? JSObjectMake(context, functionClass, reinterpret_cast<void*>(function)) : nullptr;
            String property = makeString(name);
            installed = object && property;
            if (installed)
                JSObjectSetProperty(context, global, property.get(), object, kJSPropertyAttributeNone, nullptr);
        }
        JSClassRelease(functionClass);
        return installed;
    }

    JSContextGroupRef m_group;
    Clock::duration m_timeLimit;
    Clock::time_point m_deadline;
    GlobalContext m_context;
    std::vector<std::pair<std::string, Function>> m_functions;
    bool m_stopped = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) ZKJavaScriptEnvironment* ZKJavaScriptCreate(double timeLimit)
{
    ZKJavaScriptCoreStart([] { JSGlobalContextRelease(JSGlobalContextCreate(nullptr)); });
    return new JavaScriptCoreEnvironment(timeLimit);
}
