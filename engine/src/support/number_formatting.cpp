// Reals as text, at a given width and precision and with the trailing zeros that are kept.
#include "support/numbers.h"

#include "support/char_span.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// Negative results this close to zero are rounding noise.
constexpr double kNegativeNoise = -10 * DBL_EPSILON;

// A sign, the digits of the largest double, and the point.
constexpr size_t kLongestWholePart = DBL_MAX_10_EXP + 3;

// The same text as printf's "%0*.*f", whatever the locale.
void formatFixed(std::string& buffer, uint16_t width, uint16_t precision, double value)
{
    buffer.resize(kLongestWholePart + precision);
    char* end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision).ptr;
    buffer.resize(end - buffer.data());
    if (buffer.size() >= width)
        return;
    if (std::isfinite(value))
        buffer.insert(buffer.front() == '-' ? 1 : 0, width - buffer.size(), '0');
    else
        buffer.insert(0, width - buffer.size(), ' ');
}

} // namespace

void ZKStripTrailingZeros(std::string& text, uint16_t keep)
{
    size_t point = text.find('.');
    if (point == text.npos)
        return;
    size_t end = std::max(text.find_last_not_of('0'), std::min(point + keep, text.size() - 1));
    text.resize(end == point ? point : end + 1);
}

size_t ZKFormatRealToBuffer(std::string& buffer, uint16_t width, uint16_t precision, uint16_t keep, double value)
{
    formatFixed(buffer, width, precision, value < 0 && value >= kNegativeNoise ? 0 : value);
    ZKStripTrailingZeros(buffer, keep);
    if (buffer.front() == '-' && buffer.find_first_not_of("0.", 1) == buffer.npos)
        buffer.erase(0, 1);
    return buffer.size();
}

bool ZKRealToString(uint16_t width, uint16_t precision, uint16_t keep, ZKStringRef& string, double value)
{
    // Kept, because scripts format numbers all the time.
    static std::string buffer;
    ZKFormatRealToBuffer(buffer, width, precision, keep, value);
    return ZKStringCreateWithCharSpan(buffer, string);
}

bool ZKNumberFormatToString(uint16_t width, uint16_t trailing, uint16_t force, ZKStringRef& pattern)
{
    if (trailing == 0)
        return ZKStringCreateWithCharSpan(std::string(width, '0'), pattern);
    std::string text(std::max(width - trailing - 1, 0), '0');
    text.append(".").append(force, '0').append(std::max(trailing - force, 0), '#');
    return ZKStringCreateWithCharSpan(text, pattern);
}

void ZKNumberFormatFromString(ZKStringRef pattern, uint16_t& width, uint16_t& trailing, uint16_t& force)
{
    ZKCharSpan text(pattern);
    width = static_cast<uint16_t>(text.size());
    trailing = force = 0;
    size_t point = text.find('.');
    if (point == text.npos)
        return;

    // A point at the end of the pattern takes no room, whichever point it is.
    if (text.back() == '.')
        --width;
    std::string_view decimals = text.substr(point + 1);
    size_t forced = std::min(decimals.find('#'), decimals.size());
    force = static_cast<uint16_t>(forced);
    trailing = static_cast<uint16_t>(std::min(decimals.find_first_not_of('#', forced), decimals.size()));
}
