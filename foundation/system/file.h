// Files and directories. Every failure leaves an error pending that carries the path, the system's description and
// its error number.
#pragma once

#include "foundation/base.h"

ZK_EXPORT ZKTypeInfoRef kZKSFileIOErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKSFileEndOfFileErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKSFileInvalidPathErrorTypeInfo;

enum class ZKSFileOpenMode : uint32_t {
    Read = 1u << 0,
    Write = 1u << 1,
    Append = 1u << 2,
    // With Write: fail when the file exists.
    Exclusive = 1u << 3,
};

constexpr ZKSFileOpenMode operator|(ZKSFileOpenMode left, ZKSFileOpenMode right)
{
    return static_cast<ZKSFileOpenMode>(static_cast<uint32_t>(left) | static_cast<uint32_t>(right));
}

enum class ZKSFileType : uint32_t {
    Regular = 1u << 0,
    Directory = 1u << 1,
    Link = 1u << 5,
    Unsupported = 1u << 31,
};

ZK_EXPORT bool ZKSFileGetContents(ZKStringRef path, ZKDataRef& result);
// Replaces the file atomically: it is never left half-written. Through a symbolic link the file that the link names is
// replaced, or made when it is not there yet, and the link stays; links in a loop fail.
ZK_EXPORT bool ZKSFileSetContents(ZKStringRef path, ZKDataRef contents);
// The stream always writes at the end of the file.
ZK_EXPORT bool ZKSFileCreateStream(ZKStringRef path, ZKSFileOpenMode mode, ZKStreamRef& result);
ZK_EXPORT bool ZKSFileDelete(ZKStringRef path);
ZK_EXPORT bool ZKSFileCreateDirectory(ZKStringRef path);
// The directory must be empty.
ZK_EXPORT bool ZKSFileDeleteDirectory(ZKStringRef path);
// The names, without "." and "..", in the system's order.
ZK_EXPORT bool ZKSFileGetDirectoryEntries(ZKStringRef path, ZKProperListRef& result);
ZK_EXPORT bool ZKSFileGetType(ZKStringRef path, bool followLinks, ZKSFileType& result);
