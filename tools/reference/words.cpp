// Every word that the reference describes, with what the engine's own tables say of it.
#include "words.h"

#include "markdown_pieces.h"
#include "property_tables.h"
#include "word_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace {

// The name is the singular that ZKReferenceKindNamed looks up and ZKReferenceKindName answers; the
// title is the plural form.
struct KindNames {
    ZKReferenceKind kind;
    std::string_view name;
    std::string_view title;
};

// Every kind needs a row here, because namesOf dereferences the search's result without testing
// it.
constexpr KindNames kKinds[] = {
    {ZKReferenceKind::Command, "command", "Commands"},    {ZKReferenceKind::Function, "function", "Functions"},
    {ZKReferenceKind::Operator, "operator", "Operators"}, {ZKReferenceKind::Chunk, "chunk", "Chunks"},
    {ZKReferenceKind::Constant, "constant", "Constants"}, {ZKReferenceKind::Property, "property", "Properties"},
    {ZKReferenceKind::Message, "message", "Messages"},
};

// The order that ZKReferenceKinds answers, which is also the order in which ZKReferenceWords
// appends the kinds. A new kind belongs both here and in kKinds.
constexpr std::array kKindOrder = {ZKReferenceKind::Command, ZKReferenceKind::Function, ZKReferenceKind::Operator,
                                   ZKReferenceKind::Chunk,   ZKReferenceKind::Constant, ZKReferenceKind::Property,
                                   ZKReferenceKind::Message};

const KindNames& namesOf(ZKReferenceKind kind)
{
    return *std::ranges::find(kKinds, kind, &KindNames::kind);
}

// No other words give an empty string, which addFact then leaves out, so callers need no test of
// their own.
std::string otherWordsFact(const ZKReferenceKeyword& row)
{
    const std::vector<std::string> others = row.otherWords();
    return others.empty() ? std::string() : "Also written " + ZKMarkdownCodeList(others) + ".";
}

void addFact(ZKReferenceWord& word, std::string fact)
{
    if (!fact.empty())
        word.facts.push_back(std::move(fact));
}

// Used for the kinds whose only fact is their other spellings. Words are appended in the order of
// their names, after whatever the list already holds.
void addKeywords(std::vector<ZKReferenceWord>& words, ZKReferenceKind kind, std::span<const ZKReferenceKeyword> rows)
{
    for (const ZKReferenceKeyword* row : ZKReferenceSortedByName(rows)) {
        if (!row->hasWords())
            continue; // Made by the parser from other statements; nothing names it.
        ZKReferenceWord word{kind, row->name(), {}};
        addFact(word, otherWordsFact(*row));
        words.push_back(std::move(word));
    }
}

// Unlike addKeywords, this keeps the order of the engine's table and skips no row; an operator
// without words of its own appears under its split identifier.
void addOperators(std::vector<ZKReferenceWord>& words)
{
    for (const ZKReferenceKeyword& row : ZKReferenceOperators()) {
        ZKReferenceWord word{ZKReferenceKind::Operator, row.name(), {}};
        addFact(word, "A " + ZKReferenceSplitIdentifier(row.kind) + ".");
        addFact(word, otherWordsFact(row));
        words.push_back(std::move(word));
    }
}

// Text with characters that don't print is shown as the expression that makes it.
std::string constantText(std::string_view text)
{
    // Printable means the bytes from the space to 0x7E. Reading them as unsigned keeps bytes from
    // 0x80 up out of that range on platforms where char is signed. An empty text counts as
    // printable and shows as a pair of quotes.
    const bool printable = std::ranges::all_of(text, [](unsigned char each) { return each >= ' ' && each < 0x7F; });
    if (printable)
        return ZKMarkdownCode("\"" + std::string(text) + "\"");
    // One unprintable byte turns the whole text into an expression, printable characters included:
    // a carriage return and a line feed become numToChar(13) & numToChar(10), and a tab before "A"
    // becomes numToChar(9) & numToChar(65).
    std::string expression;
    for (unsigned char each : text)
        expression += (expression.empty() ? "" : " & ") + std::string("numToChar(") + std::to_string(each) + ")";
    return ZKMarkdownCode(expression);
}

