// Searching runs of text in either storage. The string operations that find, count, split and replace are built on
// this.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "foundation/text/text_types.h"
#include "foundation/text/text_view.h"

// A replace finds and copies this many matches at a time, so that the ranges it holds stay few however many there are.
inline constexpr uint32_t kZKReplaceBatchMatches = 1024;

// One code point as text, native if it can be.
class ZKCodepointText {
public:
    explicit ZKCodepointText(ZKCodepoint codepoint);

    ZKTextView view() const { return m_isNative ? ZKTextView(&m_code, 1) : ZKTextView(m_units, m_unitCount); }

private:
    ZKUniChar m_units[2];
    uint32_t m_unitCount;
    ZKNativeChar m_code;
    bool m_isNative;
};

// Finds a needle in a text, any number of times, by the fastest method that their storage and the options allow. It
// borrows both. Matches never overlap, and an empty needle has none.
class ZKTextSearcher {
public:
    struct Matches {
        uint32_t count;
        // The last one counted; an empty range at the start when there is none.
        ZKRange last;
    };

    ZKTextSearcher(ZKTextView text, ZKTextView needle, ZKStringOptions options);

    // The first match that starts at or after an index.
    std::optional<ZKRange> find(uint32_t start) const;
    // Adds every match from an index on to `matches`, in order.
    void findAll(uint32_t start, std::vector<ZKRange>& matches) const;
    // Stores the matches from an index on in `matches`, in order, until it is full, and answers how many it stored.
    uint32_t findSome(uint32_t start, std::span<ZKRange> matches) const;
    // Counts matches from an index on, and stops at the limit.
    Matches count(uint32_t start, uint32_t limit = kZKIndexMax) const;
    // The start of the last match.
    std::optional<uint32_t> findLast() const;

    // Whether a match is any unit equal to the needle's only one, whatever stands beside it now or later.
    bool isLiteralUnit() const;

private:
    enum class Method { Nothing, Byte, Unit, NativeExact, NativeCaseless, Filtered };

    Method chooseMethod();
    // Calls `visit` with each match from an index on, for as long as it answers true.
    template <typename Visitor>
    void visitAll(uint32_t start, Visitor visit) const;
    std::optional<ZKRange> findFiltered(uint32_t start) const;
    // find() by any method; kept out of line.
    [[gnu::noinline]] std::optional<ZKRange> findOther(uint32_t start) const;

    ZKTextView m_text;
    ZKTextView m_needle;
    ZKStringOptions m_options;
    // The needle of the methods Byte and Unit, or the first code point of the filtered needle.
    ZKCodepoint m_first = 0;
    Method m_method;
};

// The first match, which may start inside a sequence that normalisation would compose.
std::optional<ZKRange> ZKStringsFindCharRange(ZKTextView text, ZKTextView needle, ZKStringOptions options);
// The start of the first match in the filtered text, where a combining mark that composes is not to be found.
std::optional<uint32_t> ZKStringsFindChars(ZKTextView text, ZKTextView needle, ZKStringOptions options);
