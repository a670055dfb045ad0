// What the Linux implementation of the system services shares among its files.
#pragma once

#include "foundation/base.h"

#include <string>
#include <vector>

// UTF-8 for a system call. Text with a zero character would name something else, and becomes the empty path, which
// names nothing.
std::string ZKPosixPath(ZKStringRef path);

bool ZKPosixCreateLines(const std::vector<std::string>& lines, ZKStringRef& text);

// Empty when it cannot be found. The empty name means the current user.
std::string ZKPosixHomeFolder(const std::string& user = {});
std::string ZKPosixTemporaryFolder();

// Gives standard input back its blocking mode, which the parent shares. Safe in a signal handler.
void ZKPosixRestoreStandardInput();