// The number decides which form is used, since number rows carry a text as well. Fifteen
// significant digits are as many as a double holds reliably, so 0.1 prints as 0.1 and 10 without a
// decimal point; the longest such output fits in the buffer.
std::string constantValue(const ZKReferenceConstant& row)
{
    if (!row.number)
        return constantText(row.text);
    char number[32];
    std::snprintf(number, sizeof number, "%.15g", *row.number);
    return ZKMarkdownCode(number);
}

void addConstants(std::vector<ZKReferenceWord>& words)
{
    for (const ZKReferenceConstant& row : ZKReferenceConstants())
        words.push_back(
            {ZKReferenceKind::Constant, std::string(row.name), {"Its value is " + constantValue(row) + "."}});
}

void addMessages(std::vector<ZKReferenceWord>& words)
{
    // The views are copied because the engine's table is constant and cannot be sorted in place;
    // the characters stay where they are. Spellings that differ only in case keep their table
    // order.
    std::vector<std::string_view> sorted(ZKReferenceMessages().begin(), ZKReferenceMessages().end());
    std::ranges::stable_sort(sorted, [](std::string_view left, std::string_view right) {
        return std::ranges::lexicographical_compare(left, right,
                                                    [](char a, char b) { return std::tolower(a) < std::tolower(b); });
    });
    for (std::string_view message : sorted)
        words.push_back({ZKReferenceKind::Message, std::string(message), {}});
}

// Expects an access that is present: one with neither flag would be called "set only". Both
// callers test present() first.
std::string accessText(const ZKReferenceAccess& access)
{
    if (access.readable && access.writable)
        return "read and set";
    return access.readable ? "read only" : "set only";
}

// A form is named as soon as one of the accesses has it, so the sentence covers all classes and
// the global table together and does not say which of them offers it. With no form the result is
// empty and addFact drops it.
std::string formsFact(const std::vector<const ZKReferenceAccess*>& accesses)
{
    auto any = [&](bool ZKReferenceAccess::*flag) {
        return std::ranges::any_of(accesses, [&](const ZKReferenceAccess* access) { return access->*flag; });
    };
    std::vector<std::string> forms;
    if (any(&ZKReferenceAccess::effective))
        forms.push_back("`the effective …`");
    if (any(&ZKReferenceAccess::keyed))
        forms.push_back("`the …[key]`");
    if (any(&ZKReferenceAccess::ofCharacters))
        forms.push_back("`of char … of field …`");
    if (any(&ZKReferenceAccess::ofParagraphs))
        forms.push_back("`of line … of field …`");
    std::string fact;
    for (const std::string& form : forms)
        fact += (fact.empty() ? "Also " : ", ") + form;
    return fact.empty() ? fact : fact + ".";
}

// "Of a stack (read and set), a field (read only)": classes alike in access are named together.
std::string objectsFact(const std::vector<ZKReferenceClass>& classes, uint16_t code,
                        std::vector<const ZKReferenceAccess*>& accesses)
{
    // The text in brackets is also the key that groups the classes. If stack and card can be read
    // and set and field only read, the result is "Of stack, card (read and set); of field (read
    // only)." The separate order list is needed because the map would put the groups in
    // alphabetical order and not in that of the classes.
    std::map<std::string, std::string> namesByAccess;
    std::vector<std::string> order;
    for (const ZKReferenceClass& each : classes) {
        const ZKReferenceAccess& access = each.byCode[code];
        if (!access.present())
            continue;
        // Collected for formsFact, which addProperties calls later. The pointers lead into the
        // classes' own vectors, so these must not change or go away before then.
        accesses.push_back(&access);
        const std::string text = (access.ofObject ? "" : "of its text's chunks, ") + accessText(access);
        if (!namesByAccess.contains(text))
            order.push_back(text);
        std::string& names = namesByAccess[text];
        names += (names.empty() ? "" : ", ") + each.name;
    }
    std::string fact;
    for (const std::string& text : order)
        fact += (fact.empty() ? "Of " : "; of ") + namesByAccess[text] + " (" + text + ")";
    return fact.empty() ? fact : fact + ".";
}

