// Reading the address book's vCard files: unfolding lines, and the fields and picture of each card.
#include "externals/tolvContact/vcard.h"

#include "externals/support/vx_gobject.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <strings.h>
#include <vector>

namespace {

// Treats the .vcf files of a folder as one numbered run of cards and answers the embedded picture
// of one of them. VCardPicture walks the sorted files, has cardsOf split each into cards, and
// takes off their counts until the number falls within a file; pictureOfCard then searches that
// card. Nothing is kept between calls, so a lookup reads the files again up to the one it needs,
// and a number can mean another card once files or cards change.
constexpr std::string_view kBegin = "BEGIN:VCARD";
constexpr std::string_view kEnd = "END:VCARD";
// How a vCard 4 picture is written inline.
constexpr std::string_view kDataScheme = "data:";
constexpr std::string_view kBase64Marker = ";base64,";

// A line that starts with a space or a tab goes on the line before it; the folding is undone first.
std::vector<std::string> unfoldedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // getline leaves the carriage return of a CRLF ending, which would make END:VCARD fail its
        // comparison and would end up inside joined values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Just one blank is the folding mark, so any further ones stay as content. A blank at the
        // start of the very first line has nothing to join, and that line is kept as it is.
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t'))
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
    }
    return lines;
}

bool startsWithCaseless(std::string_view text, std::string_view prefix)
{
    // The size is compared first because a string_view need not end in a zero byte, and
    // strncasecmp could otherwise read past it.
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool equalsCaseless(std::string_view text, std::string_view other)
{
    return text.size() == other.size() && startsWithCaseless(text, other);
}

std::string decodeBase64(std::string text)
{
    gsize length = 0;
    // Picture bytes may contain zeros, so the string is built from the decoded length and not up
    // to the first zero.
    const VXGMemory<guchar> bytes(g_base64_decode(text.c_str(), &length));
    return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

// The bytes of a PHOTO line, whether vCard 3 (an ENCODING=b parameter) or vCard 4 (a data URI); none for a picture
// that is only linked.
std::optional<std::string> photoOf(const std::string& line)
{
    // The first colon ends the name and parameters; later ones, such as that of a data URI, stay
    // in the value.
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string parameters = line.substr(0, colon);
    const std::string value = line.substr(colon + 1);
    if (startsWithCaseless(value, kDataScheme)) {
        // In "data:image/png;base64,AAAA" the marker is found at 14 and is 8 long, so decoding
        // starts at 22.
        const size_t marker = value.find(kBase64Marker);
        if (marker == std::string::npos)
            return std::nullopt;
        return decodeBase64(value.substr(marker + kBase64Marker.size()));
    }
    std::istringstream stream(parameters);
    std::string parameter;
    // The first piece is the property name itself, which matches neither spelling. A line with no
    // such parameter falls through to none.
    while (std::getline(stream, parameter, ';')) {
        if (equalsCaseless(parameter, "ENCODING=b") || equalsCaseless(parameter, "ENCODING=BASE64"))
            return decodeBase64(value);
    }
    return std::nullopt;
}

// A property's name, past any group ("item1.PHOTO").
std::string_view nameOf(std::string_view line)
{
    // The name is cut off before the dot is looked for, so dots in parameters or the value do not
    // count. The result points into the caller's line and must not outlive it.
    const size_t end = line.find_first_of(";:");
    std::string_view name = line.substr(0, end == std::string_view::npos ? line.size() : end);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::vector<std::filesystem::path> cardFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && equalsCaseless(entry.path().extension().string(), ".vcf"))
            files.push_back(entry.path());
    }
    // The directory is listed in no fixed order; sorting is what makes the card numbers
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The cards of one file, each as its own text.
std::vector<std::string> cardsOf(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    std::vector<std::string> cards;
    std::string card;
    bool inCard = false;
    for (const std::string& line : unfoldedLines(text.str())) {
        // A BEGIN drops whatever was gathered before it, so a card that never reaches its END is
        // not counted and takes no number.
        if (equalsCaseless(line, kBegin)) {
            inCard = true;
            card.clear();
        } else if (inCard && equalsCaseless(line, kEnd)) {
            cards.push_back(card);
            inCard = false;
        } else if (inCard) {
            card += line + "\n";
        }
    }
    return cards;
}

std::optional<std::string> pictureOfCard(const std::string& card)
{
    for (const std::string& line : unfoldedLines(card)) {
        if (!equalsCaseless(nameOf(line), "PHOTO"))
            continue;
        // A linked, undecodable or empty photo does not end the search; a later PHOTO line may
        // still hold the bytes.
        if (std::optional<std::string> photo = photoOf(line); photo && !photo->empty())
            return photo;
    }
    return std::nullopt;
}

} // namespace

std::string VCardFolder()
{
    const char* data = getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (data && *data)
        return std::string(data) + "/contacts";
    const char* home = getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/contacts";
}

std::optional<std::string> VCardPicture(const std::string& folder, int32_t number)
{
    if (number < 1)
        return std::nullopt;
    int32_t remaining = number;
    for (const std::filesystem::path& file : cardFiles(folder)) {
        const std::vector<std::string> cards = cardsOf(file);
        // For number 5 and files of 3 and 4 cards, the first file leaves 2, which is index 1 in
        // the second. The remainder stays at least 1, because a count is only taken off when it is
        // smaller, so the index cannot wrap. A card without a picture ends the search too.
        if (size_t(remaining) <= cards.size())
            return pictureOfCard(cards[size_t(remaining) - 1]);
        remaining -= int32_t(cards.size());
    }
    return std::nullopt;
}
