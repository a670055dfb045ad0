// The few pieces of Markdown that the reference is made of.
#include "markdown_pieces.h"

namespace {

// Each cell brings its own closing pipe, so "a" and "b" give "| a | b |" and a newline.
std::string renderRow(const std::vector<std::string>& cells)
{
    std::string line = "|";
    for (const std::string& cell : cells)
        line += " " + cell + " |";
    return line + "\n";
}

} // namespace

// Rows are written as they were added, without padding or cutting, so each should have as many
// cells as the header, which alone sets the width of the separator row.
std::string ZKReferenceTable::render() const
{
    std::string text = renderRow(m_header);
    text += renderRow(std::vector<std::string>(m_header.size(), "---"));
    for (const std::vector<std::string>& row : m_rows)
        text += renderRow(row);
    return text;
}

std::string ZKMarkdownCode(std::string_view word)
{
    std::string escaped;
    for (char each : word) {
        if (each == '|')
            escaped += '\\';
        escaped += each;
    }
    return "`" + escaped + "`";
}

std::string ZKMarkdownCodeList(const std::vector<std::string>& words)
{
    std::string list;
    for (const std::string& word : words)
        list += (list.empty() ? "" : ", ") + ZKMarkdownCode(word);
    return list;
}
