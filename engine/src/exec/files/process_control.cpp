// kill, launch, shell and the lists of processes. Starting and signalling are the system services' work; this file
// holds what scripts see of it: the names, the results and the secure-mode gates.

#include "exec/files/process_control.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/c_strings.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/registries.h"
#include "system/services.h"

#include "foundation/text/native.h"
#include "support/io_status.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct SignalName {
    const char* name;
    int number;
};

constexpr SignalName kSignalNames[] = {
    {"hup", SIGHUP},       {"int", SIGINT},   {"quit", SIGQUIT},   {"ill", SIGILL},   {"trap", SIGTRAP},
    {"abrt", SIGABRT},     {"iot", SIGIOT},   {"bus", SIGBUS},     {"fpe", SIGFPE},   {"kill", SIGKILL},
    {"usr1", SIGUSR1},     {"segv", SIGSEGV}, {"usr2", SIGUSR2},   {"pipe", SIGPIPE}, {"alrm", SIGALRM},
    {"term", SIGTERM},     {"chld", SIGCHLD}, {"cont", SIGCONT},   {"stop", SIGSTOP}, {"tstp", SIGTSTP},
    {"ttin", SIGTTIN},     {"ttou", SIGTTOU}, {"urg", SIGURG},     {"xcpu", SIGXCPU}, {"xfsz", SIGXFSZ},
    {"vtalrm", SIGVTALRM}, {"prof", SIGPROF}, {"winch", SIGWINCH}, {"io", SIGIO},     {"poll", SIGPOLL},
    {"pwr", SIGPWR},       {"sys", SIGSYS},
};

// Whether kill waits for the child to go, and after how long it gives up on it.
constexpr double kKillWaitStep = 0.05;
constexpr int kKillWaitSteps = 19;

// kill(-1) would signal every process the user owns.
constexpr int32_t kEveryProcess = -1;

// A view, not a C string, so that a NUL is not taken for one of them.
constexpr std::string_view kUrlSafeCharacters = "$-_.+!*'%(),;/?:@&=#";
constexpr std::string_view kFileScheme = "file:";
// A signal may be named with or without it.
constexpr std::string_view kSignalPrefix = "sig";

std::optional<int32_t> wholeNumber(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A number is taken as it is, without its sign; a name with or without "sig", in any case; any other name is the
// termination signal.
int signalNumber(ZKStringRef signal)
{
    if (!signal)
        return SIGTERM;
    std::string text = ZKStringToStdNative(signal);
    if (std::optional<int32_t> number = wholeNumber(text))
        return static_cast<int>(std::min<int64_t>(std::abs(int64_t{*number}), INT32_MAX));
    if (ZKCStringHasPrefixCaseless(text, kSignalPrefix))
        text.erase(0, kSignalPrefix.size());
    for (const SignalName& entry : kSignalNames) {
        if (ZKCStringEqualCaseless(text, entry.name))
            return entry.number;
    }
    return SIGTERM;
}

// Waits for the child to be reaped. Answers false when the wait was aborted.
bool awaitDeath(ZKExecutionContext& context, ZKProcessRecord& process)
{
    for (int step = 0; step < kKillWaitSteps && process.pid != 0; ++step) {
        if (gZKDisplay && gZKDisplay->wait(kKillWaitStep)) {
            context.raiseError(ZKExecError::ShellAborted);
            return false;
        }
        ZKServicesCheckProcesses();
    }
    if (process.pid != 0) {
        ZKResultSetText("process didn't die");
        process.pid = 0;
    }
    return true;
}

void killRegisteredProcess(ZKExecutionContext& context, ZKProcessRecord& process, int signal)
{
    const bool ends = signal == SIGTERM || signal == SIGKILL;
    if (ends)
        ZKServicesCloseProcess(process);
    ZKServicesKillProcess(process.pid, signal);
    if (ends && !awaitDeath(context, process))
        return;
    ZKProcessesReap();
}

void killProcessId(ZKExecutionContext& context, ZKStringRef name, int signal)
{
    const std::optional<int32_t> pid = wholeNumber(ZKStringToStdNative(name));
    if (pid == kEveryProcess)
        return context.raiseError(ZKExecError::KillNoSuchProcess, name);
    if (pid && *pid != 0 && *pid != static_cast<int32_t>(ZKServicesGetPid()))
        ZKServicesKillProcess(*pid, signal);
}

std::string escapedUrl(ZKStringRef url)
{
    const std::string bytes = ZKStringToStdUTF8(url);
    std::string escaped;
    for (const char byte : bytes) {
        const auto unit = static_cast<unsigned char>(byte);
        if (unit < kZKAsciiLimit && (std::isalnum(unit) || kUrlSafeCharacters.find(byte) != std::string_view::npos)) {
            escaped += byte;
            continue;
        }
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", unit);
        escaped += code;
    }
    return escaped;
}

template <typename Line>
void listProcesses(ZKExecutionContext& context, Line line, ZKStringRef& result)
{
    ZKProcessesReap();
    std::string lines;
    for (const std::shared_ptr<ZKProcessRecord>& process : gZKProcesses) {
        if (!lines.empty())
            lines += '\n';
        lines += line(*process);
    }
    ZKRef<ZKStringRef> text = ZKStringFromNative(lines);
    result = context.check(text != nullptr) ? text.release() : nullptr;
}

} // namespace

