// The ways in which a script picks one object out of several.
#pragma once

#include <cstdint>
#include <optional>

// The values are the chunk codes of the words.
enum class ZKOrdinal : uint8_t {
    None = 0,
    Recent = 9,
    This,
    First,
    Second,
    Third,
    Fourth,
    Fifth,
    Sixth,
    Seventh,
    Eighth,
    Ninth,
    Tenth,
    Last,
    Next,
    Previous,
    Middle,
    Any,
    Id = 27,
    Expression, // A number or a name.
};

// The index from 0 that "first" to "tenth", "last", "middle" or "any" means among `count` objects. None for the other
// ordinals, and when there are too few objects.
std::optional<uint32_t> ZKOrdinalToIndex(ZKOrdinal ordinal, uint32_t count);
