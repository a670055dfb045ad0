// Paths, the current and the special folders, and what folders and disks hold.

#include "system/system_services.h"

#include "foundation/name.h"
#include "support/c_strings.h"
#include "support/char_span.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/linux/posix.h"
#include "system/system_globals.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The XDG conventions ignore a relative path.
std::string folderFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    std::string folder = value && value[0] == '/' ? value : "";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string baseFolder(const char* variable, const char* belowHome)
{
    std::string folder = folderFromEnvironment(variable);
    return folder.empty() ? ZKPosixHomeFolder() + belowHome : folder;
}

std::string configurationFolder()
{
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string dataFolder()
{
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

// The lines of user-dirs.dirs read XDG_DESKTOP_DIR="$HOME/Desktop".
std::string userFolder(const std::string& key, const char* belowHome)
{
    constexpr std::string_view kHome = "$HOME";
    std::ifstream settings(configurationFolder() + "/user-dirs.dirs");
    for (std::string line; std::getline(settings, line);) {
        if (!line.starts_with(key + "=\""))
            continue;
        std::string_view rest = std::string_view(line).substr(key.size() + 2);
        std::string folder(ZKCStringTokenize(rest, "\""));
        if (folder.ends_with('/'))
            folder.pop_back();
        return folder.starts_with(kHome) ? folder.replace(0, kHome.size(), ZKPosixHomeFolder()) : folder;
    }
    return ZKPosixHomeFolder() + belowHome;
}

std::string engineFolder()
{
    std::string path = ZKPosixPath(gZKSystem.programPath);
    return path.substr(0, path.rfind('/'));
}

// Whether a folder asked for by its name is made when it is missing.
enum class Missing : bool { Left, Made };

struct SpecialFolder {
    std::string_view name;

    // The classic four-character code, by which scripts may ask too.
    std::string_view code;
    Missing missing;
    std::string (*locate)();
};

constexpr SpecialFolder kSpecialFolders[] = {
    {"engine", {}, Missing::Left, engineFolder},
    {"resources", {}, Missing::Left, engineFolder},
    {"desktop", "desk", Missing::Left, [] { return userFolder("XDG_DESKTOP_DIR", "/Desktop"); }},
    {"fonts", "font", Missing::Left, [] { return dataFolder() + "/fonts"; }},
    {"preferences", "pref", Missing::Made, configurationFolder},
    {"temporary", "temp", Missing::Made, ZKPosixTemporaryFolder},
    {"system", "macs", Missing::Left, [] { return std::string("/usr"); }},
    {"home", "cusr", Missing::Left, [] { return ZKPosixHomeFolder(); }},
    {"documents", "docs", Missing::Made, [] { return userFolder("XDG_DOCUMENTS_DIR", "/Documents"); }},
    {"support", "asup", Missing::Made, dataFolder},
};

std::string expandTilde(std::string path)
{
    if (!path.starts_with('~'))
        return path;
    size_t end = std::min(path.find('/'), path.size());
    std::string home = ZKPosixHomeFolder(path.substr(1, end - 1));
    return home.empty() ? path : path.replace(0, end, home);
}

bool createPath(const fs::path& path, const std::error_code& error, ZKStringRef& string)
{
    if (error)
        errno = error.value();
    return !error && ZKStringCreateWithUTF8(path.native(), string);
}

// A link is described by its target, and by itself when it has none.
bool describeEntry(int folder, const char* name, ZKFolderEntryInfo& entry)
{
    constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
    struct statx status;
    if (statx(folder, name, 0, kWanted, &status) != 0 &&
        statx(folder, name, AT_SYMLINK_NOFOLLOW, kWanted, &status) != 0)
        return false;
    entry.isFolder = S_ISDIR(status.stx_mode);
    entry.dataSize = entry.isFolder ? 0 : status.stx_size;
    entry.creationTime = status.stx_mask & STATX_BTIME ? status.stx_btime.tv_sec : 0;
    entry.modificationTime = status.stx_mtime.tv_sec;
    entry.accessTime = status.stx_atime.tv_sec;
    entry.userId = status.stx_uid;
    entry.groupId = status.stx_gid;
    entry.permissions = status.stx_mode & ACCESSPERMS;
    entry.fileType = entry.isFolder ? "????????" : "";
    return true;
}

// Sorted, because scripts expect a listing to be, and the order of a Linux file system is arbitrary.
std::vector<std::string> sortedNames(DIR* folder)
{
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        if (std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int order = ZKCStringCompareCaseless(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

std::string ZKPosixHomeFolder(const std::string& user)
{
    if (std::string home = folderFromEnvironment("HOME"); user.empty() && !home.empty())
        return home;
    const passwd* account = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
    return account ? account->pw_dir : "";
}

std::string ZKPosixTemporaryFolder()
{
    std::string folder = folderFromEnvironment("TMPDIR");
    return folder.empty() ? P_tmpdir : folder;
}

bool ZKSystemServices::getCurrentFolder(ZKStringRef& path)
{
    errno = 0;
    std::error_code error;
    return createPath(fs::current_path(error), error, path);
}

bool ZKSystemServices::setCurrentFolder(ZKStringRef path)
{
    return chdir(ZKPosixPath(path).c_str()) == 0;
}

bool ZKSystemServices::getExecutablePath(ZKStringRef& path)
{
    std::error_code error;
    return createPath(fs::read_symlink("/proc/self/exe", error), error, path);
}

bool ZKSystemServices::resolvePath(ZKStringRef path, ZKStringRef& resolved, Link link)
{
    if (ZKStringIsEmpty(path))
        return getCurrentFolder(resolved);
    std::error_code error;
    fs::path absolute = fs::absolute(expandTilde(ZKPosixPath(path)), error);
    // Following a link asks the disk whether the path is there, and where it leads: secure mode answers neither.
    if (std::error_code missing;
        !error && link == Link::Followed && ZKSecureModeCanAccessDisk() && fs::is_symlink(absolute, missing))
        absolute = fs::canonical(absolute, error);
    return createPath(absolute, error, resolved);
}

bool ZKSystemServices::getSpecialFolder(ZKNameRef name, ZKStringRef& path)
{
    ZKCharSpan wanted(ZKNameGetString(name));
    for (const SpecialFolder& special : kSpecialFolders) {
        bool isNamed = wanted.equalCaseless(special.name);
        if (wanted.empty() || (!isNamed && wanted != special.code))
            continue;
        std::string folder = special.locate();
        // Secure mode still names the folder, but makes none.
        if (std::error_code ignored; isNamed && special.missing == Missing::Made && ZKSecureModeCanAccessDisk())
            fs::create_directories(folder, ignored);
        return ZKStringCreateWithUTF8(folder, path);
    }
    return ZKStringCopy(kZKEmptyString, path);
}

bool ZKSystemServices::listFolderEntries(ZKStringRef folder, const ZKFolderEntryVisitor& visit)
{
    std::unique_ptr<DIR, decltype(&closedir)> opened(opendir(folder ? ZKPosixPath(folder).c_str() : "."), closedir);
    if (!opened)
        return false;
    for (const std::string& name : sortedNames(opened.get())) {
        // Bytes that are not UTF-8 are dropped from the name. An entry that has just gone is passed over.
        ZKRef<ZKStringRef> text = ZKStringFromUTF8(name);
        ZKFolderEntryInfo entry = {.name = text};
        if (!ZKStringIsEmpty(text) && describeEntry(dirfd(opened.get()), name.c_str(), entry) && !visit(entry))
            return false;
    }
    return true;
}

double ZKSystemServices::getFreeDiskSpace()
{
    struct statvfs volume;
    return statvfs(".", &volume) == 0 ? static_cast<double>(volume.f_bavail) * volume.f_frsize : 0;
}

bool ZKSystemServices::listVolumes(ZKStringRef& volumes)
{
    std::vector<std::string> mountPoints = {"/"};
    std::unique_ptr<FILE, decltype(&endmntent)> table(setmntent("/proc/self/mounts", "re"), endmntent);
    while (const mntent* mount = table ? getmntent(table.get()) : nullptr) {
        // The kernel's own file systems have no device or server path as their source.
        bool isVolume = std::string_view(mount->mnt_fsname).find('/') != std::string_view::npos;
        std::error_code error;
        if (isVolume && std::count(mountPoints.begin(), mountPoints.end(), mount->mnt_dir) == 0 &&
            fs::is_directory(mount->mnt_dir, error))
            mountPoints.emplace_back(mount->mnt_dir);
    }
    return ZKPosixCreateLines(mountPoints, volumes);
}
