// Copying runs of bytes that are mostly a few long, such as the parts of a line, without a call of memcpy.
#pragma once

#include <cstring>

#include "foundation/base.h"

// Copies that fit two words of a size are two overlapping moves of that size, which cost less than a call.
template <typename Word>
void ZKCopyOverlappingWords(ZKNativeChar* destination, const ZKNativeChar* source, size_t count)
{
    Word first;
    Word last;
    std::memcpy(&first, source, sizeof(Word));
    std::memcpy(&last, source + count - sizeof(Word), sizeof(Word));
    std::memcpy(destination, &first, sizeof(Word));
    std::memcpy(destination + count - sizeof(Word), &last, sizeof(Word));
}

// Copies bytes that do not overlap. The parts of a line, and the texts that scripts join, are mostly a few
// characters long.
inline void ZKCopyShortBytes(void* to, const void* from, size_t count)
{
    auto* destination = static_cast<ZKNativeChar*>(to);
    const auto* source = static_cast<const ZKNativeChar*>(from);
    if (count > 2 * sizeof(uint64_t))
        std::memcpy(destination, source, count);
    else if (count >= sizeof(uint64_t))
        ZKCopyOverlappingWords<uint64_t>(destination, source, count);
    else if (count >= sizeof(uint32_t))
        ZKCopyOverlappingWords<uint32_t>(destination, source, count);
    else if (count != 0) {
        destination[0] = source[0];
        destination[count / 2] = source[count / 2];
        destination[count - 1] = source[count - 1];
    }
}
