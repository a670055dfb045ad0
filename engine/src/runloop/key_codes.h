// The keys that the engine treats specially. Key codes are X11 key symbols; a printable key is its character.
#pragma once

#include <cstdint>

#define ZK_KEY(name, symbol) constexpr uint32_t kZKKey##name = symbol;
#include "runloop/key_codes.def"
#undef ZK_KEY

constexpr uint32_t kZKKeySpace = ' ';
constexpr uint32_t kZKKeyLastCharacter = 0xFF;
// The keypad's symbols lie between these two; the function keys follow them.
constexpr uint32_t kZKKeyFirstKeypad = kZKKeyKeypadSpace;
constexpr uint32_t kZKKeyLastKeypad = kZKKeyKeypadEqual;
constexpr uint32_t kZKKeyF35 = kZKKeyF1 + 34;

// Symbols from here on are those of vendors, or stand for Unicode characters.
constexpr uint32_t kZKKeyFirstExtended = 0x01000000;
