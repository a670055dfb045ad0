// The descriptions of the handlers that the glue calls, which each entry registers as its library is loaded and the
// tool that writes the documents asks for through the external's export.
#include "externals/support/vx_glue.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Describer = std::string (*)();

// Made on first use, since the entries register while the library's statics are made, in no fixed order.
std::vector<std::pair<ZKExternalHandlerFunction, Describer>>& descriptions()
{
    static std::vector<std::pair<ZKExternalHandlerFunction, Describer>> registered;
    return registered;
}

} // namespace

bool VXGlueRegisterDescription(ZKExternalHandlerFunction entry, Describer describe)
{
    descriptions().emplace_back(entry, describe);
    return true;
}

const char* VXGlueDescribeHandler(ZKExternalHandlerFunction entry)
{
    static std::string text;
    for (const auto& [registered, describe] : descriptions()) {
        if (registered == entry) {
            text = describe();
            return text.c_str();
        }
    }
    return nullptr;
}

std::string vx_glue::formatReport(const char* format, const char* parameter)
{
    const int length = std::snprintf(nullptr, 0, format, parameter);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, parameter);
    text.pop_back();
    return text;
}
