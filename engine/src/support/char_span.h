// A borrowed run of native characters, with the engine's own ways of searching it and of reading numbers from it.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZKCharSpan : public std::string_view {
public:
    constexpr ZKCharSpan() = default;
    constexpr ZKCharSpan(const char* chars, size_t length) : std::string_view(chars, length) {}
    constexpr ZKCharSpan(std::string_view text) : std::string_view(text) {}
    constexpr ZKCharSpan(const char* text) : std::string_view(text ? text : "") {}
    ZKCharSpan(const std::string& text) : std::string_view(text) {}

    // The span lasts while the value does and is not changed. Characters without a native form read as "?".
    explicit ZKCharSpan(ZKStringRef string) { setFromString(string); }
    void setFromString(ZKStringRef string);

    bool equalCaseless(std::string_view other) const;
    std::string lowered() const;

    // The text before and after the first `c`; the tail is empty when there is none.
    void splitAtChar(char c, ZKCharSpan& head, ZKCharSpan& tail) const;

    std::vector<ZKCharSpan> splitLines(bool wide = false) const;

    // An empty pattern is never found.
    using std::string_view::find;
    static bool find(std::string_view pattern, std::string_view text, size_t& offset, bool caseSensitive);

    // Whether the text begins with a scheme of two characters or more and does not end with its colon.
    bool hasURLScheme() const;
    // The same, or a text of two characters or more that could all be a scheme: such a word, too, is a URL that the
    // scripts are asked for.
    bool couldBeURL() const;

    // These read the whole span, as their ZKStringTo... counterparts do.
    bool toInt32(int32_t& value) const;
    bool toUInt32(uint32_t& value) const;
    bool toInt16(int16_t& value) const;
    bool toUInt16(uint16_t& value) const;
    bool toReal(double& value, bool octal = false) const;
    bool toBoolean(bool& value) const;
    bool toPoint(int16_t& x, int16_t& y) const;
    bool toRectangleEdges(int16_t& left, int16_t& top, int16_t& right, int16_t& bottom) const;
};
