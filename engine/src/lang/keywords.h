// The keyword tables. The tokenizer reserves no word: each parser says in which table it looks a word up.
//
// Every small table has an enumeration of its words, such as ZKRepeatWord. The type of an enumerator tells the script
// point which table and kind are meant: `point.skip(ZKRepeatWord::Times)`, `point.skip(ZKPreposition::Into)`.
#pragma once

#include "lang/codes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ZKPropertyCode : uint16_t;

enum class ZKKeywordKind : uint8_t {
    Plain = 0,
    HandlerKind = 3,
    Command = 4,
    Case = 5,
    Catch = 6,
    Default = 7,
    Then = 8,
    Else = 9,
    End = 10,
    The = 12,
    Chunk = 13,
    Finally = 14,
    Function = 15,
    Tool = 16,
    UnaryOperator = 17,
    BinaryOperator = 18,
    PlusOrMinus = 19,
    LeftParenthesis = 20,
    RightParenthesis = 21,
    Property = 22,
    Preposition = 23,
    Of = 24, // Also "on".
    In = 25,
    To = 26, // Also "relative".
    From = 27,
    PluralChunk = 28,
    Declaration = 29,
    VisualEffect = 30,
    CookieOption = 31,
};

enum ZKKeywordTable : uint8_t {
    // The commands, and the block words of control structures.
    kZKTableCommand = 3,
    // Everything that an expression can contain.
    kZKTableFactor = 8,
#define ZK_TABLE_BEGIN(number, table) kZKTable##table = number,
#define ZK_WORD(code, name, kind, words)
#define ZK_FILLER(code, kind, words)
#define ZK_TABLE_END(table)
#include "lang/option_words.def"
#undef ZK_TABLE_BEGIN
#undef ZK_WORD
#undef ZK_TABLE_END
    kZKTableCount
};

struct ZKKeyword {
    // Native characters.
    std::string_view name;
    ZKKeywordKind kind = ZKKeywordKind::Plain;
    uint16_t code = 0;
    // The code does not tell this word from others of its table.
    bool isFiller = false;

    template <typename Code>
    Code codeAs() const
    {
        return static_cast<Code>(code);
    }
};

// Where the words of an enumeration are found: in `table`, with a kind from `firstKind` to `lastKind`.
struct ZKKeywordFamily {
    ZKKeywordTable table;
    ZKKeywordKind firstKind = ZKKeywordKind::Plain;
    ZKKeywordKind lastKind = ZKKeywordKind::CookieOption;

    bool contains(const ZKKeyword& keyword) const
    {
        return !keyword.isFiller && keyword.kind >= firstKind && keyword.kind <= lastKind;
    }
};

#define ZK_KEYWORD_FAMILY(Code, ...)                                                                                   \
    constexpr ZKKeywordFamily ZKKeywordFamilyOf(Code)                                                                  \
    {                                                                                                                  \
        return {__VA_ARGS__};                                                                                          \
    }
ZK_KEYWORD_FAMILY(ZKCommandCode, kZKTableCommand, ZKKeywordKind::Command, ZKKeywordKind::Command)
ZK_KEYWORD_FAMILY(ZKFunctionCode, kZKTableFactor, ZKKeywordKind::Function, ZKKeywordKind::Function)
ZK_KEYWORD_FAMILY(ZKPropertyCode, kZKTableFactor, ZKKeywordKind::Property, ZKKeywordKind::Property)
ZK_KEYWORD_FAMILY(ZKOperatorCode, kZKTableFactor, ZKKeywordKind::UnaryOperator, ZKKeywordKind::LeftParenthesis)
ZK_KEYWORD_FAMILY(ZKPreposition, kZKTableFactor, ZKKeywordKind::Preposition, ZKKeywordKind::From)
// Only the singular words.
ZK_KEYWORD_FAMILY(ZKChunkType, kZKTableFactor, ZKKeywordKind::Chunk, ZKKeywordKind::Chunk)

// clang-format off
#define ZK_TABLE_BEGIN(number, table) enum class ZK##table##Word : uint16_t {
#define ZK_WORD(code, name, kind, words) name = code,
#define ZK_TABLE_END(table) }; ZK_KEYWORD_FAMILY(ZK##table##Word, kZKTable##table)
// clang-format on
#include "lang/option_words.def"
#undef ZK_TABLE_BEGIN
#undef ZK_WORD
#undef ZK_FILLER
#undef ZK_TABLE_END
#undef ZK_KEYWORD_FAMILY

// In the order of their names' bytes.
std::span<const ZKKeyword> ZKKeywordTableGetEntries(ZKKeywordTable table);
// The word is native text, and matches in any case. Null when it is not in the table.
const ZKKeyword* ZKKeywordTableFind(ZKKeywordTable table, std::string_view word);

// After "the", the chunk word "url" is a property.
bool ZKLookupPropertySynonym(const ZKKeyword& keyword, ZKPropertyCode& property);

struct ZKBuiltinConstant {
    std::string_view name;
    std::string_view text;
    std::optional<double> number;
};

// In the order of their names.
std::span<const ZKBuiltinConstant> ZKBuiltinConstants();
const ZKBuiltinConstant* ZKBuiltinConstantFind(std::string_view word);
