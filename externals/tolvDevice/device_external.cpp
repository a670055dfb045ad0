// The device external: the machine's name as people see it. That is the pretty host name the system keeps in
// /etc/machine-info, or, where none is set, the host name.
#include "externals/support/vx_glue.h"
#include "externals/support/vx_gobject.h"

#include <glib.h>
#include <sys/utsname.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kMachineInfo = "/etc/machine-info";
constexpr std::string_view kPrettyHostnameKey = "PRETTY_HOSTNAME=";

// The file is a list of shell assignments, whose values may be quoted.
std::optional<std::string> prettyHostname()
{
    std::ifstream stream(kMachineInfo);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.starts_with(kPrettyHostnameKey))
            continue;
        const std::string quoted = line.substr(kPrettyHostnameKey.size());
        const VXGText value(g_shell_unquote(quoted.c_str(), nullptr));
        if (value && *value.get())
            return std::string(value.get());
    }
    return std::nullopt;
}

std::string hostname()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return names.nodename;
}

VXString tolvDeviceName()
{
    return vx_values::stringOf(prettyHostname().value_or(hostname()));
}

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvDeviceName, kVXNoParameters, VXThread::System>("tolvDeviceName"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvDevice", kZKExternalHandlers, nullptr, nullptr)
