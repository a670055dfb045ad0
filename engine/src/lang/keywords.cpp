// The keyword tables.
#include "lang/keywords.h"

#include "lang/property_code.h"
#include "support/c_strings.h"

#include <algorithm>
#include <array>

namespace {

using namespace std::string_view_literals;
using enum ZKKeywordKind;

// One code with all the words that stand for it.
struct Row {
    ZKKeywordKind kind;
    uint16_t code;
    const char* words;
    bool isFiller = false;
};

constexpr Row kCommandRows[] = {
    {Case, 0, "case"}, {Catch, 0, "catch"}, {Default, 0, "default"}, {Then, 0, "then"},
    {Else, 0, "else"}, {End, 0, "end"},     {Finally, 0, "finally"},
#define ZK_COMMAND(code, name, words) {Command, code, words},
#include "lang/commands.def"
};

constexpr Row kFactorRows[] = {
    {The, 0, "the"},
    {RightParenthesis, 0, ")"},
#define ZK_OPERATOR(code, name, kind, words) {kind, code, words},
#include "lang/operators.def"
#define ZK_PREPOSITION(code, name, kind, words) {kind, code, words},
#include "lang/prepositions.def"
#define ZK_CHUNK_TYPE(code, name, singular, plural) {Chunk, code, singular}, {PluralChunk, code, plural},
#include "lang/chunk_types.def"
#define ZK_FUNCTION(code, name, words) {Function, code, words},
#include "lang/functions.def"
#define ZK_PROPERTY(code, name, words) {Property, code, words},
#include "lang/properties.def"
};

// clang-format off
#define ZK_TABLE_BEGIN(number, table) constexpr Row k##table##Rows[] = {
#define ZK_WORD(code, name, kind, words) {kind, code, words},
#define ZK_FILLER(code, kind, words) {kind, code, words, true},
#define ZK_TABLE_END(table) };
// clang-format on
#include "lang/option_words.def"
#undef ZK_TABLE_BEGIN
#undef ZK_WORD
#undef ZK_FILLER
#undef ZK_TABLE_END

constexpr ZKBuiltinConstant kConstants[] = {
#define ZK_TEXT_CONSTANT(name, text) {name, text##sv, std::nullopt},
#define ZK_NUMBER_CONSTANT(name, number) {name, #number, number},
#include "lang/constants.def"
};

// The words of a row stand apart by single spaces.
constexpr std::string_view nextWord(std::string_view& words)
{
    const std::string_view word = words.substr(0, words.find(' '));
    words.remove_prefix(std::min(word.size() + 1, words.size()));
    return word;
}

template <size_t RowCount>
constexpr size_t countWords(const Row (&rows)[RowCount])
{
    size_t count = 0;
    for (const Row& row : rows) {
        for (std::string_view words = row.words; !words.empty(); nextWord(words))
            ++count;
    }
    return count;
}

// Every word of the rows, in the order of their names' bytes; built by the compiler, so that no start pays for it.
template <size_t WordCount, size_t RowCount>
constexpr std::array<ZKKeyword, WordCount> expand(const Row (&rows)[RowCount])
{
    std::array<ZKKeyword, WordCount> keywords{};
    size_t next = 0;
    for (const Row& row : rows) {
        for (std::string_view words = row.words; !words.empty();)
            keywords[next++] = {nextWord(words), row.kind, row.code, row.isFiller};
    }
    std::ranges::sort(keywords, {}, &ZKKeyword::name);
    return keywords;
}

template <const auto& Rows>
constexpr auto kKeywords = expand<countWords(Rows)>(Rows);

std::span<const ZKKeyword> keywordsOf(ZKKeywordTable table)
{
    switch (table) {
#define ZK_TABLE_BEGIN(number, table)                                                                                  \
    case kZKTable##table:                                                                                              \
        return kKeywords<k##table##Rows>;
#define ZK_WORD(code, name, kind, words)
#define ZK_FILLER(code, kind, words)
#define ZK_TABLE_END(table)
#include "lang/option_words.def"
    case kZKTableCommand:
        return kKeywords<kCommandRows>;
    default:
        return kKeywords<kFactorRows>;
    }
}

template <typename Entry>
const Entry* findByName(std::span<const Entry> entries, std::string_view word)
{
    const auto found = std::partition_point(entries.begin(), entries.end(), [&](const Entry& entry) {
        return ZKCStringCompareCaseless(entry.name, word) < 0;
    });
    return found != entries.end() && ZKCStringEqualCaseless(found->name, word) ? &*found : nullptr;
}

} // namespace

std::span<const ZKKeyword> ZKKeywordTableGetEntries(ZKKeywordTable table)
{
    return keywordsOf(table);
}

const ZKKeyword* ZKKeywordTableFind(ZKKeywordTable table, std::string_view word)
{
    return findByName(ZKKeywordTableGetEntries(table), word);
}

bool ZKLookupPropertySynonym(const ZKKeyword& keyword, ZKPropertyCode& property)
{
    if (keyword.kind != Chunk || keyword.codeAs<ZKChunkType>() != ZKChunkType::Url)
        return false;
    property = ZKPropertyCode::Url;
    return true;
}

std::span<const ZKBuiltinConstant> ZKBuiltinConstants()
{
    return kConstants;
}

const ZKBuiltinConstant* ZKBuiltinConstantFind(std::string_view word)
{
    return findByName(ZKBuiltinConstants(), word);
}
