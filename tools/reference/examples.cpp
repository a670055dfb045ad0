// The entries' examples, as one file that tests/docs/reference_examples.kiv runs.
#include "examples.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The words that open a handler; a statement never starts with one of them.
constexpr std::array<std::string_view, 8> kHandlerWords = {"on",      "function", "command", "private",
                                                           "getprop", "setprop",  "before",  "after"};

// The first word runs to the first space, or to the line's end when there is none. The match is
// exact, so an indented line, whose first word is empty, opens nothing.
bool opensHandler(std::string_view line)
{
    const std::string_view first = line.substr(0, line.find(' '));
    return std::ranges::find(kHandlerWords, first) != kHandlerWords.end();
}

std::vector<std::string> scriptOf(const ZKReferenceExample& example)
{
    // The first handler line splits the example: what precedes it becomes the body of runExample,
    // the rest follows that handler's end. One statement and a three-line function come out as six
    // lines.
    const auto handlers = std::ranges::find_if(example.lines, opensHandler);
    std::vector<std::string> script{"on runExample"};
    script.insert(script.end(), example.lines.begin(), handlers);
    script.push_back("end runExample");
    script.insert(script.end(), handlers, example.lines.end());
    return script;
}

void appendLines(std::string& text, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        text += line + "\n";
}

} // namespace

std::string ZKReferenceExamples(const ZKReferenceSource& source)
{
    std::string text;
    for (const ZKReferenceEntry& entry : source.entries) {
        if (!entry.example.present)
            continue;
        const std::vector<std::string> script = scriptOf(entry.example);
        // The counts are what separates script from expected lines, so they must match what is
        // appended below; the script's count includes the two lines that scriptOf adds.
        text += entry.where + "\t" + std::string(ZKReferenceKindName(entry.kind)) + " " + entry.name + "\t" +
                std::to_string(script.size()) + "\t" + std::to_string(entry.example.expected.size()) + "\n";
        appendLines(text, script);
        appendLines(text, entry.example.expected);
    }
    return text;
}
