// Writes the lists of the handlers that scripts and widgets call, from what defines them, so that the documents cannot
// drift from the code: the handlers of each external that ships, from its describe record and the descriptions of its
// glue, into externals/README.md; the handlers of the widget library, from its table of exported functions, into
// docs/guide.md. Each list stands between two marker lines of its document, which the rest of it is left as it is.
//
//     vexel_interfaces [--check] EXTERNAL_SOURCES BUILT_EXTERNALS README GUIDE
//
// EXTERNAL_SOURCES is the folder that holds a folder for each external that ships, BUILT_EXTERNALS the folder of the
// built libraries. With --check nothing is written, and the answer is 1 when a document differs.
#include "externals/interface/external.h"
#include "externals/interface/xtable.h"
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/system/system.h"
#include "modules/widget/widget_library.h"
#include "script/stdlib/module_table.h"
#include "script/stdlib/startup.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class ExitStatus { Success = 0, Differs = 1, Failed = 2 };

constexpr std::string_view kExternalsBegin = "<!-- The handlers of the externals, made by vexel_interfaces. -->";
constexpr std::string_view kExternalsEnd = "<!-- The end of the handlers of the externals. -->";
constexpr std::string_view kWidgetBegin = "<!-- The handlers of the widget library, made by vexel_interfaces. -->";
constexpr std::string_view kWidgetEnd = "<!-- The end of the handlers of the widget library. -->";

using DescribeFunction = const ZKExternalInfo* (*)();
using DescribeHandlerFunction = const char* (*)(ZKExternalHandlerFunction);
constexpr const char* kDescribeHandlerName = "VXExternalDescribeHandler";
constexpr const char* kXtableName = "getXtable";

// A table cell holds no bar and no line end.
std::string cell(std::string_view text)
{
    std::string escaped;
    for (char character : text) {
        if (character == '|')
            escaped += "\\|";
        else
            escaped += character == '\n' ? ' ' : character;
    }
    return escaped;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

void listNewStyle(void* library, const ZKExternalInfo& info, std::string& out)
{
    auto describe = reinterpret_cast<DescribeHandlerFunction>(dlsym(library, kDescribeHandlerName));
    out += "| Handler | Parameters | Result | The glue's reports |\n|---|---|---|---|\n";
    for (const ZKExternalHandler* handler = info.handlers; handler && handler->type != kZKExternalHandlerTypeNone;
         ++handler) {
        const char* kind = handler->type == kZKExternalHandlerTypeFunction ? "function" : "command";
        const char* text = describe ? describe(handler->handler) : nullptr;
        std::vector<std::string> fields = text ? splitLines(text) : std::vector<std::string>{};
        fields.resize(3);
        if (!text)
            fields = {"read by the handler itself", "set by the handler itself", "its own"};
        out += std::string("| ") + kind + " `" + handler->name + "` | " + cell(fields[0].empty() ? "none" : fields[0]) +
               " | " + cell(fields[1]) + " | " + cell(fields[2]) + " |\n";
    }
}

void listOldStyle(void* library, std::string& out)
{
    using GetFunction =
        void (*)(const ZKXtableCallback*, ZKXtableFree, const char**, const ZKXtableEntry**, ZKXtableFree*);
    auto get = reinterpret_cast<GetFunction>(dlsym(library, kXtableName));
    const char* name = nullptr;
    const ZKXtableEntry* table = nullptr;
    ZKXtableFree release = nullptr;
    get(nullptr, nullptr, &name, &table, &release);
    out += "An old-style external: each handler takes its arguments as text and answers text, which `the result`";
    out += " holds and a function also returns. An error that the handler reports throws 634, \"External handler:";
    out += " exception\", with the handler's text as its hint.\n\n| Handler | Text |\n|---|---|\n";
    for (const ZKXtableEntry* entry = table; entry && entry->name && *entry->name; ++entry) {
        const bool isFunction = entry->type && (entry->type[0] == 'F' || entry->type[0] == 'f');
        const bool isUTF8 = entry->type && (entry->type[0] == 'c' || entry->type[0] == 'f');
        out += std::string("| ") + (isFunction ? "function" : "command") + " `" + entry->name + "` | " +
               (isUTF8 ? "UTF-8" : "native") + " |\n";
    }
}

// False when a library that should be an external is none.
bool listExternal(const std::filesystem::path& path, std::string& out)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "vexel_interfaces: %s\n", dlerror());
        return false;
    }
    out += "### " + path.stem().string() + "\n\n";
    if (auto describe = reinterpret_cast<DescribeFunction>(dlsym(library, "ZKExternalDescribe"))) {
        listNewStyle(library, *describe(), out);
    } else if (dlsym(library, kXtableName)) {
        listOldStyle(library, out);
    } else {
        std::fprintf(stderr, "vexel_interfaces: %s is no external\n", path.c_str());
        return false;
    }
    out += "\n";
    return true;
}

