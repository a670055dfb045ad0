// The capsule: the user's program as a standalone engine carries it. A stream of typed sections, each a big-endian
// header, its bytes and zero bytes up to a multiple of 4; the stream is compressed as raw deflate data and scrambled
// with a word derived from its MD5 digest. docs/standalone.md describes it for readers of our own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ZKCapsuleSection : uint32_t {
    End = 0,
    Prologue = 1,
    Digest = 2,
    MainStack = 3,
    External = 4,
    Module = 5,
    AuxiliaryStack = 6,
    Redirect = 7,
    StartupScript = 8,
    FontMapping = 9,
    Library = 10,
};

struct ZKCapsuleHeader {
    uint32_t type;
    uint32_t length;
};

// The largest header: the long form, of two words.
constexpr size_t kZKCapsuleHeaderMax = 8;
constexpr size_t kZKCapsulePrologueLength = 8;
constexpr size_t kZKCapsuleDigestLength = 16;
constexpr size_t kZKCapsuleAlignment = 4;

// Writes the short or the long form into `bytes` and answers its length.
size_t ZKCapsuleEncodeHeader(ZKCapsuleHeader header, std::array<uint8_t, kZKCapsuleHeaderMax>& bytes);
// Reads a header from the front of `bytes`; none when they end first. `consumed` receives its length.
std::optional<ZKCapsuleHeader> ZKCapsuleDecodeHeader(std::span<const uint8_t> bytes, size_t& consumed);

// The scrambler word that the capsule's digest gives.
uint32_t ZKCapsuleScramblerWord(const std::array<uint8_t, kZKCapsuleDigestLength>& digest);
// Scrambling and unscrambling are the same transform of whole little-endian words, from the start of the bytes that
// lie before the scrambler word; a part of a word at their end stays as it is. `firstWord` is the index of the first
// word given, so that blocks can be done in any order.
void ZKCapsuleScramble(uint32_t scramblerWord, uint32_t firstWord, std::span<uint8_t> words);

// A text section holds the engine's native characters; a text that has characters outside them is UTF-8 instead,
// after this mark, so that nothing of it is lost. So is a native text whose bytes would begin with the mark.
constexpr std::string_view kZKCapsuleUTF8Mark = "\xEF\xBB\xBF";

// The size word that stands at the start of the project section: the top bit says that the capsule is in a file of
// its own beside the program.
constexpr uint32_t kZKCapsuleSpilledBit = 0x80000000;
