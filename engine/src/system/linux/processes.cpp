// The processes that scripts open, launch and run through the shell.

#include "system/system_services.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "runloop/display_connection.h"
#include "support/c_strings.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/elevated_helper.h"
#include "system/linux/children.h"
#include "system/linux/pipe_handles.h"
#include "system/linux/posix.h"
#include "system/registries.h"
#include "system/services.h"
#include "system/signals.h"
#include "system/system_globals.h"

#include <cerrno>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// How long a shell may linger after closing its output, and its status when it has to be killed then.
constexpr double kShellGraceSeconds = 1;
constexpr int32_t kShellKilledStatus = -1;

// The desktop's opener may run for as long as the application does, so only a prompt failure is reported.
constexpr double kOpenerPatienceSeconds = 0.5;
constexpr int32_t kOpenerFoundNoHandler = 3;

// Starts the child with the pipes that the mode asks for.
bool startChild(ZKProcessRecord& process, const std::vector<std::string>& arguments, ZKOpenMode mode)
{
    ZKDescriptor fromChild, childOutput, childInput, toChild;
    if ((ZKOpenModeReads(mode) && !ZKCreatePipe(fromChild, childOutput)) ||
        (ZKOpenModeWrites(mode) && !ZKCreatePipe(childInput, toChild)))
        return false;
    process.pid = ZKChildSpawn(arguments, childInput.get(), childOutput.get());
    if (process.pid == 0) {
        // A command that cannot be run is a child that fails at once.
        if (!ZKChildCommandWasAtFault())
            return false;
        process.exitStatus = kZKChildCannotRunStatus;
    }

    std::shared_ptr<ZKPipeReader> reader = fromChild ? std::make_shared<ZKPipeReader>(std::move(fromChild)) : nullptr;
    process.input = reader;
    if (toChild)
        process.output = std::make_shared<ZKPipeWriter>(std::move(toChild), reader);
    return true;
}

// Reads until there are `wanted` bytes or no more to come. Answers false on an abort.
bool readFromChild(ZKIOHandle& pipe, size_t wanted, std::string& bytes)
{
    constexpr size_t kHelping = 65536;
    std::vector<char> helping(std::min(wanted, kHelping));
    while (bytes.size() < wanted && !pipe.isExhausted()) {
        size_t asked = std::min(helping.size(), wanted - bytes.size());
        size_t countRead = 0;
        pipe.read(helping.data(), asked, countRead);
        bytes.append(helping.data(), countRead);
        bool isDry = countRead < asked && !pipe.isExhausted();
        if (isDry ? !ZKChildAwaitInput(pipe.getDescriptor()) : gZKDisplay && gZKDisplay->abortKey())
            return false;
    }
    return true;
}

// The helper answers only once the user has given the right to run it.
bool startElevated(ZKProcessRecord& process, const std::vector<std::string>& arguments)
{
    if (!startChild(process, {"pkexec", ZKPosixPath(gZKSystem.programPath), kZKElevatedHelperOption},
                    ZKOpenMode::Update) ||
        process.pid == 0)
        return false;
    std::string request = ZKElevatedHelperEncodeRequest(arguments);
    std::string answer;
    if (!process.output->write(request.data(), request.size()) ||
        !readFromChild(*process.input, sizeof(uint32_t), answer) ||
        answer != ZKElevatedHelperEncodeAnswer(process.pid)) {
        ZKChildKillAndReap(process.pid);
        return false;
    }
    if (!ZKOpenModeReads(process.mode))
        process.input.reset();
    if (!ZKOpenModeWrites(process.mode))
        process.output.reset();
    return true;
}

bool openProcess(ZKProcessRecord& process, ZKProcessRights rights)
{
    std::vector<std::string> arguments = ZKSplitCommandLine(ZKPosixPath(ZKNameGetString(process.name)));
    if (rights == ZKProcessRights::Elevated ? startElevated(process, arguments)
                                            : startChild(process, arguments, process.mode))
        return true;
    ZKResultSetText("not opened");
    return false;
}

// Empty unless there is such a file or folder.
std::string existingPath(ZKStringRef path)
{
    ZKRef<ZKStringRef> resolved;
    if (ZKStringIsEmpty(path) || !ZKServicesResolvePathKeepingLink(path, resolved.out()))
        return {};
    std::string name = ZKPosixPath(resolved);
    return access(name.c_str(), F_OK) == 0 ? name : std::string();
}

// A program that is not at the given path is searched for.
bool launchProgram(ZKProcessRecord& process, ZKStringRef document)
{
    ZKStringRef program = ZKNameGetString(process.name);
    std::vector<std::string> arguments = {ZKServicesFileExists(program) ? existingPath(program) : ZKPosixPath(program)};
    if (!ZKStringIsEmpty(document) && arguments.emplace_back(existingPath(document)).empty()) {
        ZKResultSetText("no such document");
        return false;
    }
    process.mode = ZKOpenMode::Neither;
    process.pid = ZKChildSpawn(arguments);
    if (process.pid == 0)
        ZKResultSetText(errno == ENOENT ? "no such program" : "error " + std::to_string(errno));
    return process.pid != 0;
}

