#include "document.h"

#include "markdown.h"
#include "property_tables.h"
#include "word_tables.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr const char* kIntroduction =
    "# Reference\n\n"
    "This file is written by `tools/reference` from the engine's own tables of words and properties: edit those, "
    "then run `ninja -C build/dev reference`. A test fails while the two differ.\n\n"
    "- [Commands](#commands)\n- [Functions](#functions)\n- [Operators](#operators)\n- [Constants](#constants)\n"
    "- [Properties of objects](#properties-of-objects)\n- [Global properties](#global-properties)\n";

std::string countLine(size_t count, const char* what)
{
    return std::to_string(count) + " " + what + ".\n\n";
}

std::string wordSection(const char* title, const char* column, const char* what,
                        std::span<const ZKReferenceKeyword> rows)
{
    ZKReferenceTable table({column, "Other words"});
    size_t count = 0;
    for (const ZKReferenceKeyword* row : ZKReferenceSortedByName(rows)) {
        if (!row->hasWords())
            continue; // Made by the parser from other statements; nothing names it.
        table.add({ZKMarkdownCode(row->name()), ZKMarkdownCodeList(row->otherWords())});
        ++count;
    }
    return std::string("\n## ") + title + "\n\n" + countLine(count, what) + table.render();
}

std::string operatorSection()
{
    ZKReferenceTable table({"Operator", "Kind", "Other words"});
    for (const ZKReferenceKeyword& row : ZKReferenceOperators())
        table.add(
            {ZKMarkdownCode(row.name()), ZKReferenceSplitIdentifier(row.kind), ZKMarkdownCodeList(row.otherWords())});
    return "\n## Operators\n\nIn the order of the engine's table.\n\n" + table.render();
}

// Text with characters that don't print is shown as the expression that makes it.
std::string constantText(std::string_view text)
{
    const bool printable = std::ranges::all_of(text, [](unsigned char each) { return each >= ' ' && each < 0x7F; });
    if (printable)
        return ZKMarkdownCode("\"" + std::string(text) + "\"");
    std::string expression;
    for (unsigned char each : text)
        expression += (expression.empty() ? "" : " & ") + std::string("numToChar(") + std::to_string(each) + ")";
    return ZKMarkdownCode(expression);
}

std::string constantSection()
{
    ZKReferenceTable table({"Constant", "Value"});
    for (const ZKReferenceConstant& row : ZKReferenceConstants()) {
        std::string value = constantText(row.text);
        if (row.number) {
            char number[32];
            std::snprintf(number, sizeof number, "%.15g", *row.number);
            value = number;
        }
        table.add({ZKMarkdownCode(row.name), value});
    }
    return "\n## Constants\n\n" + countLine(std::size(ZKReferenceConstants()), "constants") + table.render();
}

std::string accessCell(const ZKReferenceAccess& access)
{
    return std::string(access.readable ? "r" : "") + (access.writable ? "w" : "");
}

// The forms that any of the classes gives the property.
std::string formsCell(const std::vector<const ZKReferenceAccess*>& accesses)
{
    auto any = [&](bool ZKReferenceAccess::*flag) {
        return std::ranges::any_of(accesses, [&](const ZKReferenceAccess* access) { return access->*flag; });
    };
    std::vector<std::string> forms;
    if (any(&ZKReferenceAccess::effective))
        forms.push_back("effective");
    if (any(&ZKReferenceAccess::keyed))
        forms.push_back("[key]");
    if (any(&ZKReferenceAccess::ofCharacters))
        forms.push_back("of characters");
    if (any(&ZKReferenceAccess::ofParagraphs))
        forms.push_back("of lines");
    std::string cell;
    for (const std::string& form : forms)
        cell += (cell.empty() ? "" : ", ") + form;
    return cell;
}

std::vector<std::string> classHeader(const std::vector<ZKReferenceClass>& classes)
{
    std::vector<std::string> header{"Property", "Other words"};
    for (const ZKReferenceClass& each : classes)
        header.push_back(each.name);
    header.push_back("Forms");
    return header;
}

std::string objectPropertySection(const std::vector<ZKReferenceClass>& classes)
{
    ZKReferenceTable table(classHeader(classes));
    size_t count = 0;
    for (const ZKReferenceKeyword* row : ZKReferenceSortedByName(ZKReferenceProperties())) {
        std::vector<std::string> cells{ZKMarkdownCode(row->name()), ZKMarkdownCodeList(row->otherWords())};
        std::vector<const ZKReferenceAccess*> accesses;
        for (const ZKReferenceClass& each : classes) {
            accesses.push_back(&each.byCode[row->code]);
            cells.push_back(accessCell(each.byCode[row->code]));
        }
        if (std::ranges::none_of(accesses, &ZKReferenceAccess::present))
            continue;
        cells.push_back(formsCell(accesses));
        table.add(std::move(cells));
        ++count;
    }
    return "\n## Properties of objects\n\n" + countLine(count, "properties") +
           "r: it can be read; w: it can be set. Backgrounds are groups. Forms: `the effective property of`, "
           "`the property[key] of`, and `the property of char 2 to 5 of field 1` or `of line 3 of field 1`.\n\n" +
           table.render();
}

std::map<uint16_t, std::string_view> scopesByCode()
{
    std::map<uint16_t, std::string_view> scopes;
    for (const ZKReferencePropertyScope& each : ZKReferencePropertyScopes())
        scopes[each.code] = each.scope;
    return scopes;
}

std::string globalPropertySection(const ZKReferenceClass& global)
{
    const std::map<uint16_t, std::string_view> scopes = scopesByCode();
    ZKReferenceTable table({"Property", "Other words", "Access", "Scope", "Forms"});
    size_t count = 0;
    for (const ZKReferenceKeyword* row : ZKReferenceSortedByName(ZKReferenceProperties())) {
        const ZKReferenceAccess& access = global.byCode[row->code];
        if (!access.present())
            continue;
        const auto scope = scopes.find(row->code);
        table.add({ZKMarkdownCode(row->name()), ZKMarkdownCodeList(row->otherWords()), accessCell(access),
                   scope == scopes.end() ? "" : ZKReferenceSplitIdentifier(scope->second), formsCell({&access})});
        ++count;
    }
    return "\n## Global properties\n\n" + countLine(count, "properties") +
           "Written `the property`, with no object. The scope is how the parser takes `the property` when an "
           "object could follow.\n\n" +
           table.render();
}

uint16_t codeCount()
{
    uint16_t count = 0;
    for (const ZKReferenceKeyword& row : ZKReferenceProperties())
        count = std::max<uint16_t>(count, row.code + 1);
    return count;
}

} // namespace

std::string ZKReferenceDocument()
{
    const std::vector<ZKReferenceClass> classes = ZKReferenceObjectClasses(codeCount());
    if (classes.empty())
        return {};
    return kIntroduction + wordSection("Commands", "Command", "commands", ZKReferenceCommands()) +
           wordSection("Functions", "Function", "functions", ZKReferenceFunctions()) + operatorSection() +
           constantSection() + objectPropertySection(classes) +
           globalPropertySection(ZKReferenceGlobalProperties(codeCount()));
}
