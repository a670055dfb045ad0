// An interpreter of JavaScript, the language of proxy auto-configuration scripts. It is a plug-in over JavaScriptCore
// that is opened when a script first needs one, so that a run that needs none never maps the library; it needs no
// display, and takes no symbol from the program, so only plain and standard types cross here.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

class ZKJavaScriptEnvironment {
public:
    // A native function that scripts call with their arguments as text; none gives them null.
    using Function = std::optional<std::string> (*)(const std::vector<std::string>& arguments);

    virtual ~ZKJavaScriptEnvironment() = default;

    // The function becomes a global of that name at each later run, in the order defined.
    virtual bool define(const std::string& name, Function function) = 0;

    // Checks the script and runs it in a new global context, which replaces the one kept when it succeeds. An
    // exception that the script throws does not fail it; a syntax error, or running past the time limit, does.
    virtual bool run(const std::string& script) = 0;

    // Calls a global function of the kept context with text arguments and answers its value as text. None when there
    // is no context or no such function, or when it throws, runs past the time limit or answers undefined.
    virtual std::optional<std::string> call(const std::string& function, const std::vector<std::string>& arguments) = 0;
};

// The plug-in's one export: an environment in which each run and each call is stopped after `timeLimit` seconds.
using ZKJavaScriptCreateFunction = ZKJavaScriptEnvironment*(double timeLimit);
inline constexpr char kZKJavaScriptCreateName[] = "ZKJavaScriptCreate";
inline constexpr char kZKJavaScriptFileName[] = "libvexel-javascript.so";

// Opens the plug-in on the first call. Null, with the reason in `failure`, when it cannot be loaded. Main thread.
std::unique_ptr<ZKJavaScriptEnvironment> ZKPlatformCreateScriptEnvironment(double timeLimit, std::string& failure);

// JavaScriptCore stops threads for its collector with SIGUSR1 unless its environment names another signal, and the
// engine's scripts hear SIGUSR1 and SIGUSR2 as the "signal" message. Each plug-in that loads it calls this with its
// first use of the library, which reads the setting as it starts. The library also takes the setting for an option of
// its own and complains that it knows none of that name, so standard error is closed meanwhile; the setting is then
// taken away again, so that WebKit's own processes, which need no other signal, do not complain either.
template <typename FirstUse>
void ZKJavaScriptCoreStart(FirstUse&& firstUse)
{
    const bool chosenByUser = getenv("JSC_SIGNAL_FOR_GC") != nullptr;
    if (!chosenByUser)
        setenv("JSC_SIGNAL_FOR_GC", std::to_string(SIGRTMAX - 2).c_str(), /* overwrite */ 0);
    const int savedError = dup(STDERR_FILENO);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedError >= 0 && nothing >= 0)
        dup2(nothing, STDERR_FILENO);
    firstUse();
    if (savedError >= 0 && nothing >= 0)
        dup2(savedError, STDERR_FILENO);
    for (int descriptor : {savedError, nothing}) {
        if (descriptor >= 0)
            close(descriptor);
    }
    if (!chosenByUser)
        unsetenv("JSC_SIGNAL_FOR_GC");
}
