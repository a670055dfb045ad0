// The written part of the reference: one entry for each word, kept in Markdown files of their own.
//
// An entry opens with a line "## kind name", such as "## function abs", and runs to the next such line; a line
// "## about kind", such as "## about property", opens instead the introduction of that kind's section. Its last
// block of lines indented by four spaces is its example, which the tests run; in it, lines that open with "-->"
// (comments to the language) say what the message box holds after the example has run, spaces and all. Text before a
// file's first entry is a note to its writers and is not shown.
#pragma once

#include "words.h"

#include <filesystem>
#include <string>
#include <vector>

struct ZKReferenceExample {
    std::vector<std::string> lines;    // As written, without the indent and the expected lines.
    std::vector<std::string> expected; // What the message box holds afterwards; none to only run it.
    bool present = false;
};

struct ZKReferenceEntry {
    ZKReferenceKind kind;
    std::string name;              // Empty for a section's introduction, which has no example.
    std::string where;             // "file:line" of the entry's heading.
    std::vector<std::string> text; // The lines between the heading and the example.
    ZKReferenceExample example;

    bool isIntroduction() const { return name.empty(); }
};

struct ZKReferenceSource {
    std::vector<ZKReferenceEntry> entries;
    std::vector<std::string> problems; // "file:line: what is wrong", for lines that are no entry's.
};

// Reads every ".md" file of the folder, in the order of their names.
ZKReferenceSource ZKReferenceReadSource(const std::filesystem::path& folder);
