// Lists and their items, and tables.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <algorithm>

namespace {

using markdown_html::separateBlock;

// One set of flags is handed from item to item of a list, so a flag set by one item is seen by
// those after it.
enum ListFlag : uint32_t {
    kListOrdered = 1u << 0,
    // An item with an empty line inside or between it and the next: it and every item after it hold blocks.
    kListItemBlock = 1u << 1,
    // The list ends with this item.
    kListEnd = 1u << 3,
};

// A column's alignment and the header flag are joined into one value for each cell. Center is both
// side bits together, so a colon at each end of the dashes needs no case of its own.
enum CellFlag : uint32_t {
    kAlignLeft = 1u << 0,
    kAlignRight = 1u << 1,
    kAlignCenter = kAlignLeft | kAlignRight,
    kHeaderCell = 1u << 2,
};

// The line feeds at the end of the content go, so that the closing tag follows the last text
// directly.
void writeItem(std::string& out, std::string_view content)
{
    out += "<li>";
    while (!content.empty() && content.back() == '\n')
        content.remove_suffix(1);
    out += content;
    out += "</li>\n";
}

void writeCell(std::string& out, std::string_view content, uint32_t flags)
{
    const bool header = (flags & kHeaderCell) != 0;
    out += header ? "<th" : "<td";
    // The mask takes the header flag out, so header and body cells share the same cases.
    switch (flags & kAlignCenter) {
    case kAlignCenter:
        out += " align=\"center\">";
        break;
    case kAlignLeft:
        out += " align=\"left\">";
        break;
    case kAlignRight:
        out += " align=\"right\">";
        break;
    default:
        out += ">";
    }
    out += content;
    out += header ? "</th>\n" : "</td>\n";
}

} // namespace

// The items are gathered first and wrapped afterwards. Answers the bytes of all items, and the
// text from there on is left to the caller.
size_t MarkdownRenderer::list(std::string& out, std::string_view text, bool ordered)
{
    WorkText items(*this, WorkKind::Block);
    uint32_t flags = ordered ? kListOrdered : 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t taken = listItem(items.text, text.substr(at), flags);
        at += taken;
        // An item that ends the list has still been written and counted, so the flag is looked at
        // only after `at` has moved.
        if (!taken || (flags & kListEnd))
            break;
    }
    separateBlock(out);
    out += ordered ? "<ol>\n" : "<ul>\n";
    out += items.text;
    out += ordered ? "</ol>\n" : "</ul>\n";
    return at;
}

// First gathers the item's lines with marker and indent taken off, then renders them. Answers
// where the next item or block starts, 0 when the text starts with no marker.
size_t MarkdownRenderer::listItem(std::string& out, std::string_view text, uint32_t& flags)
{
    size_t firstIndent = 0;
    while (firstIndent < 3 && firstIndent < text.size() && text[firstIndent] == ' ')
        ++firstIndent;
    size_t begin = MarkdownUnorderedPrefix(text);
    if (!begin)
        begin = MarkdownOrderedPrefix(text);
    if (!begin)
        return 0;
    size_t end = begin;
    while (end < text.size() && text[end - 1] != '\n')
        ++end;
    WorkText work(*this, WorkKind::Span);
    WorkText rendered(*this, WorkKind::Span);
    work.text.append(text.substr(begin, end - begin));
    begin = end;
    // The offset in `work` where the first nested item begins, with 0 for none.
    size_t sublist = 0;
    bool inEmpty = false;
    bool hasInsideEmpty = false;
    bool inFence = false;
    while (begin < text.size()) {
        ++end;
        while (end < text.size() && text[end - 1] != '\n')
            ++end;
        if (MarkdownEmptyLine(text.substr(begin, end - begin))) {
            // An empty line is only noted, since what it means depends on the next line: it may
            // part two paragraphs, part two items or end the list.
            inEmpty = true;
            begin = end;
            continue;
        }
        size_t indent = 0;
        // At most four spaces go, one level of nesting; deeper indent stays in the line for the
        // parse of the nested blocks.
        while (indent < 4 && begin + indent < end && text[begin + indent] == ' ')
            ++indent;
        const std::string_view line = text.substr(begin + indent, end - begin - indent);
        if (has(kMarkdownFencedCode) && MarkdownCodeFence(line, nullptr))
            inFence = !inFence;
        // Inside a fence nothing starts an item.
        const size_t nextUnordered = inFence ? 0 : MarkdownUnorderedPrefix(line);
        const size_t nextOrdered = inFence ? 0 : MarkdownOrderedPrefix(line);
        // After an empty line, a marker of the other kind starts a new list. `begin` stays at that
        // line, so it is not taken.
        if (inEmpty && (((flags & kListOrdered) && nextUnordered) || (!(flags & kListOrdered) && nextOrdered))) {
            flags |= kListEnd;
            break;
        }
        // A line such as "* * *" starts like an item but is a rule, so it does not count as one.
        if ((nextUnordered && !MarkdownIsRule(line)) || nextOrdered) {
            if (inEmpty)
                hasInsideEmpty = true;
            // The same indent as this item's marker means the next item of this list; another
            // indent means a nested one. The empty line was noted before this, so a gap between
            // two items makes the first hold blocks.
            if (indent == firstIndent)
                break;
            if (!sublist)
                sublist = work.text.size();
        } else if (inEmpty && indent == 0) {
            flags |= kListEnd;
            break;
        } else if (inEmpty) {
            // The skipped empty line is put back, so that parseBlocks sees two paragraphs and not
            // one.
            work.text += '\n';
            hasInsideEmpty = true;
        }
        inEmpty = false;
        // Without an empty line before it, even a line with no indent carries on the item.
        work.text.append(line);
        begin = end;
    }
    if (hasInsideEmpty)
        flags |= kListItemBlock;
    const std::string_view content = work.text;
    if (flags & kListItemBlock) {
        // The parts are parsed apart so that the nested list starts a text of its own, even with
        // no empty line before it.
        if (sublist && sublist < content.size()) {
            parseBlocks(rendered.text, content.substr(0, sublist));
            parseBlocks(rendered.text, content.substr(sublist));
        } else {
            parseBlocks(rendered.text, content);
        }
    } else if (sublist && sublist < content.size()) {
        // Without blocks the item's own text is parsed as spans only, and just the nested list
        // goes through the block parser.
        parseSpans(rendered.text, content.substr(0, sublist));
        parseBlocks(rendered.text, content.substr(sublist));
    } else {
        parseSpans(rendered.text, content);
    }
    writeItem(out, rendered.text);
    return begin;
}

