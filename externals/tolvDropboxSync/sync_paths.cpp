// Service paths below the mirror's root.
#include "externals/tolvDropboxSync/sync_paths.h"
#include "externals/support/vx_gobject.h"

#include <glib.h>

#include <memory>

// Brings a script's text to one spelling of a service path and derives from that spelling the
// lookup key, the last name and the parent folder. The three helpers only change case or cut at
// the last slash, so they count on a path without a trailing slash.
std::optional<std::string> SyncServicePath(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    std::string path;
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos)
            slash = text.size();
        const std::string element = text.substr(start, slash - start);
        start = slash + 1;
        if (element.empty() || element == ".")
            continue;
        if (element == "..")
            return std::nullopt;
        path += "/" + element;
    }
    return path.empty() ? "/" : path;
}

std::string SyncPathKey(const std::string& servicePath)
{
    const VXGText lower(g_utf8_strdown(servicePath.c_str(), -1));
    return lower ? lower.get() : servicePath;
}

std::string SyncPathName(const std::string& servicePath)
{
    return servicePath.substr(servicePath.find_last_of('/') + 1);
}

std::string SyncPathParent(const std::string& servicePath)
{
    const size_t slash = servicePath.find_last_of('/');
    // "/a.txt" has its slash at 0, where a plain cut would give an empty text, so the root is
    // named instead.
    return slash == 0 || slash == std::string::npos ? "/" : servicePath.substr(0, slash);
}
