// The ways in which the find command matches its text.
#pragma once

#include <cstdint>

// How the find command matches its text.
enum class ZKFindMode : uint8_t { Normal = 1, Whole = 2, Word = 3, Characters = 4, String = 5 };