size_t MarkdownRenderer::table(std::string& out, std::string_view text)
{
    WorkText header(*this, WorkKind::Span);
    WorkText body(*this, WorkKind::Block);
    std::vector<uint32_t> columns;
    size_t at = tableHeader(header.text, text, columns);
    if (at == 0)
        return 0;
    while (at < text.size()) {
        const size_t rowBegin = at;
        int pipes = 0;
        while (at < text.size() && text[at] != '\n') {
            if (text[at++] == '|')
                ++pipes;
        }
        // A line without a "|" ends the table, and so does one without a line feed. `at` goes back
        // to its start, so the line is left for the next block.
        if (pipes == 0 || at == text.size()) {
            at = rowBegin;
            break;
        }
        tableRow(body.text, text.substr(rowBegin, at - rowBegin), columns, 0);
        ++at;
    }
    separateBlock(out);
    out += "<table><thead>\n";
    out += header.text;
    out += "</thead><tbody>\n";
    out += body.text;
    out += "</tbody></table>\n";
    return at;
}

// The header row and the line under it, which sets each column's alignment. Answers the bytes of both, 0 when the
// text starts no table.
size_t MarkdownRenderer::tableHeader(std::string& out, std::string_view text, std::vector<uint32_t>& columns)
{
    size_t at = 0;
    int pipes = 0;
    while (at < text.size() && text[at] != '\n') {
        if (text[at++] == '|')
            ++pipes;
    }
    if (at == text.size() || pipes == 0)
        return 0;
    // White space after the last "|" is passed over, or that "|" would be counted as parting two
    // columns.
    size_t headerEnd = at;
    while (headerEnd > 0 && MarkdownIsSpace(text[headerEnd - 1]))
        --headerEnd;
    if (text[0] == '|')
        --pipes;
    if (headerEnd && text[headerEnd - 1] == '|')
        --pipes;
    // The outer pipes part nothing. "| a | b |" has three, less the two outer ones leaves one,
    // which parts 2 columns.
    columns.assign(static_cast<size_t>(std::max(pipes + 1, 0)), 0);
    ++at;
    if (at < text.size() && text[at] == '|')
        ++at;
    size_t underEnd = at;
    while (underEnd < text.size() && text[underEnd] != '\n')
        ++underEnd;
    size_t column = 0;
    for (; column < columns.size() && at < underEnd; ++column) {
        size_t dashes = 0;
        while (at < underEnd && text[at] == ' ')
            ++at;
        if (MarkdownByteAt(text, at) == ':') {
            ++at;
            columns[column] |= kAlignLeft;
            ++dashes;
        }
        while (at < underEnd && text[at] == '-') {
            ++at;
            ++dashes;
        }
        if (at < underEnd && text[at] == ':') {
            ++at;
            columns[column] |= kAlignRight;
            // Colons count as dashes towards the three that a column needs: ":-:" is enough and
            // centers, "--" is not.
            ++dashes;
        }
        while (at < underEnd && text[at] == ' ')
            ++at;
        if (at < underEnd && text[at] != '|')
            break;
        if (dashes < 3)
            break;
        ++at;
    }
    // A break above, or a line with too few columns, leaves `column` short, and then this is no
    // table. Nothing has been written yet at this point.
    if (column < columns.size())
        return 0;
    tableRow(out, text.substr(0, headerEnd), columns, kHeaderCell);
    return underEnd + 1;
}

// Writes exactly one cell for each column: cells beyond the last column are dropped, and missing
// ones are written empty. `header` is either 0 or kHeaderCell.
void MarkdownRenderer::tableRow(std::string& out, std::string_view text, const std::vector<uint32_t>& columns,
                                uint32_t header)
{
    WorkText row(*this, WorkKind::Span);
    size_t at = 0;
    if (at < text.size() && text[at] == '|')
        ++at;
    size_t column = 0;
    for (; column < columns.size() && at < text.size(); ++column) {
        WorkText cell(*this, WorkKind::Span);
        while (at < text.size() && MarkdownIsSpace(text[at]))
            ++at;
        const size_t cellBegin = at;
        // Cells are split at each "|" before spans are parsed, so a span cannot reach from one
        // cell into the next.
        while (at < text.size() && text[at] != '|')
            ++at;
        size_t cellEnd = at;
        while (cellEnd > cellBegin + 1 && MarkdownIsSpace(text[cellEnd - 1]))
            --cellEnd;
        parseSpans(cell.text, text.substr(cellBegin, cellEnd - cellBegin));
        writeCell(row.text, cell.text, columns[column] | header);
        ++at;
    }
    for (; column < columns.size(); ++column)
        writeCell(row.text, "", columns[column] | header);
    out += "<tr>\n";
    out += row.text;
    out += "</tr>\n";
}
