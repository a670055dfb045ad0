// What a string has derived from its text and keeps for the next time.
#include "foundation/text/string_cache.h"

#include <algorithm>

#include "foundation/text/string_storage.h"

namespace {

// Whether a chunk starts at an offset depends on the code point there, which may be two units long.
constexpr uint32_t kRememberedSlack = 2;

// Remembered delimiters are kept as UTF-16 whatever the storage of the text they came from, so the
// same delimiter matches in either storage.
bool holdsSameUnits(std::u16string_view units, ZKTextView text)
{
    if (units.size() != text.length())
        return false;
    // The storage is asked once rather than for each unit.
    if (!text.isNative())
        return units == std::u16string_view(text.units(), text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (units[i] != ZKNativeCharToUnicode(text.nativeChars()[i]))
            return false;
    }
    return true;
}

} // namespace

ZKStringCache& ZKStringCache::of(ZKStringRef string)
{
    // A reference to the record's own field, so that a new cache is stored there and found by the
    // next call.
    ZKStringCache*& cache = string->direct()->cache;
    if (!cache)
        cache = new ZKStringCache;
    return *cache;
}

ZKStringCache::Slot* ZKStringCache::find(uint64_t key, ZKTextView delimiter)
{
    for (Slot& slot : m_slots) {
        // The test of lastUse matters for key 0 with an empty delimiter, which a slot that was
        // never filled would otherwise match.
        if (slot.key == key && slot.lastUse != 0 && holdsSameUnits(slot.delimiter, delimiter))
            return &slot;
    }
    return nullptr;
}

bool ZKStringCache::recall(uint64_t key, ZKTextView delimiter, ZKStringPosition& position)
{
    Slot* slot = find(key, delimiter);
    if (!slot)
        return false;
    // Counting up before the value is used makes the first stamp 1, which leaves 0 to mean free.
    slot->lastUse = ++m_clock;
    position = slot->position;
    return true;
}

void ZKStringCache::remember(uint64_t key, ZKTextView delimiter, ZKStringPosition position, uint32_t dependsOn)
{
    Slot* slot = find(key, delimiter);
    if (!slot) {
        // Free slots have the lowest stamp, 0, and so are taken first; after them goes the slot
        // unused for longest.
        slot = std::min_element(m_slots.begin(), m_slots.end(),
                                [](const Slot& left, const Slot& right) { return left.lastUse < right.lastUse; });
        slot->key = key;
        slot->delimiter.resize(delimiter.length());
        ZKTextConvert(delimiter, slot->delimiter.data(), ZKTextStorage::Wide);
    }
    slot->lastUse = ++m_clock;
    slot->position = position;
    slot->dependsOn = dependsOn;
}

void ZKStringCache::forgetFrom(uint32_t index)
{
    // The copy is made from the whole text, so a change at any index outdates it.
    nativeCopy.reset();
    for (Slot& slot : m_slots) {
        // A position at offset 100 with a slack of 2 depends on the units 0 to 101: a change at
        // 101 frees the slot, one at 102 does not.
        if (index < slot.dependsOn)
            slot.lastUse = 0;
    }
    // The starts before the change stay, since each depends only on the units before it.
    if (!m_starts)
        return;
    for (Starts& starts : *m_starts) {
        std::vector<uint32_t>& offsets = starts.offsets;
        // Offsets rise with the chunk number, which the binary search relies on, and the 64-bit
        // sum cannot wrap. With offsets 0, 10, 20 and a slack of 2, a change at 21 drops 20 (22 >
        // 21) and keeps 10. A change at 1 empties the list.
        const auto kept = std::partition_point(
            offsets.begin(), offsets.end(), [&](uint32_t offset) { return uint64_t{offset} + starts.slack <= index; });
        offsets.erase(kept, offsets.end());
    }
}

ZKStringCache::Starts* ZKStringCache::findStarts(uint64_t key, ZKTextView delimiter)
{
    if (!m_starts)
        return nullptr;
    for (Starts& starts : *m_starts) {
        if (starts.key == key && starts.lastUse != 0 && holdsSameUnits(starts.delimiter, delimiter))
            return &starts;
    }
    return nullptr;
}

void ZKStringCache::recordStart(uint64_t key, ZKTextView delimiter, ZKStringPosition position, uint32_t slack)
{
    Starts* starts = findStarts(key, delimiter);
    if (!starts) {
        // A list has to begin with chunk 0, so a later start is not kept when there is no list to
        // add it to.
        if (position.index != 0)
            return;
        if (!m_starts)
            m_starts = std::make_unique<std::array<Starts, 3>>();
        starts = std::min_element(m_starts->begin(), m_starts->end(),
                                  [](const Starts& left, const Starts& right) { return left.lastUse < right.lastUse; });
        starts->key = key;
        starts->slack = slack;
        starts->offsets.clear();
        starts->delimiter.resize(delimiter.length());
        ZKTextConvert(delimiter, starts->delimiter.data(), ZKTextStorage::Wide);
    }
    starts->lastUse = ++m_clock;
    // Only the next chunk in sequence is added, which keeps offsets[k] the start of chunk k. With
    // three starts held, chunk 3 is appended, while chunk 1 is already known and chunk 5 would
    // leave a gap.
    if (position.index == starts->offsets.size())
        starts->offsets.push_back(position.offset);
}

bool ZKStringCache::recallStart(uint64_t key, ZKTextView delimiter, uint32_t index, uint32_t end,
                                ZKStringPosition& position)
{
    Starts* starts = findStarts(key, delimiter);
    if (!starts || starts->offsets.empty())
        return false;
    starts->lastUse = ++m_clock;
    const std::vector<uint32_t>& offsets = starts->offsets;
    // Gives the nearest known start at or before the wanted chunk, and the caller learns from
    // position.index which one it got. With offsets 0, 10, 20, a slack of 2 and `end` 21, a
    // request for chunk 5 tries chunk 2, rejects it (22 > 21) and answers chunk 1 at 10. Chunk 0
    // is accepted without the test.
    size_t chunk = std::min<size_t>(index, offsets.size() - 1);
    while (chunk > 0 && uint64_t{offsets[chunk]} + starts->slack > end)
        --chunk;
    position = {uint32_t(chunk), offsets[chunk]};
    return true;
}

void ZKStringRememberPosition(ZKStringRef string, uint64_t key, ZKStringPosition position)
{
    ZKStringCache::of(string).remember(key, {}, position, position.offset + kRememberedSlack);
}

bool ZKStringRecallPosition(ZKStringRef string, uint64_t key, ZKStringPosition& position)
{
    // Reads the field instead of calling ZKStringCache::of, so that a mere question does not
    // allocate a cache.
    ZKStringCache* cache = string->direct()->cache;
    return cache && cache->recall(key, {}, position);
}

void ZKStringRecordChunkStart(ZKStringRef string, uint64_t key, ZKStringPosition position)
{
    ZKStringCache::of(string).recordStart(key, {}, position, kRememberedSlack);
}

bool ZKStringRecallChunkStart(ZKStringRef string, uint64_t key, uint32_t index, ZKStringPosition& position)
{
    ZKStringCache* cache = string->direct()->cache;
    return cache && cache->recallStart(key, {}, index, ZKStringGetLength(string), position);
}
