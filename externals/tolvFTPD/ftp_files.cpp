// The confined files of the FTP server.
#include "externals/tolvFTPD/ftp_files.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace {

// Turns a client's path into a descriptor or a change on disk in two steps: the text is cleaned by
// name alone, then the kernel resolves it from the root's descriptor under these flags. Opening
// and status go straight through resolve, while making, removing and renaming resolve the parent
// folder with leafOf and act on the last name inside it. The root must have been opened first,
// since every lookup starts at m_root.
constexpr uint64_t kBeneath = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
// A made folder is open to all and writable by its owner, as far as the umask lets it be.
constexpr mode_t kNewFolderMode = 0755;

// The path without its leading "/", as openat2 takes it relative to the root; "." for the root.
std::string relativeOf(const std::string& path)
{
    const size_t first = path.find_first_not_of('/');
    return first == std::string::npos ? std::string(".") : path.substr(first);
}

} // namespace

std::string FtpVirtualPath(std::string_view workingFolder, std::string_view path)
{
    std::string joined =
        path.starts_with('/') ? std::string(path) : std::string(workingFolder) + "/" + std::string(path);
    // The folder "/docs" and the path "../a//b" join to "/docs/../a//b": docs is pushed and popped
    // again, the empty element is skipped, and "/a/b" comes out.
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string name = joined.substr(start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& name : names)
        result += "/" + name;
    return result.empty() ? "/" : result;
}

bool FtpFiles::open(const std::string& root)
{
    m_root = VXDescriptor(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return static_cast<bool>(m_root);
}

VXDescriptor FtpFiles::resolve(const std::string& path, int flags, mode_t mode) const
{
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    // openat2 refuses a mode that comes without O_CREAT, where plain open would ignore it.
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = kBeneath;
    const std::string relative = relativeOf(path);
    return VXDescriptor(static_cast<int>(syscall(SYS_openat2, m_root.get(), relative.c_str(), &how, sizeof how)));
}

std::optional<FtpFiles::Leaf> FtpFiles::leafOf(const std::string& path) const
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) {
        errno = EPERM;
        return std::nullopt;
    }
    // For "/a.txt" the folder part is empty, which relativeOf turns into ".", the root itself.
    Leaf leaf{resolve(path.substr(0, slash), O_PATH | O_DIRECTORY, 0), path.substr(slash + 1)};
    if (!leaf.folder)
        return std::nullopt;
    return leaf;
}

VXDescriptor FtpFiles::openFile(const std::string& path, int flags, mode_t mode) const
{
    return resolve(path, flags, mode);
}

VXDescriptor FtpFiles::openFolder(const std::string& path) const
{
    return resolve(path, O_RDONLY | O_DIRECTORY, 0);
}

bool FtpFiles::status(const std::string& path, struct stat& info) const
{
    const VXDescriptor found = resolve(path, O_PATH, 0);
    return found && fstat(found.get(), &info) == 0;
}

bool FtpFiles::makeFolder(const std::string& path) const
{
    const std::optional<Leaf> leaf = leafOf(path);
    return leaf && mkdirat(leaf->folder.get(), leaf->name.c_str(), kNewFolderMode) == 0;
}

bool FtpFiles::removeFolder(const std::string& path) const
{
    const std::optional<Leaf> leaf = leafOf(path);
    return leaf && unlinkat(leaf->folder.get(), leaf->name.c_str(), AT_REMOVEDIR) == 0;
}

bool FtpFiles::removeFile(const std::string& path) const
{
    const std::optional<Leaf> leaf = leafOf(path);
    // unlinkat does not follow a link in the last name, so the link goes and its target stays.
    return leaf && unlinkat(leaf->folder.get(), leaf->name.c_str(), 0) == 0;
}

bool FtpFiles::rename(const std::string& from, const std::string& to) const
{
    const std::optional<Leaf> source = leafOf(from);
    // The target is looked up only once the source was found, so errno still tells of the first
    // failure.
    const std::optional<Leaf> target = source ? leafOf(to) : std::nullopt;
    return target &&
           renameat(source->folder.get(), source->name.c_str(), target->folder.get(), target->name.c_str()) == 0;
}

bool FtpFiles::changeMode(const std::string& path, mode_t mode) const
{
    // A descriptor of O_PATH takes no fchmod, so the change goes through its name in /proc, which is the file
    // resolved beneath the root and not whatever a link of that name points to.
    const VXDescriptor found = resolve(path, O_PATH, 0);
    if (!found)
        return false;
    // The name in /proc lasts as long as the descriptor is open, so found must outlive the chmod.
    const std::string alias = "/proc/self/fd/" + std::to_string(found.get());
    return chmod(alias.c_str(), mode) == 0;
}
