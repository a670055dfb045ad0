// Signals.
#include "system/signals.h"

#include "platform/core/wait.h"
#include "runloop/runloop_globals.h"
#include "system/linux/posix.h"
#include "system/system_globals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <sys/uio.h>
#include <unistd.h>

namespace {

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerReportsFaults = true;
#else
constexpr bool kSanitizerReportsFaults = false;
#endif

constexpr size_t kEventCount = static_cast<size_t>(ZKSignalEvent::ChildEnded) + 1;
constexpr size_t kMostTiedChildren = 1024;

std::atomic<uint32_t> arrivals[kEventCount];

// The handler can walk no container that the main thread may be changing. A free slot holds 0.
std::atomic<pid_t> tiedChildren[kMostTiedChildren];

char programPath[PATH_MAX];

// A fault that comes of a full machine stack needs another to be reported on.
char emergencyStack[64 << 10];

void note(ZKSignalEvent event)
{
    ++arrivals[static_cast<size_t>(event)];
}

iovec piece(std::string_view text)
{
    return {const_cast<char*>(text.data()), text.size()};
}

void die(int signal)
{
    char number[8];
    char* end = std::to_chars(std::begin(number), std::end(number), signal).ptr;
    iovec line[] = {piece(programPath), piece(" exiting on signal "), piece({number, end}), piece("\n")};
    [[maybe_unused]] ssize_t written = writev(STDERR_FILENO, line, std::size(line));

    for (pid_t child : tiedChildren) {
        if (child != 0)
            kill(child, SIGKILL);
    }
    ZKPosixRestoreStandardInput();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void interrupt()
{
    if (!gZKSystem.noUserInterface) {
        gZKAbortRequested = true;
        return;
    }
    ZKPosixRestoreStandardInput();
    _exit(EXIT_FAILURE);
}

void ZKSignalHandler(int signal, siginfo_t* info, void*)
{
    int savedErrno = errno;
    switch (signal) {
    case SIGABRT:
        // From the program itself this is a failed assertion, not a request.
        info->si_pid == getpid() ? die(signal) : interrupt();
        break;
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
        interrupt();
        break;
    case SIGILL:
    case SIGBUS:
    case SIGSEGV:
    case SIGFPE:
        die(signal);
        break;
    case SIGTERM:
        // The alarm makes a script that never waits look up.
        note(ZKSignalEvent::Termination);
        gZKAlarm = true;
        break;
    case SIGALRM:
        gZKAlarm = true;
        break;
    case SIGCHLD:
        note(ZKSignalEvent::ChildEnded);
        break;
    case SIGUSR1:
        note(ZKSignalEvent::FirstUser);
        break;
    case SIGUSR2:
        note(ZKSignalEvent::SecondUser);
        break;
    }
    if (signal != SIGPIPE)
        ZKPlatformBreakWait();
    errno = savedErrno;
}

void install(int signal, int flags)
{
    struct sigaction action = {};
    action.sa_sigaction = ZKSignalHandler;
    action.sa_flags = SA_SIGINFO | flags;
    sigaction(signal, &action, nullptr);
}

bool isIgnored(int signal)
{
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void replaceTiedChild(pid_t from, pid_t to)
{
    auto slot = std::find(std::begin(tiedChildren), std::end(tiedChildren), from);
    if (slot != std::end(tiedChildren))
        *slot = to;
}

} // namespace

void ZKSignalsInstall()
{
    if (gZKSystem.programPath)
        ZKPosixPath(gZKSystem.programPath).copy(programPath, sizeof programPath - 1);

    // A broken pipe is caught rather than ignored, so that children start with the usual behaviour.
    for (int signal : {SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2})
        install(signal, SA_RESTART);
    install(SIGCHLD, SA_RESTART | SA_NOCLDSTOP);

    // That is how nohup asks a program to outlive its terminal.
    if (!isIgnored(SIGHUP))
        install(SIGHUP, SA_RESTART);

    if (kSanitizerReportsFaults)
        return;
    stack_t stack = {.ss_sp = emergencyStack, .ss_flags = 0, .ss_size = sizeof emergencyStack};
    sigaltstack(&stack, nullptr);
    for (int signal : {SIGILL, SIGBUS, SIGSEGV, SIGFPE})
        install(signal, SA_ONSTACK | SA_RESETHAND);
}

bool ZKSignalTake(ZKSignalEvent event)
{
    // Only the main thread counts down, so the count cannot vanish in between.
    std::atomic<uint32_t>& count = arrivals[static_cast<size_t>(event)];
    if (count == 0)
        return false;
    --count;
    return true;
}

void ZKSignalsTieChild(int32_t pid)
{
    replaceTiedChild(0, pid);
}

void ZKSignalsUntieChild(int32_t pid)
{
    replaceTiedChild(pid, 0);
}
