// The engine's tables of words, read from the same definition files that the tokenizer is made from.
#include "word_tables.h"

#include "foundation/ref.h"
#include "foundation/string.h"
#include "lang/property_code.h"

#include <algorithm>
#include <cctype>

using namespace std::literals;

namespace {

// Each table defines the row macro to suit itself, includes the definitions and undefines the
// macro again. The identifier is the row's name turned into a string, so renaming an enumerator in
// the definitions also changes what name() answers.
constexpr ZKReferenceKeyword kCommands[] = {
#define ZK_COMMAND(code, name, words) {code, #name, words},
#include "lang/commands.def"
#undef ZK_COMMAND
};

constexpr ZKReferenceKeyword kFunctions[] = {
#define ZK_FUNCTION(code, name, words) {code, #name, words},
#include "lang/functions.def"
#undef ZK_FUNCTION
};

// The only table that fills kind, again as the text of the enumerator's name; addOperators in
// words.cpp turns it into a fact.
constexpr ZKReferenceKeyword kOperators[] = {
#define ZK_OPERATOR(code, name, kind, words) {code, #name, words, #kind},
#include "lang/operators.def"
#undef ZK_OPERATOR
};

constexpr ZKReferenceKeyword kProperties[] = {
#define ZK_PROPERTY(code, name, words) {code, #name, words},
#include "lang/properties.def"
#undef ZK_PROPERTY
};

// A chunk's singular and plural words together, as the tokenizer takes either.
constexpr ZKReferenceKeyword kChunkTypes[] = {
#define ZK_CHUNK_TYPE(code, name, singular, plural) {code, #name, singular " " plural},
#include "lang/chunk_types.def"
#undef ZK_CHUNK_TYPE
};

// The sv suffix takes the literal's full length, so a text that contains a null character is not
// cut short there. A number is kept twice, as spelled in the definitions and as a value.
constexpr ZKReferenceConstant kConstants[] = {
#define ZK_TEXT_CONSTANT(name, text) {name, text##sv, std::nullopt},
#define ZK_NUMBER_CONSTANT(name, number) {name, #number, number},
#include "lang/constants.def"
#undef ZK_TEXT_CONSTANT
#undef ZK_NUMBER_CONSTANT
};

// Going through the ZKPropertyCode enumerator makes a scope for an undeclared property fail to
// compile, and gives the same code that the rows of kProperties are matched by.
constexpr ZKReferencePropertyScope kPropertyScopes[] = {
#define ZK_PROPERTY_SCOPE(name, scope) {static_cast<uint16_t>(ZKPropertyCode::name), #scope},
#include "lang/property_scopes.def"
#undef ZK_PROPERTY_SCOPE
};

constexpr std::string_view kMessages[] = {
#define ZK_MESSAGE(constant, spelling) spelling,
#include "support/messages.def"
#undef ZK_MESSAGE
};

// Operators such as the native sign for <= are single bytes of the engine's character set.
std::string nativeToUTF8(std::string_view native)
{
    ZKRef<ZKStringRef> text;
    // The length is passed along because the view is usually a slice of a longer word list and has
    // no terminator of its own. If the conversion fails, the bytes are answered unchanged.
    if (!ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(native.data()),
                                       static_cast<uint32_t>(native.size()), text.out()))
        return std::string(native);
    return ZKStringToStdUTF8(text.get());
}

// Runs of spaces yield no empty words. With two spaces in "put  into", end is 3 and four
// characters go; then end is 0, nothing is added and one space goes; then end is 4 and the clamp
// to the remaining size empties the view, which ends the loop.
std::vector<std::string> splitWords(std::string_view words)
{
    std::vector<std::string> list;
    while (!words.empty()) {
        const size_t end = std::min(words.find(' '), words.size());
        if (end > 0)
            list.push_back(nativeToUTF8(words.substr(0, end)));
        words.remove_prefix(std::min(end + 1, words.size()));
    }
    return list;
}

