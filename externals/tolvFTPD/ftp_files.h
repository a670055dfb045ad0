// The files of one FTP root. Every path a client names is resolved by the kernel beneath the root (openat2 with
// RESOLVE_BENEATH), so that neither ".." nor a symbolic link leads out of it; an operation on a name works on that
// name inside a folder so resolved.
#pragma once

#include "externals/support/vx_owned.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// A client's path made absolute against the working folder and rid of "." and ".." by name, never above "/".
std::string FtpVirtualPath(std::string_view workingFolder, std::string_view path);

class FtpFiles {
public:
    // Fails when the root is no folder that can be opened.
    bool open(const std::string& root);

    // Each path is a virtual one, from FtpVirtualPath. Answers an invalid descriptor, with errno set, when the path
    // leads outside the root or cannot be opened.
    VXDescriptor openFile(const std::string& path, int flags, mode_t mode = 0) const;
    VXDescriptor openFolder(const std::string& path) const;
    bool status(const std::string& path, struct stat& info) const;
    bool makeFolder(const std::string& path) const;
    bool removeFolder(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool rename(const std::string& from, const std::string& to) const;
    bool changeMode(const std::string& path, mode_t mode) const;

private:
    // The folder that holds the path's last name, resolved beneath the root, and that name; none for the root itself.
    struct Leaf {
        VXDescriptor folder;
        std::string name;
    };
    std::optional<Leaf> leafOf(const std::string& path) const;
    VXDescriptor resolve(const std::string& path, int flags, mode_t mode) const;

    VXDescriptor m_root;
};
