// Another script language of the platform, such as the JavaScript that proxy auto-configuration scripts are written
// in. The display connection makes one when the platform has that language; deleting it releases it. A run or a call
// that goes on for too long is stopped, and fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

class ZKScriptEnvironment {
public:
    // Takes the arguments of a call from the script; none answers the script's null.
    using Callback = std::optional<std::string> (*)(const std::vector<std::string>& arguments);

    virtual ~ZKScriptEnvironment() = default;

    virtual bool define(const char* name, Callback callback) = 0;
    // None when the script fails.
    virtual std::optional<std::string> run(const std::string& script) = 0;
    // None when there is no such function, or it answers no text.
    virtual std::optional<std::string> call(const char* function, const std::vector<std::string>& arguments) = 0;
};

// A JavaScript environment, or null when the interpreter cannot be loaded. The caller owns it.
ZKScriptEnvironment* ZKScriptEnvironmentCreateJavaScript();
