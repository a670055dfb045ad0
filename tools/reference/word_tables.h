// The engine's tables of words, read from the same definition files that the tokenizer is made from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One row of the table of commands, functions, operators or properties.
struct ZKReferenceKeyword {
    uint16_t code;
    std::string_view identifier; // The name of the row's enumerator, such as "ItemDelimiter".
    std::string_view words;      // Separated by spaces, in the engine's native character set.
    std::string_view kind = {};  // Only operators have one.

    // The name a script writes: the identifier's spelling when it is one of the words, else the first word. A row
    // that has no word of its own is named by its identifier, split into lower-case words ("short name").
    std::string name() const;
    // The words other than the name, as UTF-8.
    std::vector<std::string> otherWords() const;
    bool hasWords() const { return words.find_first_not_of(' ') != std::string_view::npos; }
};

struct ZKReferenceConstant {
    std::string_view name;
    std::string_view text;
    std::optional<double> number;
};

struct ZKReferencePropertyScope {
    uint16_t code;
    std::string_view scope; // "Global" or "GlobalOrObject".
};

std::span<const ZKReferenceKeyword> ZKReferenceCommands();
std::span<const ZKReferenceKeyword> ZKReferenceFunctions();
std::span<const ZKReferenceKeyword> ZKReferenceOperators();
std::span<const ZKReferenceKeyword> ZKReferenceProperties();
// The ordinals, the kinds of object and the chunks of text.
std::span<const ZKReferenceKeyword> ZKReferenceChunkTypes();
std::span<const ZKReferenceConstant> ZKReferenceConstants();
std::span<const ZKReferencePropertyScope> ZKReferencePropertyScopes();
// The messages that the engine sends, by their spelling.
std::span<const std::string_view> ZKReferenceMessages();

// "GlobalOrObject" as "global or object".
std::string ZKReferenceSplitIdentifier(std::string_view identifier);
// The rows in the order of their names, ignoring case.
std::vector<const ZKReferenceKeyword*> ZKReferenceSortedByName(std::span<const ZKReferenceKeyword> rows);
