// Following the symbolic links at the end of a path one at a time, as the kernel does.
#include "foundation/system/follow_links.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

std::optional<std::string> ZKPosixFollowLinks(const std::string& path)
{
    // As many links as the kernel follows in one path before it gives up with ELOOP.
    constexpr int kMostLinks = 40;
    fs::path target = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            std::unique_ptr<char, decltype(&std::free)> real(realpath(target.c_str(), nullptr), std::free);
            return real ? std::string(real.get()) : target.string();
        }
        const fs::path named = fs::read_symlink(target, error);
        if (error) {
            errno = error.value();
            return std::nullopt;
        }
        target = target.parent_path() / named;
    }
    errno = ELOOP;
    return std::nullopt;
}
