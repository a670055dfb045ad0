// What the Linux implementation of the system services shares among its files.
#pragma once

#include "foundation/base.h"

#include <optional>
#include <string>
#include <vector>

// UTF-8 for a system call. Text with a zero character would name something else, and becomes the empty path, which
// names nothing.
std::string ZKPosixPath(ZKStringRef path);

bool ZKPosixCreateLines(const std::vector<std::string>& lines, ZKStringRef& text);

// Empty when it cannot be found. The empty name means the current user.
std::string ZKPosixHomeFolder(const std::string& user = {});
std::string ZKPosixTemporaryFolder();

// The file that a path names once the symbolic links at its end are followed one by one, a relative link from the
// folder that holds it: where the last link points even when no file is there yet, so that writing there keeps the
// links. None, with errno set, for links in a loop or more of them than the system follows.
std::optional<std::string> ZKPosixFollowLinks(const std::string& path);

// Gives standard input back its blocking mode, which the parent shares. Safe in a signal handler.
void ZKPosixRestoreStandardInput();
