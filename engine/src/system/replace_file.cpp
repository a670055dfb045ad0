#include "system/replace_file.h"

#include "foundation/ref.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "system/services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

std::string followLinks(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), std::free);
    return real ? real.get() : path;
}

} // namespace

ZKReplaceResult ZKServicesReplaceFile(ZKStringRef path, std::string_view bytes, uint16_t newMode)
{
    ZKRef<ZKStringRef> resolved;
    if (!ZKServicesResolvePath(path, resolved.out()))
        return ZKReplaceResult::CannotCreate;
    std::string target = ZKStringToStdUTF8(resolved);
    if (target.find('\0') != std::string::npos)
        return ZKReplaceResult::CannotCreate;
    target = followLinks(target);

    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return writeInPlace(target, bytes);

    std::string folder = target.substr(0, target.rfind('/') + 1);
    std::string temporary = folder + ".saving-XXXXXX";
    int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOSPC || errno == EDQUOT ? ZKReplaceResult::CannotWrite : ZKReplaceResult::CannotCreate;
    ZKScopeGuard discard([&] { unlink(temporary.c_str()); });

    // Not every user may give a file away, and not every file system has permissions.
    if (exists)
        std::ignore = fchown(descriptor, old.st_uid, old.st_gid);
    fchmod(descriptor, exists ? old.st_mode & ACCESSPERMS : newMode);

    bool isOnDisk = writeAll(descriptor, bytes) && fsync(descriptor) == 0;
    if (close(descriptor) != 0 || !isOnDisk)
        return ZKReplaceResult::CannotWrite;
    if (rename(temporary.c_str(), target.c_str()) != 0)
        return ZKReplaceResult::CannotCreate;

    discard.dismiss();
    syncFolder(folder);
    return ZKReplaceResult::Replaced;
}