void ZKFilesExecKillProcess(ZKExecutionContext& context, ZKStringRef name, ZKStringRef signal)
{
    if (!context.ensureProcessAccess())
        return;
    const int number = signalNumber(signal);
    ZKRef<ZKNameRef> key = ZKNameFromString(name);
    if (const std::shared_ptr<ZKProcessRecord> process = key ? ZKProcessRegistryFind(key) : nullptr)
        return killRegisteredProcess(context, *process, number);
    killProcessId(context, name, number);
}

void ZKFilesExecLaunchApp(ZKExecutionContext& context, ZKNameRef application, ZKStringRef document)
{
    if (!context.ensureProcessAccess())
        return;
    if (ZKProcessRegistryFind(application))
        return ZKResultSetText("process is already open");
    ZKServicesStartProcess(application, document ? document : kZKEmptyString, ZKOpenMode::Neither,
                           ZKProcessRights::Ordinary);
}

void ZKFilesExecLaunchDocument(ZKExecutionContext& context, ZKStringRef document)
{
    if (context.ensureProcessAccess())
        ZKServicesLaunchDocument(document);
}

void ZKFilesExecLaunchUrl(ZKExecutionContext& context, ZKStringRef url)
{
    ZKRef<ZKStringRef> target = ZKRetain(url);
    if (!ZKCStringHasPrefixCaseless(ZKStringToStdNative(url), kFileScheme))
        target = ZKStringFromNative(escapedUrl(url));
    if (!context.check(target != nullptr) || !context.ensureProcessAccess())
        return;
    ZKServicesLaunchUrl(target);
}

void ZKFilesEvalShell(ZKExecutionContext& context, ZKStringRef command, ZKStringRef& result)
{
    if (!ZKSecureModeAllows(ZKFacility::Process))
        return context.raiseError(ZKExecError::ShellNoPermissionToRunCommands, command);
    if (ZKServicesShell(command, result) != ZKIOStatus::Normal)
        context.fail();
}

void ZKFilesEvalOpenProcesses(ZKExecutionContext& context, ZKStringRef& result)
{
    listProcesses(
        context, [](const ZKProcessRecord& process) { return ZKStringToStdNative(ZKNameGetString(process.name)); },
        result);
}

void ZKFilesEvalOpenProcessIds(ZKExecutionContext& context, ZKStringRef& result)
{
    listProcesses(
        context, [](const ZKProcessRecord& process) { return std::to_string(process.pid); }, result);
}

void ZKFilesEvalProcessId(ZKExecutionContext&, double& result)
{
    result = ZKServicesGetPid();
}
