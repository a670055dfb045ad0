// Converting Bluetooth UUIDs between the short and whole forms that scripts write and the whole form that BlueZ speaks.
#include "externals/tolvBLE/ble_uuid.h"

#include <algorithm>
#include <cctype>

namespace {

// The Bluetooth base UUID follows the first eight digits of every short UUID.
constexpr std::string_view kBaseTail = "-0000-1000-8000-00805f9b34fb";
constexpr size_t kShortDigits = 4;
constexpr size_t kMediumDigits = 8;
constexpr size_t kWholeLength = 36;
// The groups of 8, 4, 4, 4 and 12 digits put the first dash at 8 and each later one five places
// on.
constexpr size_t kDashes[] = {8, 13, 18, 23};

bool allHex(std::string_view text)
{
    // An empty text passes as well; BLEUUIDParse turns it away by its length. The lambda takes an
    // unsigned char because isxdigit is undefined for most negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::toupper(c); });
    return result;
}

bool wholeForm(std::string_view text)
{
    if (text.size() != kWholeLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = std::find(std::begin(kDashes), std::end(kDashes), i) != std::end(kDashes);
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> BLEUUIDParse(std::string_view text)
{
    if (wholeForm(text))
        return lower(text);
    if (!allHex(text))
        return std::nullopt;
    // "180D" becomes "0000180d-0000-1000-8000-00805f9b34fb"; eight digits fill the head by
    // themselves and need no zeros.
    if (text.size() == kShortDigits)
        return "0000" + lower(text) + std::string(kBaseTail);
    if (text.size() == kMediumDigits)
        return lower(text) + std::string(kBaseTail);
    return std::nullopt;
}

std::string BLEUUIDString(std::string_view whole)
{
    // The tail is compared in lower case, so the UUID has to come as BLEUUIDParse gives it. The
    // length is tested first since substr throws past the end. A UUID off the base keeps all its
    // digits.
    if (whole.size() != kWholeLength || whole.substr(kMediumDigits) != kBaseTail)
        return upper(whole);
    const std::string_view head = whole.substr(0, kMediumDigits);
    // "0000180d" is read as "180D", while "12345678" has no form shorter than its eight digits.
    if (head.substr(0, kShortDigits) == "0000")
        return upper(head.substr(kShortDigits));
    return upper(head);
}

bool BLEUUIDList::admits(const std::string& whole) const
{
    // The strings must match exactly, so whole has to be in lower case with its dashes.
    return all || std::find(uuids.begin(), uuids.end(), whole) != uuids.end();
}

std::optional<BLEUUIDList> BLEUUIDListParse(std::string_view text, std::string* bad)
{
    BLEUUIDList list;
    if (text.empty())
        return list;
    list.all = false;
    size_t start = 0;
    // The bound lets start equal the size, so a newline at the end leaves one last empty line,
    // which does not parse: "180D\n" is refused with an empty bad.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        std::optional<std::string> whole = BLEUUIDParse(line);
        if (!whole) {
            *bad = std::string(line);
            return std::nullopt;
        }
        list.uuids.push_back(*whole);
        start = end + 1;
    }
    return list;
}

std::string BLEUUIDJoin(const std::vector<std::string>& wholes)
{
    std::string joined;
    for (const std::string& whole : wholes) {
        if (!joined.empty())
            joined += '\n';
        joined += BLEUUIDString(whole);
    }
    return joined;
}