// A property without a scope row is absent from the map, and addProperties passes an empty scope
// for it.
std::map<uint16_t, std::string_view> scopesByCode()
{
    std::map<uint16_t, std::string_view> scopes;
    for (const ZKReferencePropertyScope& each : ZKReferencePropertyScopes())
        scopes[each.code] = each.scope;
    return scopes;
}

std::string globalFact(const ZKReferenceAccess& access, std::string_view scope)
{
    std::string fact = "Global (" + accessText(access) + ")";
    if (scope == "GlobalOrObject")
        fact += "; followed by `of` and an object, the object's own";
    return fact + ".";
}

// One more than the highest code, not the number of rows, because byCode is indexed by code: codes
// 0, 1 and 5 need six places. Every property's code is therefore a valid index in the tables made
// with this count.
uint16_t codeCount()
{
    uint16_t count = 0;
    for (const ZKReferenceKeyword& row : ZKReferenceProperties())
        count = std::max<uint16_t>(count, row.code + 1);
    return count;
}

// Answers false, with nothing added, when the engine could not make an object of each class.
bool addProperties(std::vector<ZKReferenceWord>& words)
{
    const std::vector<ZKReferenceClass> classes = ZKReferenceObjectClasses(codeCount());
    if (classes.empty())
        return false;
    const ZKReferenceClass global = ZKReferenceGlobalProperties(codeCount());
    const std::map<uint16_t, std::string_view> scopes = scopesByCode();
    for (const ZKReferenceKeyword* row : ZKReferenceSortedByName(ZKReferenceProperties())) {
        ZKReferenceWord word{ZKReferenceKind::Property, row->name(), {}};
        std::vector<const ZKReferenceAccess*> accesses;
        // The order of the calls is the order of the sentences in the word's facts: objects,
        // global use, further forms, other spellings. The first two also fill accesses, so
        // formsFact can only come after both.
        addFact(word, objectsFact(classes, row->code, accesses));
        const ZKReferenceAccess& globalAccess = global.byCode[row->code];
        if (globalAccess.present()) {
            // The global access joins the list so that its forms count too, and so that a property
            // which no object has is not skipped below.
            accesses.push_back(&globalAccess);
            const auto scope = scopes.find(row->code);
            addFact(word, globalFact(globalAccess, scope == scopes.end() ? "" : scope->second));
        }
        if (accesses.empty())
            continue; // Only reached through other words, as "short" is in "the short name".
        addFact(word, formsFact(accesses));
        addFact(word, otherWordsFact(*row));
        words.push_back(std::move(word));
    }
    return true;
}

} // namespace

std::span<const ZKReferenceKind> ZKReferenceKinds()
{
    return kKindOrder;
}

std::string_view ZKReferenceKindName(ZKReferenceKind kind)
{
    return namesOf(kind).name;
}

std::string_view ZKReferenceKindTitle(ZKReferenceKind kind)
{
    return namesOf(kind).title;
}

// The name must match exactly, in lower case and singular: "command" is found, "Commands" is not
// and gives no value.
std::optional<ZKReferenceKind> ZKReferenceKindNamed(std::string_view name)
{
    const auto found = std::ranges::find(kKinds, name, &KindNames::name);
    if (found == std::end(kKinds))
        return std::nullopt;
    return found->kind;
}

std::vector<ZKReferenceWord> ZKReferenceWords()
{
    std::vector<ZKReferenceWord> words;
    addKeywords(words, ZKReferenceKind::Command, ZKReferenceCommands());
    addKeywords(words, ZKReferenceKind::Function, ZKReferenceFunctions());
    addOperators(words);
    addKeywords(words, ZKReferenceKind::Chunk, ZKReferenceChunkTypes());
    addConstants(words);
    // The words gathered so far are dropped on failure, so that the caller sees an empty list and
    // cannot mistake a partial one for the whole language.
    if (!addProperties(words))
        return {};
    addMessages(words);
    return words;
}
