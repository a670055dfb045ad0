// Following the symbolic links at the end of a path to the file that they name.
#pragma once

#include <optional>
#include <string>

// The file that a path names once the symbolic links at its end are followed one by one, a relative link from the
// folder that holds it: where the last link points even when no file is there yet, so that writing there keeps the
// links. None, with errno set, for links in a loop or more of them than the system follows.
std::optional<std::string> ZKPosixFollowLinks(const std::string& path);
