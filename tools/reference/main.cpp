// Writes the reference of the language from the engine's tables, or checks that a written one is still what the
// tables say.
//
//     vexel_reference docs/reference.md            writes it
//     vexel_reference --check docs/reference.md    answers 1 when the file differs
#include "document.h"

#include "foundation/base.h"
#include "foundation/system/system.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

enum class ExitStatus { Success = 0, Differs = 1, Failed = 2 };

int exitWith(ExitStatus status)
{
    return static_cast<int>(status);
}

std::string readFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ExitStatus check(const std::string& document, const char* path)
{
    if (readFile(path) == document)
        return ExitStatus::Success;
    std::fprintf(stderr, "%s is not what the engine's tables say: run `ninja -C build/dev reference`\n", path);
    return ExitStatus::Differs;
}

ExitStatus write(const std::string& document, const char* path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << document;
    file.close();
    if (file)
        return ExitStatus::Success;
    std::fprintf(stderr, "could not write %s\n", path);
    return ExitStatus::Failed;
}

ExitStatus run(bool checking, const char* path)
{
    const std::string document = ZKReferenceDocument();
    if (document.empty()) {
        std::fprintf(stderr, "the engine could not make the objects whose properties it lists\n");
        return ExitStatus::Failed;
    }
    return checking ? check(document, path) : write(document, path);
}

} // namespace

int main(int argumentCount, char** arguments)
{
    const bool checking = argumentCount == 3 && std::string_view(arguments[1]) == "--check";
    if (argumentCount != 2 && !checking) {
        std::fprintf(stderr, "usage: vexel_reference [--check] FILE\n");
        return exitWith(ExitStatus::Failed);
    }
    if (!ZKInitialize() || !ZKSInitialize())
        return exitWith(ExitStatus::Failed);
    const ExitStatus status = run(checking, arguments[argumentCount - 1]);
    ZKSFinalize();
    ZKFinalize();
    return exitWith(status);
}
