// The scrambles and digests behind stack protection. Saved stacks depend on every constant here: none may change.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

using ZKStackKey = std::array<uint8_t, 8>;

// The first bytes of the key data, padded with zeros.
ZKStackKey ZKStackKeyFromBytes(std::string_view bytes);

// Exact inverses that keep the length.
void ZKStackEncipher(std::span<uint8_t> bytes, const ZKStackKey& key);
void ZKStackDecipher(std::span<uint8_t> bytes, const ZKStackKey& key);
// Without a key. Printable ASCII stays printable; other bytes are only moved.
void ZKStackScramblePrintable(std::span<uint8_t> bytes);

// Which way each byte is rotated: forward to scramble, back to restore.
enum class ZKByteRotation : bool { Back, Forward };
// Rotates each byte by an amount that depends on its position.
void ZKStackRotateBytes(std::span<uint8_t> bytes, ZKByteRotation rotation);

// The key that a password gives. None of its bytes is zero.
ZKStackKey ZKStackDigestPassword(std::string_view password);
// Whether the key comes from the password, by that digest or by one of the two that older engines used.
bool ZKStackKeyMatches(std::string_view key, std::string_view keyString, std::string_view password);

// The password of the stacks inside a standalone application.
std::array<uint8_t, 20> ZKStackDeriveStandalonePassword(std::string_view seed, std::string_view engineVersion);
