// The ways in which a script picks one object out of several.
#include "stack/ordinal.h"

#include "support/random.h"

// Turns an ordinal into an index below the count: of 4 objects "last" gives 3, "middle" gives 2
// and "third" gives 2, while "fifth" gives none, as does anything when there are no objects.
std::optional<uint32_t> ZKOrdinalToIndex(ZKOrdinal ordinal, uint32_t count)
{
    if (count == 0)
        return std::nullopt;
    if (ordinal == ZKOrdinal::Last)
        return count - 1;
    if (ordinal == ZKOrdinal::Middle)
        return count / 2;
    if (ordinal == ZKOrdinal::Any)
        return ZKRandom(count);
    if (ordinal < ZKOrdinal::First || ordinal > ZKOrdinal::Tenth)
        return std::nullopt;

    const uint32_t index = static_cast<uint32_t>(ordinal) - static_cast<uint32_t>(ZKOrdinal::First);
    return index < count ? std::optional(index) : std::nullopt;
}
