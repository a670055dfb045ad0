// UUIDs of versions 3, 4 and 5, and their text and byte forms.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// Integer fields in host order.
struct ZKUUID {
    uint32_t timeLow;
    uint16_t timeMid;
    uint16_t timeHiAndVersion;
    uint8_t clockSeqHiAndReserved;
    uint8_t clockSeqLow;
    uint8_t node[6];
};

using ZKUUIDBytes = std::array<uint8_t, 16>;

// Fails when no random bytes can be had.
bool ZKUUIDGenerateRandom(ZKUUID& uuid);
void ZKUUIDGenerateMD5(const ZKUUID& space, std::span<const uint8_t> name, ZKUUID& uuid);
void ZKUUIDGenerateSHA1(const ZKUUID& space, std::span<const uint8_t> name, ZKUUID& uuid);

// The network form: the three integers big-endian, then the clock and node bytes.
void ZKUUIDToBytes(const ZKUUID& uuid, ZKUUIDBytes& bytes);

// Reads the third field with its bytes swapped, as the name-based UUIDs always have been.
void ZKUUIDFromBytes(const ZKUUIDBytes& bytes, ZKUUID& uuid);

constexpr size_t kZKUUIDTextLength = 36;

// Writes 36 lower-case characters and a zero byte into at least 37, and answers 36.
size_t ZKUUIDFormat(const ZKUUID& uuid, char* text);

// Only the exact 36-character form with hyphens parses.
bool ZKUUIDParse(const char* text, ZKUUID& uuid);