bool equalIgnoringCase(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right, [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// "ItemDelimiter" as "itemDelimiter", and a leading abbreviation whole: "HTMLText" as "htmlText".
std::string lowerFirst(std::string_view identifier)
{
    std::string name(identifier);
    // Capitals are lowered until one that is followed by a small letter, which begins the next
    // word. In "HTMLText" the first four are lowered and the T before "ext" stops the loop. The
    // first letter is exempt from that test, or "ItemDelimiter" would stay as it is; the size test
    // lets a final capital be lowered too.
    for (size_t index = 0; index < name.size() && std::isupper(name[index]); ++index) {
        const bool startsWord = index > 0 && index + 1 < name.size() && std::islower(name[index + 1]);
        if (startsWord)
            break;
        name[index] = static_cast<char>(std::tolower(name[index]));
    }
    return name;
}

} // namespace

// Every capital starts a word, so a run of capitals comes apart letter by letter. The test for an
// empty result keeps a space from leading the text.
std::string ZKReferenceSplitIdentifier(std::string_view identifier)
{
    std::string split;
    for (char each : identifier) {
        if (std::isupper(each) && !split.empty())
            split += ' ';
        split += static_cast<char>(std::tolower(each));
    }
    return split;
}

std::string ZKReferenceKeyword::name() const
{
    // This also guards the call of front() below, which needs at least one word.
    if (!hasWords())
        return ZKReferenceSplitIdentifier(identifier);
    const std::vector<std::string> all = splitWords(words);
    for (const std::string& word : all) {
        // The answer is built from the identifier and not from the matching word, since the
        // identifier carries the inner capitals: a word "itemdelimiter" matching "ItemDelimiter"
        // gives "itemDelimiter".
        if (equalIgnoringCase(word, identifier))
            return lowerFirst(identifier);
    }
    return all.front();
}

// The name is removed by the same comparison that name() matches with, so a word that differs from
// it only in case is not listed as another spelling. A row without words gives an empty list.
std::vector<std::string> ZKReferenceKeyword::otherWords() const
{
    std::vector<std::string> others = splitWords(words);
    const std::string own = name();
    std::erase_if(others, [&](const std::string& word) { return equalIgnoringCase(word, own); });
    return others;
}

// The lowered names are computed once per row and kept beside the pointers, rather than anew in
// each comparison. Rows with equal names keep their table order. The result points into the given
// rows, which must outlive it.
std::vector<const ZKReferenceKeyword*> ZKReferenceSortedByName(std::span<const ZKReferenceKeyword> rows)
{
    std::vector<std::pair<std::string, const ZKReferenceKeyword*>> named;
    for (const ZKReferenceKeyword& row : rows) {
        std::string key = row.name();
        std::ranges::transform(key, key.begin(), [](unsigned char each) { return std::tolower(each); });
        named.emplace_back(std::move(key), &row);
    }
    std::ranges::stable_sort(named, {}, &std::pair<std::string, const ZKReferenceKeyword*>::first);
    std::vector<const ZKReferenceKeyword*> sorted;
    for (const auto& [key, row] : named)
        sorted.push_back(row);
    return sorted;
}

// Like the accessors below, this answers a view of a constant table that lasts for the whole
// program, so pointers and views taken from its rows stay valid.
std::span<const ZKReferenceKeyword> ZKReferenceCommands()
{
    return kCommands;
}

std::span<const ZKReferenceKeyword> ZKReferenceFunctions()
{
    return kFunctions;
}

std::span<const ZKReferenceKeyword> ZKReferenceOperators()
{
    return kOperators;
}

std::span<const ZKReferenceKeyword> ZKReferenceProperties()
{
    return kProperties;
}

std::span<const ZKReferenceConstant> ZKReferenceConstants()
{
    return kConstants;
}

std::span<const ZKReferencePropertyScope> ZKReferencePropertyScopes()
{
    return kPropertyScopes;
}

std::span<const std::string_view> ZKReferenceMessages()
{
    return kMessages;
}

std::span<const ZKReferenceKeyword> ZKReferenceChunkTypes()
{
    return kChunkTypes;
}
