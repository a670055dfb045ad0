// The written part of the reference: one entry for each word, kept in Markdown files of their own.
#include "entries.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr std::string_view kHeading = "## ";
constexpr std::string_view kIndent = "    ";
constexpr std::string_view kExpected = "-->";
constexpr std::string_view kAbout = "about";

bool startsWith(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// What follows "-->" and one space: spaces after that, even at the end, are part of what the example shows.
std::string expectedText(std::string_view text)
{
    if (startsWith(text, " "))
        text.remove_prefix(1);
    return std::string(text);
}

// The example is the last indented block, when nothing but blank lines follows it.
void takeExample(ZKReferenceEntry& entry)
{
    std::vector<std::string>& text = entry.text;
    while (!text.empty() && trimmed(text.back()).empty())
        text.pop_back();
    auto first = text.end();
    while (first != text.begin() && startsWith(*(first - 1), kIndent))
        --first;
    if (first == text.end())
        return;
    entry.example.present = true;
    for (auto line = first; line != text.end(); ++line) {
        const std::string_view code = std::string_view(*line).substr(kIndent.size());
        if (startsWith(code, kExpected))
            entry.example.expected.push_back(expectedText(code.substr(kExpected.size())));
        else
            entry.example.lines.emplace_back(code);
    }
    text.erase(first, text.end());
    while (!text.empty() && trimmed(text.back()).empty())
        text.pop_back();
}

struct Reader {
    ZKReferenceSource& source;
    std::string file;
    ZKReferenceEntry* entry = nullptr;

    void heading(std::string_view line, size_t number)
    {
        std::string rest = trimmed(line.substr(kHeading.size()));
        const bool about = startsWith(rest, std::string(kAbout) + " ");
        if (about)
            rest = trimmed(std::string_view(rest).substr(kAbout.size())) + " ";
        const size_t space = rest.find(' ');
        const auto kind = ZKReferenceKindNamed(std::string_view(rest).substr(0, space));
        const std::string where = file + ":" + std::to_string(number);
        if (!kind || space == std::string::npos) {
            source.problems.push_back(where +
                                      ": a heading is \"## kind name\" or \"## about kind\", and the kind is "
                                      "one of command, function, operator, chunk, constant, property or message");
            entry = nullptr;
            return;
        }
        entry = &source.entries.emplace_back(ZKReferenceEntry{*kind, trimmed(rest.substr(space)), where, {}, {}});
    }

    void line(std::string_view text, size_t number)
    {
        if (startsWith(text, kHeading))
            return heading(text, number);
        if (entry && (!entry->text.empty() || !trimmed(text).empty()))
            entry->text.emplace_back(text);
    }
};

void readFile(ZKReferenceSource& source, const std::filesystem::path& path)
{
    std::ifstream stream(path);
    Reader reader{source, path.string()};
    const size_t first = source.entries.size();
    std::string text;
    for (size_t number = 1; std::getline(stream, text); ++number) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        reader.line(text, number);
    }
    for (size_t index = first; index < source.entries.size(); ++index) {
        if (!source.entries[index].isIntroduction())
            takeExample(source.entries[index]);
    }
}

} // namespace

ZKReferenceSource ZKReferenceReadSource(const std::filesystem::path& folder)
{
    ZKReferenceSource source;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& each : std::filesystem::directory_iterator(folder, error)) {
        if (each.path().extension() == ".md")
            files.push_back(each.path());
    }
    if (error)
        source.problems.push_back(folder.string() + ": " + error.message());
    std::ranges::sort(files);
    for (const std::filesystem::path& path : files)
        readFile(source, path);
    return source;
}
