// The XHTML that Markdown becomes: the escapes of text and of links.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include "externals/support/vx_percent.h"

#include <array>

namespace {

// The bytes that stand in a link as they are; every other one is written as a percent escape, but for "&" and "'",
// which become character references.
constexpr std::array<bool, 256> kHrefSafe = [] {
    std::array<bool, 256> safe{};
    for (int c = '!'; c <= '~'; ++c)
        safe[c] = true;
    for (unsigned char c : std::string_view("\"&'<>[\\]^`{|}~"))
        safe[c] = false;
    return safe;
}();

} // namespace

namespace markdown_html {

void escapeText(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

void escapeHref(std::string& out, std::string_view link)
{
    for (char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (kHrefSafe[byte])
            out += c;
        else if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&#x27;";
        else
            VXAppendPercentEscape(out, byte);
    }
}

void separateBlock(std::string& out)
{
    if (!out.empty())
        out += '\n';
}

} // namespace markdown_html