// The shell reads its commands from a file in memory, so that it can never block the engine that feeds it.
ZKDescriptor createShellInput(ZKStringRef command)
{
    std::string text = ZKStringToStdUTF8(command) + '\n';
    ZKDescriptor file(memfd_create("shell", MFD_CLOEXEC));
    bool isComplete = file && pwrite(file.get(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    return isComplete ? std::move(file) : ZKDescriptor();
}

// Answers nothing on an abort.
std::optional<int32_t> collectShell(pid_t pid, ZKDescriptor pipe, std::string& output)
{
    ZKPipeReader reader(std::move(pipe));
    bool aborted = !readFromChild(reader, INT32_MAX, output) || !reader.isExhausted();
    if (std::optional<int32_t> status = aborted ? std::nullopt : ZKChildAwaitExit(pid, kShellGraceSeconds, aborted))
        return status;
    ZKChildKillAndReap(pid);
    return aborted ? std::nullopt : std::optional(kShellKilledStatus);
}

void openWithDefaultHandler(const std::string& target)
{
    bool aborted;
    pid_t pid = ZKChildSpawn({"xdg-open", target});
    std::optional<int32_t> status =
        pid == 0 ? kOpenerFoundNoHandler : ZKChildAwaitExit(pid, kOpenerPatienceSeconds, aborted);
    if (!status)
        ZKChildAbandon(pid);
    if (status.value_or(0) == 0)
        ZKResultClear();
    else
        ZKResultSetText(status == kOpenerFoundNoHandler ? "no association" : "request failed");
}

} // namespace

bool ZKSystemServices::shell(ZKStringRef command, ZKDataRef& output, int32_t& exitStatus)
{
    ZKProcessesReap();
    ZKDescriptor input = createShellInput(command);
    ZKDescriptor fromShell, shellOutput;
    bool hasStreams = input && ZKCreatePipe(fromShell, shellOutput);
    pid_t pid =
        hasStreams ? ZKChildSpawn({ZKPosixPath(gZKSystem.shellCommand), "-s"}, input.get(), shellOutput.get()) : 0;
    if (pid == 0 && !(hasStreams && ZKChildCommandWasAtFault())) {
        gZKExecErrors.addWithValue(ZKExecError::ShellCantRunShellCommand, 0, 0, command);
        return false;
    }
    shellOutput.reset();

    std::string bytes;
    std::optional<int32_t> status = pid == 0 ? kZKChildCannotRunStatus : collectShell(pid, std::move(fromShell), bytes);
    if (!status) {
        gZKExecErrors.addWithoutText(ZKExecError::ShellAborted, 0, 0);
        return false;
    }
    exitStatus = *status;
    return ZKDataCreateWithBytes(bytes.data(), bytes.size(), output);
}

bool ZKSystemServices::startProcess(ZKNameRef command, ZKStringRef document, ZKOpenMode mode, ZKProcessRights rights)
{
    auto process = std::make_shared<ZKProcessRecord>();
    process->name.assign(command);
    process->mode = mode;
    if (document ? !launchProgram(*process, document) : !openProcess(*process, rights))
        return true;
    if (process->pid != 0 && (process->input || process->output))
        ZKSignalsTieChild(process->pid);
    gZKProcesses.push_back(process);
    ZKResultClear();
    return true;
}

void ZKSystemServices::closeProcess(ZKProcessRecord& process)
{
    for (std::shared_ptr<ZKIOHandle>* pipe : {&process.input, &process.output}) {
        if (*pipe)
            std::exchange(*pipe, nullptr)->close();
    }
    process.mode = ZKOpenMode::Neither;
    ZKSignalsUntieChild(process.pid);
}

void ZKSystemServices::checkProcesses()
{
    for (const std::shared_ptr<ZKProcessRecord>& process : gZKProcesses) {
        if (std::optional<int32_t> status = process->pid == 0 ? std::nullopt : ZKChildReap(process->pid)) {
            ZKSignalsUntieChild(std::exchange(process->pid, 0));
            process->exitStatus = *status;
        }
    }
    ZKChildReapAbandoned();
}

void ZKSystemServices::killProcess(int32_t pid, int signal)
{
    if (pid != 0)
        kill(pid, signal);
}

void ZKSystemServices::killAllProcesses()
{
    for (const std::shared_ptr<ZKProcessRecord>& process : std::exchange(gZKProcesses, {})) {
        if (process->pid != 0 && (process->input || process->output)) {
            ZKChildKillAndReap(process->pid);
            ZKSignalsUntieChild(std::exchange(process->pid, 0));
        }
    }
}

void ZKSystemServices::launchDocument(ZKStringRef path)
{
    if (std::string document = existingPath(path); document.empty())
        ZKResultSetText("can't open file");
    else
        openWithDefaultHandler(document);
}

void ZKSystemServices::launchUrl(ZKStringRef url)
{
    constexpr std::string_view kFileScheme = "file:";
    std::string text = ZKPosixPath(url);
    if (ZKCStringHasPrefixCaseless(text, kFileScheme) && !text.starts_with("file://"))
        launchDocument(ZKStringFromUTF8(text.substr(kFileScheme.size())));
    else if (!text.empty() && !text.starts_with('-')) // The opener would take that for an option.
        openWithDefaultHandler(text);
}
