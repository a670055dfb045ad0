// The keys that the engine treats specially. Key codes are X11 key symbols; a printable key is its character.
#pragma once

#include <cstdint>

constexpr uint32_t kZKKeySpace = ' ';
constexpr uint32_t kZKKeyLastCharacter = 0xFF;
constexpr uint32_t kZKKeyBackspace = 0xFF08;
constexpr uint32_t kZKKeyTab = 0xFF09;
constexpr uint32_t kZKKeyReturn = 0xFF0D;
constexpr uint32_t kZKKeyEscape = 0xFF1B;
// The mouse wheel reaches fields as these four keys.
constexpr uint32_t kZKKeyWheelDown = 0xFF1C;
constexpr uint32_t kZKKeyWheelUp = 0xFF1D;
constexpr uint32_t kZKKeyWheelRight = 0xFF1E;
constexpr uint32_t kZKKeyWheelLeft = 0xFF1F;
constexpr uint32_t kZKKeyHome = 0xFF50;
constexpr uint32_t kZKKeyLeft = 0xFF51;
constexpr uint32_t kZKKeyUp = 0xFF52;
constexpr uint32_t kZKKeyRight = 0xFF53;
constexpr uint32_t kZKKeyDown = 0xFF54;
constexpr uint32_t kZKKeyPageUp = 0xFF55;
constexpr uint32_t kZKKeyPageDown = 0xFF56;
constexpr uint32_t kZKKeyEnd = 0xFF57;
constexpr uint32_t kZKKeyInsert = 0xFF63;
constexpr uint32_t kZKKeyFirstKeypad = 0xFF80;
constexpr uint32_t kZKKeyEnter = 0xFF8D;
constexpr uint32_t kZKKeyLastKeypad = 0xFFBD;
constexpr uint32_t kZKKeyF1 = 0xFFBE;
constexpr uint32_t kZKKeyF35 = 0xFFE0;
constexpr uint32_t kZKKeyDelete = 0xFFFF;

// Symbols from here on are those of vendors, or stand for Unicode characters.
constexpr uint32_t kZKKeyFirstExtended = 0x01000000;
constexpr uint32_t kZKKeyCopy = 0x1004FF02;
constexpr uint32_t kZKKeyCut = 0x1004FF03;
constexpr uint32_t kZKKeyPaste = 0x1004FF04;
constexpr uint32_t kZKKeyUndo = 0x1004FF65;
constexpr uint32_t kZKKeyHelp = 0x1004FF6A;
