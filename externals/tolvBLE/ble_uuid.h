// Bluetooth UUIDs as scripts write them and as BlueZ does. A script may give the 16-bit or 32-bit short form of a
// UUID on the Bluetooth base ("180D"), or the whole UUID with its dashes, in either case; BlueZ always speaks the whole
// UUID in lower case. Scripts are answered in the short form where there is one, in upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The whole UUID in lower case, or nothing when the text is no UUID.
std::optional<std::string> BLEUUIDParse(std::string_view text);

// Why BLEUUIDParse refused a text.
constexpr const char* kBLEUUIDParseReason = "invalid UUID string";

// The whole UUID as a script reads it: its short form when it lies on the Bluetooth base.
std::string BLEUUIDString(std::string_view whole);

// The UUIDs of a script's list, one to a line, in their whole form; no list (all) for an empty text. The line that
// does not parse is put into bad and nothing is answered.
struct BLEUUIDList {
    bool all = true;
    std::vector<std::string> uuids;

    bool admits(const std::string& whole) const;
};
std::optional<BLEUUIDList> BLEUUIDListParse(std::string_view text, std::string* bad);

// The UUIDs joined with newlines, each as a script reads it.
std::string BLEUUIDJoin(const std::vector<std::string>& wholes);
