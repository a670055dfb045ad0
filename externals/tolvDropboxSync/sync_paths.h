// Paths of the synchronised files: a script's text taken below the root of the mirror folder, never above it.
#pragma once

#include <optional>
#include <string>

// The service path ("/Docs/a.txt") of a script's text relative to the root, or none when it would leave the root:
// empty elements and "." go, and ".." is refused, as is a NUL.
std::optional<std::string> SyncServicePath(const std::string& text);
// The path in lower case, by which the service tells paths apart.
std::string SyncPathKey(const std::string& servicePath);
// The service path's last element.
std::string SyncPathName(const std::string& servicePath);
// The service path of the folder that holds it; "/" for the root's items.
std::string SyncPathParent(const std::string& servicePath);
