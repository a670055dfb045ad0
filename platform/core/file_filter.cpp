// The rules of the file panels that need no toolkit.
#include "platform/core/file_filter.h"

#include <filesystem>

namespace {

// Takes the text up to the first separator off the front of `rest`.
std::string_view takeUntil(std::string_view& rest, char separator)
{
    const std::string_view taken = rest.substr(0, rest.find(separator));
    // The extra 1 drops the separator, and the minimum covers the last piece, which has none.
    // "txt,md" gives "txt" and leaves "md"; the next call gives "md" and leaves nothing.
    rest.remove_prefix(std::min(taken.size() + 1, rest.size()));
    return taken;
}

} // namespace

ZKToolkitFileFilter ZKPlatformParseFileFilter(std::string_view type)
{
    ZKToolkitFileFilter filter;
    filter.label = takeUntil(type, '|');
    std::string_view extensions = takeUntil(type, '|');
    for (std::string_view codes = takeUntil(type, '|'); !codes.empty();) {
        // A "*" among the codes ends the reading before any extension is added, so the filter has
        // only its label.
        if (takeUntil(codes, ',') == "*")
            return filter;
    }
    while (!extensions.empty()) {
        const std::string_view extension = takeUntil(extensions, ',');
        // Builds a new filter to drop extensions already collected: "Any|txt,*" ends with none.
        if (extension == "*")
            return {filter.label};
        if (!extension.empty())
            filter.extensions.emplace_back(extension);
    }
    return filter;
}

void ZKPlatformResolveInitialPath(const std::string& text, ZKToolkitFilePanelRequest& request)
{
    std::error_code error;
    const std::filesystem::path path(text);
    // With the error code, a path that does not exist answers false instead of throwing.
    const bool isFolder = std::filesystem::is_directory(path, error);
    if (request.kind == ZKPlatformFileDialogKind::Save && !isFolder)
        request.initialName = path.filename();
    // A bare name tells nothing of the folder, which stays unset.
    if (text.find('/') == std::string::npos)
        return;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    request.initialFolder = isFolder ? absolute : absolute.parent_path();
}
