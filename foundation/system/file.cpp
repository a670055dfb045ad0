// Files and directories.
#include "foundation/system/file.h"

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/proper_list.h"
#include "foundation/ref.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/system/follow_links.h"
#include "foundation/system/stdio_stream.h"
#include "foundation/system/system_errors.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFilePermissions = 0666;
constexpr mode_t kDirectoryPermissions = 0777;
// Keeps a temporary file from everybody but its owner.
constexpr mode_t kPrivateUmask = 0177;

constexpr const char* kOpenFailure = "Failed to open file '%{path}': %{description}";

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    ~Descriptor()
    {
        if (isOpen())
            close(m_descriptor);
    }

    bool isOpen() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

bool convertPath(ZKStringRef path, std::string& result)
{
    result = ZKStringToStdUTF8(path);
    if (result.empty() || result.find('\0') != std::string::npos)
        return ZKErrorCreateAndThrow(kZKSFileInvalidPathErrorTypeInfo, "path", path, nullptr);
    return true;
}

// Runs a system call that takes a path and answers 0 for success.
template <typename Call>
bool callWithPath(ZKStringRef path, const char* failure, Call call)
{
    std::string systemPath;
    return convertPath(path, systemPath) && (call(systemPath.c_str()) == 0 || ZKSThrowFileError(failure, path, errno));
}

// A file of unknown size, such as a pipe, is read to its end; any other up to the size that it had when it was opened.
bool readContents(int descriptor, size_t knownSize, ZKStringRef path, ZKDataRef& result)
{
    constexpr size_t kFirstCapacity = 4096;
    ZKBlockPtr<uint8_t> bytes;
    size_t capacity = 0;
    size_t count = 0;
    while (knownSize == 0 || count < knownSize) {
        if (count == capacity) {
            capacity = knownSize != 0 ? knownSize : std::max(capacity * 2, kFirstCapacity);
            if (capacity > kZKIndexMax)
                return ZKSThrowFileError("File '%{path}' is too large", path, 0);
            if (!bytes.resize(capacity))
                return false;
        }
        const ssize_t received = TEMP_FAILURE_RETRY(read(descriptor, bytes.get() + count, capacity - count));
        if (received < 0)
            return ZKSThrowFileError("Failed to read from file '%{path}': %{description}", path, errno);
        if (received == 0)
            break;
        count += received;
    }
    if (!ZKDataCreateWithBytesAndRelease(bytes.get(), static_cast<uint32_t>(count), result))
        return false;
    bytes.release();
    return true;
}

bool writeContents(int descriptor, std::span<const uint8_t> bytes, ZKStringRef path)
{
    while (!bytes.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
        if (written < 0)
            return ZKSThrowFileError("Failed to write to file '%{path}': %{description}", path, errno);
        bytes = bytes.subspan(written);
    }
    return true;
}

// Waits for the disk only when there is something to lose: a crash after the rename could leave an empty file.
bool syncBeforeReplacing(int descriptor, const std::string& target, ZKStringRef path)
{
    struct stat status;
    return lstat(target.c_str(), &status) != 0 || status.st_size == 0 || fsync(descriptor) == 0 ||
           ZKSThrowFileError("Failed to write to file %{path}; fsync() failed: %{description}", path, errno);
}

bool hasMode(ZKSFileOpenMode mode, ZKSFileOpenMode bit)
{
    return (mode | bit) == mode;
}

struct OpenArguments {
    int flags;
    const char* stdioMode;
};

OpenArguments openArgumentsFor(ZKSFileOpenMode mode)
{
    if (!hasMode(mode, ZKSFileOpenMode::Write))
        return {O_RDONLY, "r"};
    const int creation = O_CREAT | (hasMode(mode, ZKSFileOpenMode::Exclusive) ? O_EXCL : 0);
    const bool appends = hasMode(mode, ZKSFileOpenMode::Append);
    if (hasMode(mode, ZKSFileOpenMode::Read))
        return {O_RDWR | creation, appends ? "a+" : "r+"};
    return {O_WRONLY | creation | (appends ? 0 : O_TRUNC), appends ? "a" : "w"};
}

ZKSFileType fileTypeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return ZKSFileType::Regular;
    if (S_ISDIR(mode))
        return ZKSFileType::Directory;
    return S_ISLNK(mode) ? ZKSFileType::Link : ZKSFileType::Unsupported;
}

int isRealEntry(const dirent* entry)
{
    const std::string_view name = entry->d_name;
    return name != "." && name != "..";
}

} // namespace

