// The vocabulary of script colouring: token classes, the list of words that count as keywords, and the scanner that
// splits one paragraph of script text into classed tokens, as the script editor colours them.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class ZKIdeTokenClass : uint8_t {
    None = 0,
    Error = 1,
    Whitespace = 2,
    Continuation = 3,
    Separator = 4,
    SingleComment = 5,
    MultiComment = 6,
    Identifier = 7,
    Literal = 8,
    Number = 9,
    Operator = 10,
    Keyword = 11,
};
constexpr uint32_t kZKIdeTokenClassCount = 12;

// The word of settings keys and of the describe verb: "singlecomment".
std::string_view ZKIdeTokenClassName(ZKIdeTokenClass tokenClass);

// Every word of the keyword tables that is plain ASCII, and the names of the constants, each once and sorted. The
// index of a word is its place in this list.
std::span<const std::string_view> ZKIdeKeywords();
// The word must be lower case already. None when it is no keyword.
std::optional<uint16_t> ZKIdeKeywordLookup(std::string_view word);

struct ZKIdeToken {
    ZKIdeTokenClass tokenClass;
    // Only for a keyword.
    uint16_t keyword;
    // Code units of the paragraph; the end is not part of the token.
    uint32_t start;
    uint32_t end;
};

// A multi-line comment is open at the start of a paragraph when the depth coming in is above 0. The tokens cover the
// text in order and without gaps; an empty token can occur after a line continuation. Answers the depth at the end.
// A comment that opens in the paragraph adds one level however many "/*" it holds; one that comes in open is closed
// level by level, and in Unicode text each "/*" inside it opens a level more, so that it closes only at its own "*/".
int32_t ZKIdeScanParagraph(ZKStringRef text, int32_t incomingDepth, std::vector<ZKIdeToken>& tokens);
