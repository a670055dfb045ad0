// The three containers that a HyperCard stack comes in: the data fork alone, MacBinary, and BinHex 4.0 text.
#include "stack_file/hypercard/hypercard_containers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

namespace {

constexpr std::string_view kStackType = "STAK";

// A plain data fork starts with the stack block: its size, then its type.
constexpr size_t kPlainTypeOffset = 4;

// MacBinary: a 128-byte header, then each fork padded to a multiple of 128 bytes. Its bytes 0, 74 and 82 are zero,
// which no BinHex text has there.
constexpr size_t kMacBinaryBlock = 128;
constexpr size_t kMacBinaryZeroBytes[] = {0, 74, 82};
constexpr size_t kMacBinaryType = 65;
constexpr size_t kMacBinaryDataLength = 83;
constexpr size_t kMacBinaryResourceLength = 87;

// BinHex: the marker is looked for in the first line or so.
constexpr size_t kBinHexMarkerWindow = 255;
constexpr std::string_view kBinHexMarker = "binhex";
constexpr std::string_view kBinHexAlphabet = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr unsigned char kRunMarker = 0x90;
// Runs can make a text 255 times longer; no stack comes near this.
constexpr size_t kLargestExpansion = size_t(1) << 30;
// After the name: a version byte, then the type at 1, the data length at 11 and the resource length at 15, and the
// header's check at 19; the data fork starts at 21.
constexpr size_t kBinHexType = 2;
constexpr size_t kBinHexDataLength = 12;
constexpr size_t kBinHexResourceLength = 16;
constexpr size_t kBinHexDataStart = 22;
constexpr size_t kForkCheckSize = 2;

std::optional<uint32_t> bigEndian32(std::string_view bytes, size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return std::nullopt;
    uint32_t value = 0;
    for (size_t index = 0; index < 4; ++index)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

bool hasTypeAt(std::string_view bytes, size_t offset)
{
    return offset <= bytes.size() && bytes.substr(offset).starts_with(kStackType);
}

// `length` bytes from `offset`, or false when they are not all there.
bool takeFork(std::string_view bytes, uint64_t offset, uint64_t length, std::string& fork)
{
    if (offset > bytes.size() || length > bytes.size() - offset)
        return false;
    fork.assign(bytes.substr(size_t(offset), size_t(length)));
    return true;
}

bool unwrapMacBinary(std::string_view file, ZKHyperCardForks& forks)
{
    std::optional<uint32_t> dataLength = bigEndian32(file, kMacBinaryDataLength);
    std::optional<uint32_t> resourceLength = bigEndian32(file, kMacBinaryResourceLength);
    if (!hasTypeAt(file, kMacBinaryType) || !dataLength || !resourceLength)
        return false;
    uint64_t resourceStart =
        kMacBinaryBlock + (uint64_t(*dataLength) + kMacBinaryBlock - 1) / kMacBinaryBlock * kMacBinaryBlock;
    if (!takeFork(file, kMacBinaryBlock, *dataLength, forks.data))
        return false;
    // A resource fork that was cut off in the transfer leaves the stack without its icons and sounds.
    if (!takeFork(file, resourceStart, *resourceLength, forks.resources))
        forks.resources.clear();
    return true;
}

std::array<int8_t, 256> makeDecodingTable()
{
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (size_t index = 0; index < kBinHexAlphabet.size(); ++index)
        table[static_cast<unsigned char>(kBinHexAlphabet[index])] = int8_t(index);
    return table;
}

// Six bits to a character, four characters to three bytes; a last group may be short.
bool decodeCharacters(std::string_view text, std::string& packed)
{
    static const std::array<int8_t, 256> kTable = makeDecodingTable();
    uint32_t bits = 0;
    int count = 0;
    for (char each : text) {
        if (each == '\n' || each == '\r')
            continue;
        if (each == ':')
            return true;
        int8_t value = kTable[static_cast<unsigned char>(each)];
        if (value < 0)
            return false;
        bits = bits << 6 | uint32_t(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            packed += char((bits >> count) & 0xFF);
        }
    }
    // A text that never closes is cut short.
    return false;
}

// A byte, the marker and a count is that byte as many times; the marker and 0 is the marker itself.
bool expandRuns(std::string_view packed, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(packed.size());
    for (size_t index = 0; index < packed.size(); ++index) {
        auto byte = static_cast<unsigned char>(packed[index]);
        if (byte != kRunMarker) {
            bytes += char(byte);
            continue;
        }
        if (index + 1 >= packed.size())
            return false;
        auto count = static_cast<unsigned char>(packed[++index]);
        if (count == 0) {
            bytes += char(kRunMarker);
            continue;
        }
        if (bytes.empty() || bytes.size() + count > kLargestExpansion)
            return false;
        bytes.append(count - 1u, bytes.back());
    }
    return true;
}

size_t findCaseless(std::string_view text, std::string_view what)
{
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    auto found = std::search(text.begin(), text.end(), what.begin(), what.end(), same);
    return found == text.end() ? std::string_view::npos : size_t(found - text.begin());
}

// Where the encoded text begins, after the colon that follows the marker; npos when there is none.
size_t binHexStart(std::string_view file)
{
    std::string_view opening = file.substr(0, kBinHexMarkerWindow);
    opening = opening.substr(0, opening.find('\0'));
    size_t marker = findCaseless(opening, kBinHexMarker);
    size_t colon = marker == std::string_view::npos ? marker : opening.find(':', marker);
    return colon == std::string_view::npos ? colon : colon + 1;
}

bool unwrapBinHex(std::string_view file, ZKHyperCardForks& forks)
{
    size_t start = binHexStart(file);
    std::string decoded;
    if (start == std::string_view::npos || !ZKBinHexDecode(file.substr(start), decoded))
        return false;

    std::string_view bytes = decoded;
    size_t nameLength = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    std::optional<uint32_t> dataLength = bigEndian32(bytes, nameLength + kBinHexDataLength);
    std::optional<uint32_t> resourceLength = bigEndian32(bytes, nameLength + kBinHexResourceLength);
    if (bytes.empty() || !hasTypeAt(bytes, nameLength + kBinHexType) || !dataLength || !resourceLength)
        return false;
    uint64_t dataStart = nameLength + kBinHexDataStart;
    if (!takeFork(bytes, dataStart, *dataLength, forks.data))
        return false;
    if (!takeFork(bytes, dataStart + *dataLength + kForkCheckSize, *resourceLength, forks.resources))
        forks.resources.clear();
    forks.decodedInMemory = true;
    return true;
}

// A file shorter than the MacBinary header cannot be one.
bool looksLikeMacBinary(std::string_view file)
{
    return file.size() >= kMacBinaryBlock && std::all_of(std::begin(kMacBinaryZeroBytes), std::end(kMacBinaryZeroBytes),
                                                         [&](size_t offset) { return file[offset] == '\0'; });
}

} // namespace

bool ZKBinHexDecode(std::string_view text, std::string& bytes)
{
    std::string packed;
    return decodeCharacters(text, packed) && expandRuns(packed, bytes);
}

bool ZKHyperCardMayBeStack(std::string_view opening)
{
    if (hasTypeAt(opening, kPlainTypeOffset))
        return true;
    return looksLikeMacBinary(opening) ? hasTypeAt(opening, kMacBinaryType) : binHexStart(opening) != std::string::npos;
}

bool ZKHyperCardUnwrap(std::string_view file, ZKHyperCardForks& forks)
{
    // Each container checks its own lengths: runs make a BinHex text of a small stack shorter than the stack's first
    // block.
    forks = {};
    if (hasTypeAt(file, kPlainTypeOffset)) {
        forks.data.assign(file);
        return true;
    }
    return looksLikeMacBinary(file) ? unwrapMacBinary(file, forks) : unwrapBinHex(file, forks);
}
