// Perl-compatible regular expressions over the engine's UTF-16 strings: a cache of the 20 most recently compiled
// patterns, and error numbers and texts in the manner of the POSIX interface. Main thread only.
#pragma once

#include "foundation/ref.h"

#include <array>
#include <cstdint>
#include <memory>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;

// Error numbers; 0 is success.
enum class ZKRegexError : uint32_t {
    None = 0,
    Internal = 1,
    BadRepeatCounts = 2,
    Pattern = 3,
    BadRepeat = 4,
    UnbalancedBraces = 5,
    UnbalancedBrackets = 6,
    Collation = 7,
    BadClass = 8,
    BadEscape = 9,
    Empty = 10,
    UnbalancedParentheses = 11,
    BadRange = 12,
    TooBig = 13,
    NoMemory = 14,
    BadBackReference = 15,
    BadArgument = 16,
    NoMatch = 17,
};

enum ZKRegexOptions : uint32_t {
    kZKRegexCaseless = 1 << 0,
    kZKRegexMultiline = 1 << 1,
};

enum ZKRegexExecuteFlags : uint32_t {
    kZKRegexNotAtStart = 1 << 2,
    kZKRegexNotAtEnd = 1 << 3,
};

struct ZKRegexMatchRange {
    // Code units; -1 for a group that took no part.
    int32_t start;
    int32_t end;
};

constexpr size_t kZKRegexMatchCount = 50;
using ZKRegexMatches = std::array<ZKRegexMatchRange, kZKRegexMatchCount>;

struct ZKRegexCodeDeleter {
    void operator()(pcre2_real_code_16* code) const;
};

struct ZKRegexMatchDataDeleter {
    void operator()(pcre2_real_match_data_16* data) const;
};

struct ZKRegex {
    std::unique_ptr<pcre2_real_code_16, ZKRegexCodeDeleter> code;
    uint64_t captureCount = 0;

    // A pattern matched often is compiled to machine code, whose matches share one block of results. The interpreter
    // keeps its backtracking frames in that block, so each of its matches takes a fresh one.
    std::unique_ptr<pcre2_real_match_data_16, ZKRegexMatchDataDeleter> machineMatchData;
    uint32_t interpretedMatches = 0;

    // Where compiling failed; -1 after a match.
    int64_t errorOffset = -1;
    ZKRef<ZKStringRef> pattern;
    uint32_t flags = 0;

    // Entry 0 is the whole match, entry i the i-th group.
    ZKRegexMatches matches;
};

// Whether a pattern's letters match only letters of the same case.
enum class ZKMatchCase : bool { Insensitive, Sensitive };

constexpr ZKMatchCase ZKMatchCaseOf(bool caseSensitive)
{
    return caseSensitive ? ZKMatchCase::Sensitive : ZKMatchCase::Insensitive;
}

// The regex stays the cache's: it lives until 20 newer patterns have been compiled. Null, with the last error set,
// when the pattern does not compile.
ZKRegex* ZKRegexCompileCached(ZKStringRef pattern, ZKMatchCase matchCase);

// Offsets in the matches count from the range's start. No match is not an error; any other failure sets the last error.
bool ZKRegexMatch(ZKRegex& regex, ZKStringRef subject, ZKRange range);

// Empty until the first failure, and kept across later successes.
void ZKRegexLastError(ZKRef<ZKStringRef>& error);
void ZKRegexCacheClear();

// Fills `count` matches, at most kZKRegexMatchCount.
ZKRegexError ZKRegexExecute(ZKRegex& regex, const ZKUniChar* subject, uint32_t length, size_t count,
                            ZKRegexMatchRange* matches, uint32_t flags);

// With a regex that has an offset, " at offset " and the offset follow. Answers the text's length plus 1.
size_t ZKRegexErrorText(ZKRegexError error, const ZKRegex* regex, ZKRef<ZKStringRef>& text);
