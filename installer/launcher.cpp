// The installer launcher: a program that sits in the installer's bundle, a folder, beside the script that opens the
// installer's window. It runs that script, Installer/ShowDmgWindow.scpt of the bundle, with the folder that holds the
// bundle as its one argument, waits for it and exits with status 0, whatever the script does. The script runs
// through execv, so that no shell reads the paths; a bundle without the script does nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kScript = "Installer/ShowDmgWindow.scpt";
constexpr int kExecFailed = 127;

// The program itself, with every link resolved: the bundle is the folder that holds it.
std::filesystem::path programPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

void runScript(const std::string& script, const std::string& folder)
{
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        char* const arguments[] = {const_cast<char*>(script.c_str()), const_cast<char*>(folder.c_str()), nullptr};
        execv(script.c_str(), arguments);
        _exit(kExecFailed);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int main()
{
    const std::filesystem::path bundle = programPath().parent_path();
    if (bundle.empty())
        return 0;
    const std::filesystem::path script = bundle / kScript;
    if (access(script.c_str(), X_OK) == 0)
        runScript(script.string(), bundle.parent_path().string());
    return 0;
}
