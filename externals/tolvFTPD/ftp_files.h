// The files of one FTP root. Every path a client names is resolved by the kernel beneath the root (openat2 with
// RESOLVE_BENEATH), so that neither ".." nor a symbolic link leads out of it; an operation on a name works on that
// name inside a folder so resolved.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// A descriptor that closes itself.
class FtpDescriptor {
public:
    FtpDescriptor() = default;
    explicit FtpDescriptor(int descriptor) : m_descriptor(descriptor) {}
    FtpDescriptor(FtpDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    FtpDescriptor& operator=(FtpDescriptor&& other) noexcept;
    FtpDescriptor(const FtpDescriptor&) = delete;
    FtpDescriptor& operator=(const FtpDescriptor&) = delete;
    ~FtpDescriptor();

    int get() const { return m_descriptor; }
    int release();
    explicit operator bool() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

// A client's path made absolute against the working folder and rid of "." and ".." by name, never above "/".
std::string FtpVirtualPath(std::string_view workingFolder, std::string_view path);

class FtpFiles {
public:
    // Fails when the root is no folder that can be opened.
    bool open(const std::string& root);

    // Each path is a virtual one, from FtpVirtualPath. Answers an invalid descriptor, with errno set, when the path
    // leads outside the root or cannot be opened.
    FtpDescriptor openFile(const std::string& path, int flags, mode_t mode = 0) const;
    FtpDescriptor openFolder(const std::string& path) const;
    bool status(const std::string& path, struct stat& info) const;
    bool makeFolder(const std::string& path) const;
    bool removeFolder(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool rename(const std::string& from, const std::string& to) const;
    bool changeMode(const std::string& path, mode_t mode) const;

private:
    // The folder that holds the path's last name, resolved beneath the root, and that name; none for the root itself.
    struct Leaf {
        FtpDescriptor folder;
        std::string name;
    };
    std::optional<Leaf> leafOf(const std::string& path) const;
    FtpDescriptor resolve(const std::string& path, int flags, mode_t mode) const;

    FtpDescriptor m_root;
};
