// Starting child processes and waiting for them.
#include "system/linux/children.h"

#include "foundation/scope_guard.h"
#include "runloop/display_connection.h"
#include "support/c_strings.h"
#include "system/services.h"
#include "system/wait_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr int32_t kKilledStatusBase = 128;

std::vector<pid_t> abandonedChildren;

void redirect(posix_spawn_file_actions_t& actions, int source, int target)
{
    if (source >= 0)
        posix_spawn_file_actions_adddup2(&actions, source, target);
    else
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_RDWR, 0);
}

// A child's exit breaks the wait, by its signal. Answers false on an abort.
bool awaitEvent(double seconds)
{
    // The engine's wait would return at once, but the last handlers may still run commands.
    if (!gZKDisplay || gZKRunLoop.quit) {
        ZKServicesPollDescriptor(-1, seconds);
        return !gZKAbortRequested;
    }
    return !gZKDisplay->wait(seconds, {.anyEvent = true});
}

} // namespace

std::vector<std::string> ZKSplitCommandLine(std::string_view command)
{
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::vector<std::string> words;
    for (size_t start; (start = command.find_first_not_of(kWhiteSpace)) != command.npos;) {
        bool isQuoted = command[start] == '"';
        command.remove_prefix(start + isQuoted);
        words.emplace_back(ZKCStringTokenize(command, isQuoted ? "\"" : kWhiteSpace));
    }
    return words;
}

namespace {

// The first entry of each name in the engine's own environment, and a null.
std::vector<char*> ZKChildEnvironment()
{
    std::vector<char*> entries;
    std::unordered_set<std::string_view> names;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view rest = *entry;
        if (names.insert(ZKCStringTokenize(rest, "=")).second)
            entries.push_back(*entry);
    }
    entries.push_back(nullptr);
    return entries;
}

} // namespace

pid_t ZKChildSpawn(const std::vector<std::string>& arguments, int input, int output)
{
    std::vector<char*> vector;
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    redirect(actions, input, STDIN_FILENO);
    redirect(actions, output, STDOUT_FILENO);
    redirect(actions, output, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    pid_t pid = 0;
    int error = arguments.empty()
                    ? ENOENT
                    : posix_spawnp(&pid, vector.front(), &actions, nullptr, vector.data(), ZKChildEnvironment().data());
    posix_spawn_file_actions_destroy(&actions);
    errno = error;
    return error == 0 ? pid : 0;
}

bool ZKChildCommandWasAtFault()
{
    return errno != EAGAIN && errno != ENOMEM && errno != EMFILE && errno != ENFILE;
}

std::optional<int32_t> ZKChildReap(pid_t pid)
{
    ZKScopeGuard keepErrno([error = errno] { errno = error; });
    int status = 0;
    if (TEMP_FAILURE_RETRY(waitpid(pid, &status, WNOHANG)) == 0)
        return std::nullopt;
    return WIFSIGNALED(status) ? kKilledStatusBase + WTERMSIG(status) : WEXITSTATUS(status);
}

void ZKChildKillAndReap(pid_t pid)
{
    // A child with elevated rights cannot be killed, and would be waited for in vain.
    if (kill(pid, SIGKILL) == 0)
        TEMP_FAILURE_RETRY(waitpid(pid, nullptr, 0));
    else
        ZKChildAbandon(pid);
}

void ZKChildAbandon(pid_t pid)
{
    abandonedChildren.push_back(pid);
}

void ZKChildReapAbandoned()
{
    std::erase_if(abandonedChildren, [](pid_t pid) { return ZKChildReap(pid).has_value(); });
}

bool ZKChildAwaitInput(int descriptor)
{
    ZKScopedWaitDescriptor watch(descriptor);
    return awaitEvent(gZKRunLoop.maxWait);
}

std::optional<int32_t> ZKChildAwaitExit(pid_t pid, double seconds, bool& aborted)
{
    aborted = false;
    double deadline = ZKServicesGetCurrentTime() + seconds;
    std::optional<int32_t> status;
    while (!(status = ZKChildReap(pid)) && !aborted && seconds > 0) {
        aborted = !awaitEvent(seconds);
        seconds = deadline - ZKServicesGetCurrentTime();
    }
    return status;
}
