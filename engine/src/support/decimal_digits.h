// Whole numbers written as decimal digits, two at a time from the end of a buffer back, which needs no count of the
// digits first: the way the engine writes every integer that scripts see printed, counted or used as a key.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

// Room for any int64_t's digits and sign, with some to spare: the longest, "-9223372036854775808", has 20 characters.
inline constexpr size_t kZKDecimalDigitsRoom = 24;

// "00" to "99", for writing two digits at a time.
inline constexpr std::array<char, 200> kZKDecimalDigitPairs = [] {
    constexpr size_t kPairs = 100;
    constexpr size_t kBase = 10;
    std::array<char, 2 * kPairs> pairs{};
    for (size_t pair = 0; pair < kPairs; ++pair) {
        pairs[2 * pair] = static_cast<char>('0' + pair / kBase);
        pairs[2 * pair + 1] = static_cast<char>('0' + pair % kBase);
    }
    return pairs;
}();

// The digits of the number, with a "-" before those of a negative one, at the end of the buffer.
inline std::string_view ZKWriteDecimalDigits(int64_t value, std::span<char, kZKDecimalDigitsRoom> buffer)
{
    constexpr uint64_t kHundred = 100;
    constexpr uint64_t kTen = 10;
    char* const end = buffer.data() + buffer.size();
    char* first = end;
    // The magnitude of the most negative number has no positive int64_t.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    for (; magnitude >= kHundred; magnitude /= kHundred) {
        first -= 2;
        std::memcpy(first, &kZKDecimalDigitPairs[magnitude % kHundred * 2], 2);
    }
    if (magnitude >= kTen) {
        first -= 2;
        std::memcpy(first, &kZKDecimalDigitPairs[magnitude * 2], 2);
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    if (value < 0)
        *--first = '-';
    return {first, static_cast<size_t>(end - first)};
}