// The externals that ship are those with a folder of their own among the sources.
bool listExternals(const std::filesystem::path& sources, const std::filesystem::path& built, std::string& out)
{
    std::vector<std::filesystem::path> libraries;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        const std::filesystem::path library = built / (entry.path().filename().string() + ".so");
        if (entry.is_directory() && std::filesystem::exists(library))
            libraries.push_back(library);
    }
    std::sort(libraries.begin(), libraries.end());
    out += "Made from each external's describe record and from the descriptions of the glue that calls its handlers, ";
    out += "by `vexel_interfaces` (`ninja -C build/dev interfaces`). The parameters are in their order, each with its ";
    out += "type and, when it may be left out, its default. Besides the glue's reports a handler fails with the texts ";
    out += "that it raises itself, and an external that answers later does so with the messages that its entry above ";
    out += "names.\n\n";
    bool succeeded = !libraries.empty();
    for (const std::filesystem::path& library : libraries)
        succeeded = listExternal(library, out) && succeeded;
    return succeeded;
}

std::vector<std::string> gWidgetRows;

void noteWidgetHandler(std::string_view, std::string_view handler, std::string_view parameters, std::string_view result,
                       bool provided)
{
    std::string row = "| `" + std::string(handler) + "` | " + cell(parameters.empty() ? "none" : parameters) + " | " +
                      cell(result) + " |";
    if (!provided)
        row += " declared, not provided: a call fails as it binds |";
    else
        row += " |";
    gWidgetRows.push_back(row + "\n");
}

bool listWidgetLibrary(std::string& out)
{
    ZKStdSetHandlerListener(noteWidgetHandler);
    ZKDataRef image = nullptr;
    const bool built = kZKWidgetModuleEntry.build(image);
    ZKValueRelease(image);
    ZKStdSetHandlerListener(nullptr);
    if (!built)
        return false;
    out += "Made from the widget library's table of exported functions by `vexel_interfaces` ";
    out += "(`ninja -C build/dev interfaces`). A widget imports each by its name from `com.vexel.widget`.\n\n";
    out += "| Handler | Parameters | Result | Note |\n|---|---|---|---|\n";
    for (const std::string& row : gWidgetRows)
        out += row;
    return true;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The document with the text between the markers replaced, or empty when it lacks them.
std::string replaced(const std::string& document, std::string_view begin, std::string_view end, const std::string& list)
{
    const size_t from = document.find(begin);
    const size_t to = document.find(end);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return {};
    const size_t afterBegin = from + begin.size();
    return document.substr(0, afterBegin) + "\n\n" + list + document.substr(to);
}

ExitStatus update(const std::filesystem::path& path, std::string_view begin, std::string_view end,
                  const std::string& list, bool check)
{
    const std::string document = readFile(path);
    const std::string wanted = replaced(document, begin, end, list);
    if (wanted.empty()) {
        std::fprintf(stderr, "vexel_interfaces: %s lacks the lines %.*s and %.*s\n", path.c_str(),
                     static_cast<int>(begin.size()), begin.data(), static_cast<int>(end.size()), end.data());
        return ExitStatus::Failed;
    }
    if (wanted == document)
        return ExitStatus::Success;
    if (check) {
        std::fprintf(stderr, "%s is not what the code says: run `ninja -C build/dev interfaces`\n", path.c_str());
        return ExitStatus::Differs;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << wanted;
    return file ? ExitStatus::Success : ExitStatus::Failed;
}

} // namespace

int main(int count, char** arguments)
{
    const bool check = count > 1 && std::string_view(arguments[1]) == "--check";
    const int first = check ? 2 : 1;
    if (count - first != 4) {
        std::fprintf(stderr, "usage: vexel_interfaces [--check] EXTERNAL_SOURCES BUILT_EXTERNALS README GUIDE\n");
        return static_cast<int>(ExitStatus::Failed);
    }
    if (!ZKInitialize() || !ZKSInitialize())
        return static_cast<int>(ExitStatus::Failed);
    std::string externals, widgets;
    if (!listExternals(arguments[first], arguments[first + 1], externals) || !listWidgetLibrary(widgets))
        return static_cast<int>(ExitStatus::Failed);
    const ExitStatus readme = update(arguments[first + 2], kExternalsBegin, kExternalsEnd, externals, check);
    const ExitStatus guide = update(arguments[first + 3], kWidgetBegin, kWidgetEnd, widgets, check);
    return static_cast<int>(std::max(readme, guide));
}
