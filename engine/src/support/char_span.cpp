// A borrowed run of native characters, with the engine's own ways of searching it and of reading numbers from it.
#include "support/char_span.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "support/c_strings.h"
#include "support/numbers.h"

#include <algorithm>
#include <cstring>

namespace {

// Returns a byte offset in both modes, or npos. In wide mode `wanted` is matched in host byte
// order.
size_t findUnit(std::string_view text, char16_t wanted, bool wide)
{
    if (!wide)
        return text.find(static_cast<char>(wanted));
    // Stepping by whole units avoids matches that straddle two characters: the little-endian bytes
    // 41 0A 00 30 hold 0A 00 at offset 1, but no line feed.
    for (size_t offset = 0; offset + sizeof wanted <= text.size(); offset += sizeof wanted) {
        // memcmp is used because the bytes need not be aligned for char16_t.
        if (std::memcmp(text.data() + offset, &wanted, sizeof wanted) == 0)
            return offset;
    }
    return text.npos;
}

// Reads rounded integers that commas separate, and leaves what follows the last.
template <typename... Integer>
bool parseList(std::string_view& text, char lastDelimiter, Integer&... values)
{
    // Counts the values still to come. With three values it drops to 2, 1 and 0, so the first two
    // expect a comma and the third expects `lastDelimiter`.
    size_t remaining = sizeof...(values);
    auto parseOne = [&]<typename T>(T& value) {
        int32_t parsed;
        if (!ZKParseInteger(text, parsed, {.delimiter = --remaining > 0 ? ',' : lastDelimiter, .round = true}))
            return false;
        value = static_cast<T>(parsed);
        return true;
    };
    // The fold runs from left to right and stops at the first failure. Values read before that
    // have already been stored, so callers can't count on their outputs being untouched after
    // false.
    return (parseOne(values) && ...);
}

template <typename... Integer>
bool parseWholeList(std::string_view text, Integer&... values)
{
    // Text left over after the last value makes the whole reading fail, even though the values
    // have been stored by then.
    return parseList(text, '\0', values...) && text.empty();
}

} // namespace

void ZKCharSpan::setFromString(ZKStringRef string)
{
    // An empty string resets the span to a null pointer, which splitLines tells apart from an
    // empty text that has an address.
    if (ZKStringIsEmpty(string))
        *this = {};
    else if (const ZKNativeChar* chars = ZKStringGetNativeCharPtr(string))
        *this = {reinterpret_cast<const char*>(chars), ZKStringGetLength(string)};
    else
        *this = ZKStringGetCString(string);
}

bool ZKCharSpan::equalCaseless(std::string_view other) const
{
    return ZKCStringEqualCaseless(*this, other);
}

std::string ZKCharSpan::lowered() const
{
    std::string text(*this);
    std::transform(text.begin(), text.end(), text.begin(), ZKCharToLower);
    return text;
}

void ZKCharSpan::splitAtChar(char c, ZKCharSpan& head, ZKCharSpan& tail) const
{
    // The work is done on a separate view, so `head` or `tail` may be this very span: assigning
    // `head` doesn't disturb what `tail` is given.
    std::string_view rest = *this;
    head = ZKCStringTokenize(rest, {&c, 1});
    tail = rest;
}

std::vector<ZKCharSpan> ZKCharSpan::splitLines(bool wide) const
{
    std::vector<ZKCharSpan> lines;
    // A span without data has no lines at all, while an empty text with an address has one empty
    // line.
    if (!data())
        return lines;
    size_t unitSize = wide ? sizeof(char16_t) : 1;
    // In wide mode an odd last byte is dropped, as it can't form a unit: 7 bytes are read as 3
    // units.
    std::string_view rest = substr(0, size() - size() % unitSize);
    // The line feed belongs to neither neighbour. A carriage return before it stays at the end of
    // its line, and a final line feed leaves an empty last line.
    for (size_t end; (end = findUnit(rest, '\n', wide)) != npos; rest.remove_prefix(end + unitSize))
        lines.emplace_back(rest.substr(0, end));
    lines.emplace_back(rest);
    return lines;
}

bool ZKCharSpan::find(std::string_view pattern, std::string_view text, size_t& offset, bool caseSensitive)
{
    auto found = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), [=](char a, char b) {
        return caseSensitive ? a == b : ZKCharToLower(a) == ZKCharToLower(b);
    });
    // std::search reports an empty pattern as found at the start, so that case is ruled out here.
    // `offset` is left alone on failure.
    if (pattern.empty() || found == text.end())
        return false;
    offset = found - text.begin();
    return true;
}

namespace {

bool isSchemeText(std::string_view scheme)
{
    // The emptiness test guards front(), which must not be called on an empty view.
    return !scheme.empty() && ZKCharIsLetter(scheme.front()) && std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return ZKCharIsLetter(c) || ZKCharIsDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

} // namespace

bool ZKCharSpan::hasURLScheme() const
{
    const size_t colon = find(':');
    if (colon == npos)
        return false;
    std::string_view scheme = substr(0, colon);
    return scheme.size() >= 2 && scheme.size() + 1 != size() && isSchemeText(scheme);
}

bool ZKCharSpan::couldBeURL() const
{
    // A text with a colon has to pass the first test, since a colon rules out the second: "http"
    // passes as a bare word, but "a:b" fails because its scheme has one character.
    return hasURLScheme() || (find(':') == npos && size() >= 2 && isSchemeText(*this));
}

bool ZKCharSpan::toInt32(int32_t& value) const
{
    // The parser moves the front of the view it is given, so it works on a copy. Whatever it
    // leaves unread makes the call fail.
    std::string_view rest = *this;
    return ZKParseInteger(rest, value) && rest.empty();
}

bool ZKCharSpan::toUInt32(uint32_t& value) const
{
    std::string_view rest = *this;
    return ZKParseUnsigned(rest, value) && rest.empty();
}

bool ZKCharSpan::toInt16(int16_t& value) const
{
    return parseWholeList(*this, value);
}

bool ZKCharSpan::toUInt16(uint16_t& value) const
{
    return parseWholeList(*this, value);
}

bool ZKCharSpan::toReal(double& value, bool octal) const
{
    std::string_view rest = *this;
    return ZKParseReal(rest, value, {.octal = octal}) && rest.empty();
}

bool ZKCharSpan::toBoolean(bool& value) const
{
    // Both words are tried before `value` is written, so any other text leaves it unchanged.
    bool isTrue = equalCaseless("true");
    if (!isTrue && !equalCaseless("false"))
        return false;
    value = isTrue;
    return true;
}

bool ZKCharSpan::toPoint(int16_t& x, int16_t& y) const
{
    // `x` may already be written when reading `y` fails, so neither is meaningful after false.
    return parseWholeList(*this, x, y);
}

bool ZKCharSpan::toRectangleEdges(int16_t& left, int16_t& top, int16_t& right, int16_t& bottom) const
{
    return parseWholeList(*this, left, top, right, bottom);
}
