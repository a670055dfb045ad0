// Replacing a file's contents so that a failure or a crash at any moment leaves the old file or the new one whole, and
// no other file beside them: the new contents are written into an unnamed file that takes the old one's place at once,
// and what a crash left behind by a save into the same folder is removed by the next.
#include "system/replace_file.h"

#include "foundation/ref.h"
#include "foundation/string.h"
#include "foundation/system/follow_links.h"
#include "system/descriptor.h"
#include "system/services.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return false;
        if (written > 0)
            bytes.remove_prefix(written);
    }
    return true;
}

// A device or a pipe has no contents to lose, and must not be replaced by a file.
ZKReplaceResult writeInPlace(const std::string& path, std::string_view bytes)
{
    int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return ZKReplaceResult::CannotCreate;
    bool isWritten = writeAll(descriptor, bytes);
    return close(descriptor) == 0 && isWritten ? ZKReplaceResult::Replaced : ZKReplaceResult::CannotWrite;
}

// Makes the rename itself last.
void syncFolder(const std::string& folder)
{
    ZKDescriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor)
        fsync(descriptor.get());
}

// A temporary file has a name only for the moment before it replaces the target, or, on a file system that cannot
// make unnamed files, for the whole save. The name says which process of which machine made it, so that one left by a
// crash can be told from one that another save is still writing: ".vexel-saving-PID@HOST.UNIQUE".
constexpr std::string_view kTemporaryPrefix = ".vexel-saving-";

std::string hostName()
{
    std::array<char, HOST_NAME_MAX + 1> name = {};
    if (gethostname(name.data(), name.size() - 1) != 0)
        return "localhost";
    return name.data();
}

std::string temporaryName(const std::string& folder, std::string_view unique)
{
    return folder + std::string(kTemporaryPrefix) + std::to_string(getpid()) + '@' + hostName() + '.' +
           std::string(unique);
}

// The process that made a temporary of this machine, from its name; none for any other name.
std::optional<pid_t> makerOf(std::string_view name, std::string_view host)
{
    if (!name.starts_with(kTemporaryPrefix))
        return std::nullopt;
    name.remove_prefix(kTemporaryPrefix.size());
    const size_t at = name.find('@');
    const size_t unique = name.rfind('.');
    if (at == std::string_view::npos || unique == std::string_view::npos || unique < at ||
        name.substr(at + 1, unique - at - 1) != host)
        return std::nullopt;
    pid_t maker = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + at, maker);
    if (error != std::errc() || end != name.data() + at || maker <= 0)
        return std::nullopt;
    return maker;
}

bool isRunning(pid_t process)
{
    return kill(process, 0) == 0 || errno == EPERM;
}

// Removes what saves into this folder left behind when their process died before the rename.
void removeAbandonedTemporaries(const std::string& folder)
{
    std::unique_ptr<DIR, decltype(&closedir)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return;
    const std::string host = hostName();
    const int folderDescriptor = dirfd(listing.get());
    while (const dirent* entry = readdir(listing.get())) {
        const std::optional<pid_t> maker = makerOf(entry->d_name, host);
        if (!maker || *maker == getpid() || isRunning(*maker))
            continue;
        struct stat status;
        if (fstatat(folderDescriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid())
            unlinkat(folderDescriptor, entry->d_name, 0);
    }
}

// The file that the new contents are written into, beside the target. It is gone on every way out but a replace.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder) : m_folder(folder)
    {
        m_descriptor = ZKDescriptor(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (m_descriptor)
            return;
        m_name = temporaryName(folder, "XXXXXX");
        m_descriptor = ZKDescriptor(mkostemp(m_name.data(), O_CLOEXEC));
        if (!m_descriptor)
            m_name.clear();
    }
    ~TemporaryFile()
    {
        if (!m_name.empty())
            unlink(m_name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    explicit operator bool() const { return bool(m_descriptor); }
    int descriptor() const { return m_descriptor.get(); }

    // Closes the written file and puts it in the target's place, whole.
    ZKReplaceResult replace(const std::string& target)
    {
        if (m_name.empty() && !giveName())
            return ZKReplaceResult::CannotCreate;
        if (::close(m_descriptor.release()) != 0)
            return ZKReplaceResult::CannotWrite;
        if (rename(m_name.c_str(), target.c_str()) != 0)
            return ZKReplaceResult::CannotReplace;
        m_name.clear();
        return ZKReplaceResult::Replaced;
    }

private:
    // An unnamed file is linked into its folder through its entry in /proc, which needs no privilege.
    bool giveName()
    {
        static std::atomic<uint64_t> serial = 0;
        const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor.get());
        for (;;) {
            std::string name = temporaryName(m_folder, std::to_string(serial++));
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = std::move(name);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
    }

    std::string m_folder;
    std::string m_name;
    ZKDescriptor m_descriptor;
};

} // namespace

ZKReplaceResult ZKServicesReplaceFile(ZKStringRef path, std::string_view bytes, uint16_t newMode)
{
    // The links are followed here rather than by resolving the path, which fails for a link to a file not made yet.
    ZKRef<ZKStringRef> resolved;
    if (!ZKServicesResolvePathKeepingLink(path, resolved.out()))
        return ZKReplaceResult::CannotCreate;
    std::string absolute = ZKStringToStdUTF8(resolved);
    if (absolute.find('\0') != std::string::npos)
        return ZKReplaceResult::CannotCreate;
    const std::optional<std::string> found = ZKPosixFollowLinks(absolute);
    if (!found)
        return ZKReplaceResult::CannotCreate;
    const std::string& target = *found;

    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return writeInPlace(target, bytes);

    std::string folder = target.substr(0, target.rfind('/') + 1);
    removeAbandonedTemporaries(folder);
    TemporaryFile temporary(folder);
    if (!temporary)
        return errno == ENOSPC || errno == EDQUOT ? ZKReplaceResult::CannotWrite : ZKReplaceResult::CannotCreate;

    // Not every user may give a file away, and not every file system has permissions.
    if (exists)
        std::ignore = fchown(temporary.descriptor(), old.st_uid, old.st_gid);
    fchmod(temporary.descriptor(), exists ? old.st_mode & ACCESSPERMS : newMode);

    if (!writeAll(temporary.descriptor(), bytes) || fsync(temporary.descriptor()) != 0)
        return ZKReplaceResult::CannotWrite;
    const ZKReplaceResult result = temporary.replace(target);
    if (result == ZKReplaceResult::Replaced)
        syncFolder(folder);
    return result;
}
