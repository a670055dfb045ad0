// Opening, moving and deleting files, and loading code from them.

#include "system/system_services.h"

#include "support/c_strings.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/descriptor.h"
#include "system/linux/posix.h"
#include "system/linux/stdio_handle.h"
#include "system/memory_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ZKMappedFileHandle final : public ZKMemoryHandle {
public:
    using ZKMemoryHandle::ZKMemoryHandle;
    ~ZKMappedFileHandle() override { munmap(getFilePointer(), getFileSize()); }

    // Null for what cannot be mapped. The mapping outlives the descriptor.
    static ZKIOHandlePtr map(ZKIOHandle& file)
    {
        uint64_t size = file.getFileSize();
        if (size == 0 || size >= UINT32_MAX)
            return nullptr;
        void* block = mmap(nullptr, size, PROT_READ, MAP_SHARED, file.getDescriptor(), 0);
        if (block == MAP_FAILED)
            return nullptr;
        return std::make_unique<ZKMappedFileHandle>(std::string_view(static_cast<const char*>(block), size));
    }
};

std::optional<struct stat> statusOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? std::optional(status) : std::nullopt;
}

bool isFolder(const std::string& path)
{
    std::optional<struct stat> status = statusOf(path);
    return status && S_ISDIR(status->st_mode);
}

// A temporary file's name ends in eight letters and digits. The C library chooses only the last six, so the first two
// are chosen here; the script's own random numbers are left alone. The folder is made when it is missing, as the one
// that TMPDIR names may be.
std::string temporaryNameTemplate()
{
    const std::string folder = ZKPosixTemporaryFolder();
    std::error_code missing;
    std::filesystem::create_directories(folder, missing);
    constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
    const char chosen[] = {kNameCharacters[pick(source)], kNameCharacters[pick(source)], '\0'};
    return ZKFormatCStringAlloc("%s/tmp.%d.%sXXXXXX", folder.c_str(), getpid(), chosen);
}

bool failWith(std::string_view reason)
{
    ZKResultSetText(reason);
    return false;
}

} // namespace

bool ZKSystemServices::createFolder(ZKStringRef path)
{
    return mkdir(ZKPosixPath(path).c_str(), ACCESSPERMS) == 0;
}

bool ZKSystemServices::deleteFolder(ZKStringRef path)
{
    // A link to a folder looks like a folder to scripts.
    std::string name = ZKPosixPath(path);
    return rmdir(name.c_str()) == 0 || (errno == ENOTDIR && isFolder(name) && unlink(name.c_str()) == 0);
}

bool ZKSystemServices::deleteFile(ZKStringRef path)
{
    return unlink(ZKPosixPath(path).c_str()) == 0;
}

bool ZKSystemServices::renameFileOrFolder(ZKStringRef from, ZKStringRef to)
{
    return std::rename(ZKPosixPath(from).c_str(), ZKPosixPath(to).c_str()) == 0;
}

bool ZKSystemServices::createAlias(ZKStringRef target, ZKStringRef alias)
{
    std::string name = ZKPosixPath(target);
    return statusOf(name) && symlink(name.c_str(), ZKPosixPath(alias).c_str()) == 0;
}

bool ZKSystemServices::resolveAlias(ZKStringRef alias, ZKStringRef& target)
{
    struct stat status;
    if (lstat(ZKPosixPath(alias).c_str(), &status) != 0)
        return failWith("file not found");
    return (S_ISLNK(status.st_mode) && resolvePath(alias, target)) || failWith("can't get alias");
}

bool ZKSystemServices::fileExists(ZKStringRef path)
{
    std::optional<struct stat> status = statusOf(ZKPosixPath(path));
    return status && !S_ISDIR(status->st_mode);
}

bool ZKSystemServices::folderExists(ZKStringRef path)
{
    return isFolder(ZKPosixPath(path));
}

bool ZKSystemServices::isFileWriteProtected(ZKStringRef path)
{
    return faccessat(AT_FDCWD, ZKPosixPath(path).c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
}

uint16_t ZKSystemServices::setUmask(uint16_t mask)
{
    return umask(mask);
}

bool ZKSystemServices::getTemporaryFileName(ZKStringRef& path)
{
    std::string name = temporaryNameTemplate();
    ZKDescriptor file(mkostemp(name.data(), O_CLOEXEC));
    return file && unlink(name.c_str()) == 0 && ZKStringCreateWithUTF8(name, path);
}

ZKIOHandlePtr ZKSystemServices::createTemporaryFile(ZKStringRef& path)
{
    std::string name = temporaryNameTemplate();
    ZKDescriptor file(mkostemp(name.data(), O_CLOEXEC));
    if (!file)
        return nullptr;
    FILE* stream = fdopen(file.get(), "w+b");
    if (!stream) {
        unlink(name.c_str());
        return nullptr;
    }
    (void)file.release();
    ZKIOHandlePtr handle = ZKStdioHandle::adopt(stream);
    if (!ZKStringCreateWithUTF8(name, path)) {
        unlink(name.c_str());
        return nullptr;
    }
    return handle;
}

ZKIOHandlePtr ZKSystemServices::openFile(ZKStringRef path, ZKFileMode mode, ZKFileMapping mapping)
{
    std::string name = ZKPosixPath(path);
    if (isFolder(name)) {
        errno = EISDIR;
        return nullptr;
    }
    ZKIOHandlePtr file = ZKStdioHandle::adopt(std::fopen(name.c_str(), ZKStdioHandle::modeString(mode)));
    if (!file && mode == ZKFileMode::Update && errno == ENOENT)
        return openFile(path, ZKFileMode::Create, ZKFileMapping::Never);

    ZKIOHandlePtr mapped = file && mapping == ZKFileMapping::Allowed && mode == ZKFileMode::Read
                               ? ZKMappedFileHandle::map(*file)
                               : nullptr;
    return mapped ? std::move(mapped) : std::move(file);
}

ZKIOHandlePtr ZKSystemServices::openOrCreateFile(ZKStringRef path, ZKFileMode mode)
{
    return openFile(path, mode, ZKFileMapping::Never);
}

ZKIOHandlePtr ZKSystemServices::openStandardStream(int descriptor, ZKFileMode mode)
{
    ZKDescriptor owner(descriptor);
    FILE* stream = fdopen(descriptor, ZKStdioHandle::modeString(mode));
    if (!stream)
        return nullptr;
    (void)owner.release();
    if (mode == ZKFileMode::Write)
        std::setvbuf(stream, nullptr, _IONBF, 0);
    return ZKStdioHandle::adopt(stream);
}
