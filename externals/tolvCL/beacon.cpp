// Beacon records in advertisements: reading and writing them, and the proximity that a signal strength means.
#include "externals/tolvCL/beacon.h"

#include "externals/support/vx_hex.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The record of a beacon in the manufacturer data: its type and the length of what follows, the UUID, the major and
// minor numbers big-endian, and the measured power as a signed byte.
constexpr uint8_t kRecordType = 0x02;
constexpr uint8_t kRecordLength = 0x15;
constexpr size_t kHeaderBytes = 2;
constexpr size_t kUUIDBytes = 16;
constexpr size_t kNumberBytes = 2;
constexpr size_t kMajorOffset = kHeaderBytes + kUUIDBytes;
constexpr size_t kMinorOffset = kMajorOffset + kNumberBytes;
constexpr size_t kPowerOffset = kMinorOffset + kNumberBytes;
constexpr size_t kRecordBytes = kPowerOffset + 1;
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xff;

// Where the dashes of a UUID's text stand.
constexpr size_t kDashes[] = {8, 13, 18, 23};
constexpr size_t kUUIDTextLength = 36;

// How fast a signal weakens with the distance: 2 in free space, where the strength falls with its square.
constexpr double kPathLossExponent = 2.0;
constexpr double kDecibelsPerDecade = 10.0;
// The distances, in metres, within which a beacon is immediate and near.
constexpr double kImmediateDistance = 0.5;
constexpr double kNearDistance = 3.0;

bool isDash(size_t index)
{
    return std::find(std::begin(kDashes), std::end(kDashes), index) != std::end(kDashes);
}

uint16_t bigEndian16(const std::string& bytes, size_t offset)
{
    return uint16_t((uint8_t(bytes[offset]) << kByteBits) | uint8_t(bytes[offset + 1]));
}

void appendBigEndian16(std::string& bytes, uint16_t value)
{
    bytes += char(value >> kByteBits);
    bytes += char(value & kByteMask);
}

std::string openOr(const std::optional<uint16_t>& number)
{
    return number ? std::to_string(*number) : "(null)";
}

} // namespace

std::optional<std::string> BeaconUUIDParse(const std::string& text)
{
    if (text.size() != kUUIDTextLength)
        return std::nullopt;
    std::string upper;
    for (size_t index = 0; index < text.size(); ++index) {
        const unsigned char c = text[index];
        if (isDash(index) ? c != '-' : !std::isxdigit(c))
            return std::nullopt;
        upper += char(std::toupper(c));
    }
    return upper;
}

std::optional<BeaconAdvertisement> BeaconFromManufacturerData(uint16_t company, const std::string& bytes)
{
    if (company != kBeaconCompany || bytes.size() < kRecordBytes || uint8_t(bytes[0]) != kRecordType ||
        uint8_t(bytes[1]) != kRecordLength)
        return std::nullopt;
    std::string uuid;
    for (size_t index = 0; index < kUUIDBytes; ++index) {
        VXAppendHexByte(uuid, uint8_t(bytes[kHeaderBytes + index]), VXHexCase::Upper);
        if (isDash(uuid.size()))
            uuid += '-';
    }
    return BeaconAdvertisement{uuid, bigEndian16(bytes, kMajorOffset), bigEndian16(bytes, kMinorOffset),
                               int(int8_t(bytes[kPowerOffset]))};
}

std::string BeaconManufacturerData(const BeaconAdvertisement& beacon)
{
    std::string bytes{char(kRecordType), char(kRecordLength)};
    // Two hexadecimal digits to a byte, the dashes between them aside.
    constexpr int kHexadecimal = 16;
    const std::string& uuid = beacon.uuid;
    for (size_t index = 0; index + 1 < uuid.size(); ++index) {
        if (uuid[index] == '-')
            continue;
        uint8_t byte = 0;
        std::from_chars(uuid.data() + index, uuid.data() + index + 2, byte, kHexadecimal);
        bytes += char(byte);
        ++index;
    }
    appendBigEndian16(bytes, beacon.major);
    appendBigEndian16(bytes, beacon.minor);
    bytes += char(int8_t(beacon.measuredPower));
    return bytes;
}

bool BeaconRegion::contains(const BeaconAdvertisement& beacon) const
{
    return beacon.uuid == uuid && (!major || *major == beacon.major) && (!minor || *minor == beacon.minor);
}

std::string BeaconRegion::line() const
{
    return identifier + "\t" + uuid + "\t" + openOr(major) + "\t" + openOr(minor);
}

const char* BeaconProximityWord(BeaconProximity proximity)
{
    switch (proximity) {
    case BeaconProximity::Immediate:
        return "immediate";
    case BeaconProximity::Near:
        return "near";
    case BeaconProximity::Far:
        return "far";
    case BeaconProximity::Unknown:
        break;
    }
    return "unknown";
}

double RangedBeacon::accuracy() const
{
    if (rssi == 0)
        return -1;
    return std::pow(10.0, double(beacon.measuredPower - rssi) / (kDecibelsPerDecade * kPathLossExponent));
}

BeaconProximity RangedBeacon::proximity() const
{
    const double distance = accuracy();
    if (distance < 0)
        return BeaconProximity::Unknown;
    if (distance < kImmediateDistance)
        return BeaconProximity::Immediate;
    return distance < kNearDistance ? BeaconProximity::Near : BeaconProximity::Far;
}

std::string RangedBeacon::line() const
{
    char numbers[64];
    snprintf(numbers, sizeof numbers, "\t%d\t%f", rssi, accuracy());
    return beacon.uuid + "\t" + std::to_string(beacon.major) + "\t" + std::to_string(beacon.minor) + "\t" +
           BeaconProximityWord(proximity()) + numbers;
}

std::string BeaconRangedLines(std::vector<RangedBeacon> beacons)
{
    // Unknown distances answer -1, and go after every known one.
    std::stable_sort(beacons.begin(), beacons.end(), [](const RangedBeacon& a, const RangedBeacon& b) {
        const double first = a.accuracy();
        const double second = b.accuracy();
        return first >= 0 && (second < 0 || first < second);
    });
    std::string lines;
    for (const RangedBeacon& beacon : beacons)
        lines += (lines.empty() ? "" : "\n") + beacon.line();
    return lines;
}
