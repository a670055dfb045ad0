// Writes the reference of the language from the entries of a folder and the engine's tables, checks that a written
// one is still what they say, or writes the entries' examples for the tests to run.
//
//     vexel_reference SOURCES FILE                        writes the reference
//     vexel_reference --check [--complete] SOURCES FILE   answers 1 when it differs, or an entry is at fault
//     vexel_reference --examples SOURCES FILE             writes the examples
//
// Words that no entry describes are listed by a check; with --complete they fail it.
#include "coverage.h"
#include "document.h"
#include "examples.h"

#include "foundation/base.h"
#include "foundation/system/system.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// The values are the process's exit codes, so their numbers matter to callers: Differs comes only
// from a check, Failed from bad usage, an engine that does not start or a file that cannot be
// written.
enum class ExitStatus { Success = 0, Differs = 1, Failed = 2 };

enum class Mode { Write, Check, Examples };

// The two paths point into the argument array of main and are not owned here.
struct Options {
    Mode mode = Mode::Write;
    bool complete = false;
    const char* sources = nullptr;
    const char* output = nullptr;
};

int exitWith(ExitStatus status)
{
    return static_cast<int>(status);
}

// Options come first and end at the first argument without a dash, after which exactly two must
// remain. For "--check in out" the count is 4 and index stops at 2, which leaves the two paths.
// When both modes are given, the later one wins.
bool parseOptions(int count, char** arguments, Options& options)
{
    int index = 1;
    for (; index < count && arguments[index][0] == '-'; ++index) {
        const std::string_view option = arguments[index];
        if (option == "--check")
            options.mode = Mode::Check;
        else if (option == "--complete")
            options.complete = true;
        else if (option == "--examples")
            options.mode = Mode::Examples;
        else
            return false;
    }
    // Tested after the loop, so that --complete may stand before or after --check.
    if (count - index != 2 || (options.complete && options.mode != Mode::Check))
        return false;
    options.sources = arguments[index];
    options.output = arguments[index + 1];
    return true;
}

// A file that cannot be opened reads as empty text, so a check reports it as differing from any
// document that has text. Binary mode keeps the comparison byte for byte.
std::string readFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ExitStatus write(const std::string& document, const char* path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << document;
    // Closing flushes what is still buffered, so the stream's state is tested only afterwards; a
    // failure in the last flush would otherwise go unnoticed.
    file.close();
    if (file)
        return ExitStatus::Success;
    std::fprintf(stderr, "could not write %s\n", path);
    return ExitStatus::Failed;
}

void list(const std::vector<std::string>& lines, const char* heading)
{
    if (lines.empty())
        return;
    std::fprintf(stderr, "%s\n", heading);
    for (const std::string& line : lines)
        std::fprintf(stderr, "    %s\n", line.c_str());
}

// No finding ends the check early: faults, missing words and a differing file are all reported in
// one run, and any that counts turns the status to Differs.
ExitStatus check(const Options& options, const std::string& document, const ZKReferenceCoverage& coverage)
{
    ExitStatus status = ExitStatus::Success;
    list(coverage.faults, "entries at fault:");
    if (!coverage.faults.empty())
        status = ExitStatus::Differs;
    list(coverage.missing, options.complete ? "words without an entry:" : "words without an entry yet:");
    if (options.complete && !coverage.missing.empty())
        status = ExitStatus::Differs;
    if (readFile(options.output) != document) {
        std::fprintf(stderr,
                     "%s is not what the entries and the engine's tables say: run `ninja -C build/dev "
                     "reference`\n",
                     options.output);
        status = ExitStatus::Differs;
    }
    return status;
}

ExitStatus run(const Options& options)
{
    // An empty list stands for failure here, because ZKReferenceWords drops everything when the
    // property tables cannot be read. This is tested in every mode, before the entries are read.
    const std::vector<ZKReferenceWord> words = ZKReferenceWords();
    if (words.empty()) {
        std::fprintf(stderr, "the engine could not make the objects whose properties it lists\n");
        return ExitStatus::Failed;
    }
    const ZKReferenceSource source = ZKReferenceReadSource(options.sources);
    if (options.mode == Mode::Examples)
        return write(ZKReferenceExamples(source), options.output);
    const std::string document = ZKReferenceDocument(words, source);
    if (options.mode == Mode::Check)
        return check(options, document, ZKReferenceCoverageOf(words, source));
    // Faults are only listed when writing; the document is still written and the exit status
    // depends on the write alone. A check is what fails on them.
    list(ZKReferenceCoverageOf(words, source).faults, "entries at fault:");
    return write(document, options.output);
}

} // namespace

int main(int argumentCount, char** arguments)
{
    Options options;
    if (!parseOptions(argumentCount, arguments, options)) {
        std::fprintf(stderr, "usage: vexel_reference [--check [--complete] | --examples] SOURCES FILE\n");
        return exitWith(ExitStatus::Failed);
    }
    // The engine must be running before run, which makes objects to look up their properties. The
    // status is kept in a variable so that both finalizers run after it, in the reverse order of
    // the initializers, whatever the result.
    if (!ZKInitialize() || !ZKSInitialize())
        return exitWith(ExitStatus::Failed);
    const ExitStatus status = run(options);
    ZKSFinalize();
    ZKFinalize();
    return exitWith(status);
}
