// Describing settings as the platform's "%@" does. Lists and dictionaries take the layout of the old property lists:
//
//     (
//         red,
//         "light blue",
//             (
//             1
//         )
//     )
//
// Each element stands four spaces in from its collection, and a collection within one opens with its own indent after
// what leads up to it, which is why a nested list's parenthesis stands deeper than its elements. A dictionary lists its
// keys in order, each as `key = value;`. Strings and dates within a collection are quoted unless they are letters and
// digits alone, with quotes, backslashes and line breaks escaped and any character outside ASCII written as \U and
// four hex digits of its UTF-16 unit.
#include "externals/tolvSettings/settings_description.h"
#include "externals/support/vx_gobject.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kIndentWidth = 4;
// Dates count their seconds from the first moment of 2001, UTC, as the platform's do.
constexpr time_t kReferenceDate = 978307200;
// Data is written in groups of this many bytes.
constexpr size_t kDataGroup = 4;
constexpr char16_t kFirstPrintable = u' ';
constexpr char16_t kLastASCII = u'~';

std::string describeAt(plist_t node, unsigned depth);

std::string indent(unsigned depth)
{
    return std::string(depth * kIndentWidth, ' ');
}

std::string stringOf(plist_t node)
{
    char* text = nullptr;
    plist_get_string_val(node, &text);
    const VXMalloced<char> owned(text);
    return text ? text : "";
}

std::string realText(plist_t node)
{
    double value = 0;
    plist_get_real_val(node, &value);
    // The shortest text that reads back as the same number, so that no digit set is lost.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string integerText(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return std::to_string(static_cast<int64_t>(value));
}

std::string booleanText(plist_t node)
{
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value ? "1" : "0";
}

std::string dataText(plist_t node)
{
    uint64_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(plist_get_data_ptr(node, &length));
    std::string text = "<";
    for (uint64_t index = 0; bytes && index < length; ++index) {
        if (index > 0 && index % kDataGroup == 0)
            text += ' ';
        char pair[3];
        snprintf(pair, sizeof pair, "%02x", bytes[index]);
        text += pair;
    }
    return text + ">";
}

std::string dateText(plist_t node)
{
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    const time_t moment = kReferenceDate + seconds;
    tm parts{};
    gmtime_r(&moment, &parts);
    char text[64];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

bool needsQuotes(const std::string& text)
{
    return text.empty() || !std::all_of(text.begin(), text.end(), [](char each) {
               return (each >= 'a' && each <= 'z') || (each >= 'A' && each <= 'Z') || (each >= '0' && each <= '9');
           });
}

void appendEscaped(std::string& quoted, char16_t unit)
{
    switch (unit) {
    case u'"':
        quoted += "\\\"";
        return;
    case u'\\':
        quoted += "\\\\";
        return;
    case u'\n':
        quoted += "\\n";
        return;
    case u'\t':
        quoted += "\\t";
        return;
    case u'\r':
        quoted += "\\r";
        return;
    default:
        break;
    }
    if (unit >= kFirstPrintable && unit <= kLastASCII) {
        quoted += static_cast<char>(unit);
        return;
    }
    char escape[8];
    snprintf(escape, sizeof escape, "\\U%04x", static_cast<unsigned>(unit));
    quoted += escape;
}

std::string quotedText(const std::string& text)
{
    if (!needsQuotes(text))
        return text;
    glong count = 0;
    const VXGMemory<gunichar2> units(g_utf8_to_utf16(text.data(), glong(text.size()), nullptr, &count, nullptr));
    // Text that is not UTF-8 has no units to escape, and goes as it is.
    if (!units)
        return "\"" + text + "\"";
    std::string quoted = "\"";
    for (glong index = 0; index < count; ++index)
        appendEscaped(quoted, static_cast<char16_t>(units.get()[index]));
    return quoted + "\"";
}

// What an element of a collection at that depth reads as. A date is written as text, and quoted as text is.
std::string elementText(plist_t node, unsigned depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return quotedText(stringOf(node));
    case PLIST_DATE:
        return quotedText(dateText(node));
    default:
        return describeAt(node, depth);
    }
}

std::string listText(plist_t node, unsigned depth)
{
    std::string text = indent(depth) + "(\n";
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t index = 0; index < count; ++index) {
        text += indent(depth + 1) + elementText(plist_array_get_item(node, index), depth + 1);
        text += index + 1 < count ? ",\n" : "\n";
    }
    return text + indent(depth) + ")";
}

std::vector<std::pair<std::string, plist_t>> sortedEntries(plist_t node)
{
    std::vector<std::pair<std::string, plist_t>> entries;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    const VXMalloced<void> ownedIterator(iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        const VXMalloced<char> ownedKey(key);
        if (!key || !value)
            break;
        entries.emplace_back(key, value);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

std::string dictionaryText(plist_t node, unsigned depth)
{
    std::string text = indent(depth) + "{\n";
    for (const auto& [key, value] : sortedEntries(node))
        text += indent(depth + 1) + quotedText(key) + " = " + elementText(value, depth + 1) + ";\n";
    return text + indent(depth) + "}";
}

// A collection at a depth opens with that depth's indent; other values stand as they are wherever they are.
std::string describeAt(plist_t node, unsigned depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return stringOf(node);
    case PLIST_BOOLEAN:
        return booleanText(node);
    case PLIST_UINT:
        return integerText(node);
    case PLIST_REAL:
        return realText(node);
    case PLIST_ARRAY:
        return listText(node, depth);
    case PLIST_DICT:
        return dictionaryText(node, depth);
    case PLIST_DATA:
        return dataText(node);
    case PLIST_DATE:
        return dateText(node);
    default:
        // The keys and archive references of property lists are never the value of a setting.
        return "(value)";
    }
}

} // namespace

std::string SettingsDescribe(plist_t node)
{
    return node ? describeAt(node, 0) : "(null)";
}
