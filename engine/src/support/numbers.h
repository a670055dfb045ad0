// Numbers, points, rectangles and booleans to and from text. None of this depends on the C locale.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ZKNumberSyntax {
    char delimiter = '\0'; // May end the number, and is consumed with it.
    bool round = false;    // A fraction is rounded instead of refused.
    bool octal = false;    // A leading 0 selects base 8.
};

// Read one number from the front of the text, with the white space around it, and leave the rest.
bool ZKParseInteger(std::string_view& text, int32_t& value, ZKNumberSyntax syntax = {});
bool ZKParseReal(std::string_view& text, double& value, ZKNumberSyntax syntax = {});

// A negative number wraps round.
bool ZKParseUnsigned(std::string_view& text, uint32_t& value, ZKNumberSyntax syntax = {});

// These read the whole string. The 16-bit forms, points and rectangles round fractions and keep the low bits.
bool ZKStringToInteger(ZKStringRef string, int32_t& value);
bool ZKStringToUnsigned(ZKStringRef string, uint32_t& value);
bool ZKStringToInt16(ZKStringRef string, int16_t& value);
bool ZKStringToUInt16(ZKStringRef string, uint16_t& value);
bool ZKStringToReal(ZKStringRef string, double& value, bool octal = false);
bool ZKStringToBoolean(ZKStringRef string, bool& value);
bool ZKStringToPoint(ZKStringRef string, int16_t& x, int16_t& y);
bool ZKStringToRectangleEdges(ZKStringRef string, int16_t& left, int16_t& top, int16_t& right, int16_t& bottom);

// Appends the points of the text. An empty line or a bad point becomes a separator, and the answer false.
bool ZKStringToPoints(std::vector<ZKPoint>& points, ZKStringRef string);

// The C library's syntax, in which the empty string is 0.
bool ZKStringToInt32(ZKStringRef string, int32_t& value);
bool ZKStringToDouble(ZKStringRef string, double& value);

// Replaces the buffer's text by the number, zero-padded to `width`, with `precision` decimals of which trailing
// zeros beyond the first `keep` are dropped. Answers the length.
size_t ZKFormatRealToBuffer(std::string& buffer, uint16_t width, uint16_t precision, uint16_t keep, double value);
bool ZKRealToString(uint16_t width, uint16_t precision, uint16_t keep, ZKStringRef& string, double value);
void ZKStripTrailingZeros(std::string& text, uint16_t keep);

// The number format that scripts start with, "0.######".
constexpr uint16_t kZKDefaultNumberWidth = 8;
constexpr uint16_t kZKDefaultNumberPrecision = 6;

// `trailing` is the most decimals and `force` the fewest.
bool ZKNumberFormatToString(uint16_t width, uint16_t trailing, uint16_t force, ZKStringRef& pattern);
void ZKNumberFormatFromString(ZKStringRef pattern, uint16_t& width, uint16_t& trailing, uint16_t& force);
