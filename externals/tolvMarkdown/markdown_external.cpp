// The Markdown external: the function tolvMarkdownToXHTML, which turns Markdown text into XHTML with the extensions
// that its optional arguments switch on.
#include "externals/tolvMarkdown/markdown.h"
#include "externals/xtable/xtable_glue.h"

#include <cstdlib>
#include <cstring>

namespace {

// The extension that each optional argument switches on, from the second argument.
constexpr MarkdownExtension kSwitches[] = {
    kMarkdownNoIntraEmphasis, kMarkdownTables,       kMarkdownFencedCode,  kMarkdownAutolink,
    kMarkdownStrikethrough,   kMarkdownSpaceHeaders, kMarkdownSuperscript, kMarkdownLaxSpacing,
};

char* copyOf(const std::string& text)
{
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    if (copy)
        memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A switch is on only when its argument is exactly "true".
uint32_t extensionsOf(char** arguments, int count)
{
    uint32_t extensions = 0;
    for (int i = 1; i < count && i <= static_cast<int>(std::size(kSwitches)); ++i) {
        if (strcmp(arguments[i], "true") == 0)
            extensions |= kSwitches[i - 1];
    }
    return extensions;
}

void toXHTML(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    if (count < 1) {
        *error = 1;
        *result = strdup("Incorrect number of arguments");
        return;
    }
    *error = 0;
    *result = copyOf(MarkdownToXHTML(arguments[0], extensionsOf(arguments, count)));
}

// Lower case: the text comes and goes as UTF-8, so that no character is lost on the way.
constexpr ZKXtableEntry kTable[] = {
    {"tolvMarkdownToXHTML", "f", nullptr, toXHTML, nullptr},
    {"", "", nullptr, nullptr, nullptr},
};

} // namespace

VX_XTABLE("tolvMarkdown", kTable)