bool ZKSFileGetContents(ZKStringRef path, ZKDataRef& result)
{
    std::string systemPath;
    if (!convertPath(path, systemPath))
        return false;
    const Descriptor file(open(systemPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return ZKSThrowFileError(kOpenFailure, path, errno);
    struct stat status;
    if (fstat(file.get(), &status) != 0)
        return ZKSThrowFileError("Failed to get the attributes of file '%{path}': %{description}", path, errno);
    return readContents(file.get(), S_ISREG(status.st_mode) ? status.st_size : 0, path, result);
}

bool ZKSFileSetContents(ZKStringRef path, ZKDataRef contents)
{
    std::string given;
    if (!convertPath(path, given))
        return false;
    // The new contents replace the file that the links name, beside it, so that the links stay.
    const std::optional<std::string> found = ZKPosixFollowLinks(given);
    if (!found)
        return ZKSThrowFileError(nullptr, path, errno);
    const std::string& target = *found;

    std::string temporary = target + ".XXXXXX";
    const mode_t userMask = umask(kPrivateUmask);
    Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    const int creationError = errno;
    umask(userMask);
    ZKScopeGuard removeTemporary([&, wasCreated = file.isOpen()] {
        if (wasCreated)
            unlink(temporary.c_str());
    });

    ZKRef<ZKStringRef> temporaryPath;
    if (!ZKStringCreateWithUTF8(temporary, temporaryPath.out()))
        return false;
    if (!file.isOpen())
        return ZKSThrowFileError(nullptr, temporaryPath, creationError);
    if (!writeContents(file.get(), ZKDataGetBytes(contents), temporaryPath))
        return false;
    if (fchmod(file.get(), kFilePermissions & ~userMask) != 0)
        return ZKSThrowFileError(nullptr, temporaryPath, errno);
    if (!syncBeforeReplacing(file.get(), target, temporaryPath))
        return false;
    if (close(file.release()) != 0)
        return ZKSThrowFileError(nullptr, temporaryPath, errno);
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        return ZKSThrowFileError("Failed to rename file '%{temp_path}' to '%{path}': %{description}", path, errno,
                                 temporaryPath);
    removeTemporary.dismiss();
    return true;
}

bool ZKSFileCreateStream(ZKStringRef path, ZKSFileOpenMode mode, ZKStreamRef& result)
{
    std::string systemPath;
    if (!convertPath(path, systemPath))
        return false;
    if (!hasMode(mode, ZKSFileOpenMode::Read) && !hasMode(mode, ZKSFileOpenMode::Write))
        return ZKSThrowFileError(kOpenFailure, path, EINVAL);

    const OpenArguments arguments = openArgumentsFor(mode);
    Descriptor descriptor(open(systemPath.c_str(), arguments.flags | O_CLOEXEC, kFilePermissions));
    FILE* file = descriptor.isOpen() ? fdopen(descriptor.get(), arguments.stdioMode) : nullptr;
    if (!file)
        return ZKSThrowFileError(kOpenFailure, path, errno);
    descriptor.release();
    if (ZKSStdioStreamCreate(file, result))
        return true;
    std::fclose(file);
    return false;
}

bool ZKSFileDelete(ZKStringRef path)
{
    return callWithPath(path, "Failed to delete file %{path}: %{description}", unlink);
}

bool ZKSFileCreateDirectory(ZKStringRef path)
{
    return callWithPath(path, "Failed to create directory %{path}: %{description}",
                        [](const char* systemPath) { return mkdir(systemPath, kDirectoryPermissions); });
}

bool ZKSFileDeleteDirectory(ZKStringRef path)
{
    return callWithPath(path, "Failed to delete directory %{path}: %{description}", rmdir);
}

bool ZKSFileGetDirectoryEntries(ZKStringRef path, ZKProperListRef& result)
{
    std::string systemPath;
    if (!convertPath(path, systemPath))
        return false;
    ZKBlockPtr<dirent*> block;
    const int count = scandir(systemPath.c_str(), &block.out(), isRealEntry, nullptr);
    if (count < 0)
        return ZKSThrowFileError("Failed get entries of directory %{path}: %{description}", path, errno);
    const std::span<dirent*> entries(block.get(), count);
    ZKScopeGuard freeEntries([&] { std::for_each(entries.begin(), entries.end(), ZKMemoryDeallocate); });

    ZKRef<ZKProperListRef> names;
    if (!ZKProperListCreateMutable(names.out()))
        return false;
    for (const dirent* entry : entries) {
        ZKRef<ZKStringRef> name;
        if (!ZKStringCreateWithUTF8(entry->d_name, name.out()) || !ZKProperListPushElementOntoBack(names, name))
            return false;
    }
    return names.consume(ZKProperListCopyAndRelease, result);
}

bool ZKSFileGetType(ZKStringRef path, bool followLinks, ZKSFileType& result)
{
    struct stat status;
    const auto examine = [&](const char* systemPath) {
        return followLinks ? stat(systemPath, &status) : lstat(systemPath, &status);
    };
    if (!callWithPath(path, "Failed to stat %{path}: %{description}", examine))
        return false;
    result = fileTypeOf(status.st_mode);
    return true;
}
