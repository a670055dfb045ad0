// The few pieces of Markdown that the reference is made of.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A table whose cells are already Markdown; the separator row is made from the header.
class ZKReferenceTable {
public:
    explicit ZKReferenceTable(std::vector<std::string> header) : m_header(std::move(header)) {}

    void add(std::vector<std::string> row) { m_rows.push_back(std::move(row)); }
    std::string render() const;

private:
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_rows;
};

// A word as code: `word`, with a pipe escaped so that it stays in its cell.
std::string ZKMarkdownCode(std::string_view word);
// The words as code, separated by commas; empty for none.
std::string ZKMarkdownCodeList(const std::vector<std::string>& words);
