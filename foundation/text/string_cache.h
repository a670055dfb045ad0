// What a string has derived from its text and keeps for the next time. Only the sources of this folder include it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ref.h"
#include "foundation/string.h"

// The positions that this folder remembers, apart from those of ZKStringRememberPosition's callers.
enum class ZKPositionKind : uint32_t { Delimited, Codepoint, LastCodepoints, Grapheme, LastGraphemes };

// Closer to the start than this, a position is found again faster than it is recalled.
inline constexpr uint32_t kZKMinRememberedDistance = 64;

constexpr uint64_t ZKPositionKey(ZKPositionKind kind, ZKStringOptions options = {}, uint32_t rangeStart = 0)
{
    constexpr uint64_t kOwnKey = uint64_t{1} << 63;
    constexpr unsigned kKindShift = 40;
    constexpr unsigned kOptionsShift = 32;
    return kOwnKey | static_cast<uint64_t>(kind) << kKindShift | uint64_t{options} << kOptionsShift | rangeStart;
}

struct ZKStringCache {
    // The cache of the record that holds the string's characters, made if need be.
    static ZKStringCache& of(ZKStringRef string);

    bool recall(uint64_t key, ZKTextView delimiter, ZKStringPosition& position);
    // The position lasts until one of the first `dependsOn` units changes, or others push it out.
    void remember(uint64_t key, ZKTextView delimiter, ZKStringPosition position, uint32_t dependsOn);
    void forgetFrom(uint32_t index);

    // The start of every chunk (string.h). A start at `offset` lasts until one of its first
    // `offset + slack` units changes; it is recalled only when that many units lie before `end`.
    void recordStart(uint64_t key, ZKTextView delimiter, ZKStringPosition position, uint32_t slack);
    bool recallStart(uint64_t key, ZKTextView delimiter, uint32_t index, uint32_t end, ZKStringPosition& position);

    // The lossy native form of UTF-16 text, behind ZKStringGetCString.
    ZKRef<ZKStringRef> nativeCopy;

    // The buffer that an immutable string had before its storage was converted. Its other owners cannot know of the
    // conversion, and may still be reading it.
    void* formerChars = nullptr;
    uint32_t formerCapacity = 0;

private:
    struct Slot {
        uint64_t key = 0;
        // 0 for a free slot.
        uint64_t lastUse = 0;
        ZKStringPosition position = {};
        uint32_t dependsOn = 0;
        std::u16string delimiter;
    };

    struct Starts {
        uint64_t key = 0;
        uint64_t lastUse = 0;
        uint32_t slack = 0;
        std::u16string delimiter;
        // offsets[k] is where chunk k starts.
        std::vector<uint32_t> offsets;
    };

    Slot* find(uint64_t key, ZKTextView delimiter);
    Starts* findStarts(uint64_t key, ZKTextView delimiter);

    std::array<Slot, 4> m_slots;
    // Lines, items and words may be read by turns. Made for the first start, since most strings never keep one.
    std::unique_ptr<std::array<Starts, 3>> m_starts;
    uint64_t m_clock = 0;
};
