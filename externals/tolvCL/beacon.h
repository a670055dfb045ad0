// Beacons as their advertisements carry them: a proximity UUID, a major and a minor number, and the signal strength
// that the beacon measures at one metre, in the manufacturer data of the advertisement. A beacon region names a
// UUID and, where it is not open, a major and a minor; ranging turns a beacon's signal strength into a distance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The company whose manufacturer data carries beacons, and the type and length that lead the record.
constexpr uint16_t kBeaconCompany = 0x004c;

// Beacons broadcast as measuring this at one metre, in dBm, when they are not told otherwise.
constexpr int kBeaconDefaultMeasuredPower = -59;

struct BeaconAdvertisement {
    // The UUID in its standard text form, upper case.
    std::string uuid;
    uint16_t major = 0;
    uint16_t minor = 0;
    int measuredPower = kBeaconDefaultMeasuredPower;
};

// The UUID in the standard text form (8-4-4-4-12 hexadecimal digits, either case), in upper case; none otherwise.
std::optional<std::string> BeaconUUIDParse(const std::string& text);

// The beacon that the manufacturer data of that company carries, if it is one.
std::optional<BeaconAdvertisement> BeaconFromManufacturerData(uint16_t company, const std::string& bytes);
// The manufacturer data, after the company, that advertises the beacon.
std::string BeaconManufacturerData(const BeaconAdvertisement& beacon);

struct BeaconRegion {
    std::string identifier;
    std::string uuid;
    // Open when none.
    std::optional<uint16_t> major;
    std::optional<uint16_t> minor;

    bool contains(const BeaconAdvertisement& beacon) const;
    // Identifier, UUID, major and minor, with tabs between; an open number reads "(null)", as it always has.
    std::string line() const;
};

enum class BeaconProximity { Unknown = 0, Immediate = 1, Near = 2, Far = 3 };

// "immediate", "near", "far" or "unknown".
const char* BeaconProximityWord(BeaconProximity proximity);

// A beacon as ranging hears it: the signal strength in dBm, 0 when it is not known.
struct RangedBeacon {
    BeaconAdvertisement beacon;
    int rssi = 0;

    // The distance in metres that the signal strength means, or -1 when it is not known.
    double accuracy() const;
    BeaconProximity proximity() const;
    // UUID, major, minor, proximity, signal strength and accuracy, with tabs between.
    std::string line() const;
};

// One line for each beacon, the nearest first and those of unknown distance last, joined with line feeds.
std::string BeaconRangedLines(std::vector<RangedBeacon> beacons);
