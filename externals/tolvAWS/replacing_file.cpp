// The replacing file, over a temporary file in the target's folder and rename(2), which replaces at once.
#include "externals/tolvAWS/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

constexpr mode_t kNewFileMode = 0666;

// The mode that the replaced file had, or what a new file gets under the umask.
mode_t modeFor(const std::string& target)
{
    struct stat info {};
    if (stat(target.c_str(), &info) == 0)
        return info.st_mode & ~S_IFMT;
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

} // namespace

std::unique_ptr<ReplacingFile> ReplacingFile::create(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return nullptr;
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    fchmod(descriptor, modeFor(target));
    return std::unique_ptr<ReplacingFile>(new ReplacingFile(target, buffer.data(), descriptor));
}

ReplacingFile::ReplacingFile(std::string target, std::string temporary, int descriptor)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_descriptor(descriptor)
{}

ReplacingFile::~ReplacingFile()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    if (!m_committed)
        unlink(m_temporary.c_str());
}

bool ReplacingFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool ReplacingFile::commit()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    // On the disk before it takes the old file's place, so that a crash leaves one whole file or the other.
    const bool synced = fsync(descriptor) == 0;
    if (close(descriptor) != 0 || !synced)
        return false;
    m_committed = rename(m_temporary.c_str(), m_target.c_str()) == 0;
    return m_committed;
}
