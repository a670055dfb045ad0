#include "lang/keywords.h"

#include "lang/property_code.h"
#include "support/c_strings.h"

#include <algorithm>
#include <array>
#include <vector>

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

std::span<const Row> rowsOf(ZKKeywordTable table)
{
    switch (table) {
#define ZK_TABLE_BEGIN(number, table)                                                                                  \
    case kZKTable##table:                                                                                              \
        return k##table##Rows;
#define ZK_WORD(code, name, kind, words)
#define ZK_FILLER(code, kind, words)
#define ZK_TABLE_END(table)
#include "lang/option_words.def"
    case kZKTableCommand:
        return kCommandRows;
    default:
        return kFactorRows;
    }
}

constexpr ZKBuiltinConstant kConstants[] = {
#define ZK_TEXT_CONSTANT(name, text) {name, text##sv, std::nullopt},
#define ZK_NUMBER_CONSTANT(name, number) {name, #number, number},
#include "lang/constants.def"
};

std::vector<ZKKeyword> expand(std::span<const Row> rows)
{
    std::vector<ZKKeyword> keywords;
    for (const Row& row : rows) {
        for (std::string_view words = row.words; !words.empty();)
            keywords.push_back({std::string(ZKCStringTokenize(words, " ")), row.kind, row.code, row.isFiller});
    }
    std::ranges::sort(keywords, {}, &ZKKeyword::name);
    return keywords;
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
    static std::array<std::vector<ZKKeyword>, kZKTableCount> tables;
    if (tables[table].empty())
        tables[table] = expand(rowsOf(table));
    return tables[table];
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
