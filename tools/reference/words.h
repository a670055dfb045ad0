// Every word that the reference describes, with what the engine's own tables say of it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ZKReferenceKind { Command, Function, Operator, Chunk, Constant, Property, Message };

struct ZKReferenceWord {
    ZKReferenceKind kind;
    std::string name;
    // Markdown lines made from the tables: the other words for it, its value, the objects that have it.
    std::vector<std::string> facts;
};

// Every kind, in the order of the reference's sections.
std::span<const ZKReferenceKind> ZKReferenceKinds();
// "command", as a source file writes the kind; "Commands", as a section is titled.
std::string_view ZKReferenceKindName(ZKReferenceKind kind);
std::string_view ZKReferenceKindTitle(ZKReferenceKind kind);
std::optional<ZKReferenceKind> ZKReferenceKindNamed(std::string_view name);

// The words of every kind, each kind in the order that its section lists them. Empty when the engine could not
// make the objects whose properties it lists.
std::vector<ZKReferenceWord> ZKReferenceWords();
