// The FTP server external: a script starts a server for one user name and password over one folder, and stops it.
// What the server does goes to the system log; a script hears only what its two commands answer.
#include "externals/support/vx_glue.h"
#include "externals/tolvFTPD/ftp_server.h"

#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

constexpr uint16_t kDefaultPort = 2121;
// The port is a setting, so that more than one program, or a test, can choose its own.
constexpr const char* kPortSetting = "TOLV_FTPD_PORT";

std::unique_ptr<FtpServer> gServer;
// The root of the last start that named one, or the folder that the search found; never cleared.
std::string gBaseDir;

void logLine(const std::string& line)
{
    syslog(LOG_INFO, "tolvFTPD: %s", line.c_str());
}

using vx_values::textOf;

// The user's documents folder, as the desktop's user-dirs.dirs names it, else ~/Documents.
std::string documentsFolder()
{
    const char* home = getenv("HOME");
    const std::string homeFolder = home ? home : "";
    const char* config = getenv("XDG_CONFIG_HOME");
    std::ifstream dirs((config && *config ? std::string(config) : homeFolder + "/.config") + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(dirs, line)) {
        if (!line.starts_with(kKey) || !line.ends_with('"'))
            continue;
        std::string folder = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (folder.starts_with("$HOME"))
            folder = homeFolder + folder.substr(5);
        return folder;
    }
    return homeFolder + "/Documents";
}

// The search for a default root, which logs why each candidate is not one.
void findBaseDir()
{
    gBaseDir.clear();
    const std::string candidate = documentsFolder();
    struct stat info {};
    if (stat(candidate.c_str(), &info) != 0)
        logLine("[" + candidate + "] is not an option");
    else if (!S_ISDIR(info.st_mode))
        logLine("[" + candidate + "] is not a directory");
    else if (access(candidate.c_str(), W_OK) != 0)
        logLine("[" + candidate + "] isn't a writeable directory");
    else
        gBaseDir = candidate;
}

uint16_t configuredPort()
{
    const char* setting = getenv(kPortSetting);
    const long port = setting ? strtol(setting, nullptr, 10) : 0;
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultPort;
}

void tolvFTPDStart(VXString pUsername, VXString pPassword, VXString pRootDirectory)
{
    if (gServer) {
        VXExceptionRaise("ftpd already started");
        return;
    }
    const std::string root = textOf(pRootDirectory);
    if (!root.empty())
        gBaseDir = root;
    logLine("Turning FTP server ON...");
    if (gBaseDir.empty())
        findBaseDir();
    // Without a root the server would serve whatever folder it happened to be in.
    if (gBaseDir.empty()) {
        VXExceptionRaise("ftpd has no root directory");
        return;
    }
    // A port that another program holds is the server's to wait for; the script hears nothing of it.
    gServer = std::make_unique<FtpServer>();
    gServer->start({textOf(pUsername), textOf(pPassword), gBaseDir, logLine}, configuredPort());
}

void tolvFTPDStop()
{
    if (!gServer) {
        VXExceptionRaise("ftpd not started");
        return;
    }
    logLine("Turning FTP server OFF");
    gServer.reset();
}

constexpr VXParameter kStartParameters[] = {{"pUsername"}, {"pPassword"}, VXOptional("pRootDirectory", "")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvFTPDStart, kStartParameters, VXThread::System>("tolvFTPDStart"),
    VXCommand<tolvFTPDStop, kVXNoParameters, VXThread::System>("tolvFTPDStop"),
    VXHandlersEnd(),
};

} // namespace

// No start-up or shutdown work: a running server outlives an unload of the external, and a stop after a later load
// stops it.
VX_EXTERNAL("tolvFTPD", kZKExternalHandlers, nullptr, nullptr)
