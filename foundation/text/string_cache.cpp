// What a string has derived from its text and keeps for the next time.
#include "foundation/text/string_cache.h"

#include <algorithm>

#include "foundation/text/string_storage.h"

namespace {

bool holdsSameUnits(std::u16string_view units, ZKTextView text)
{
    if (units.size() != text.length())
        return false;
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (units[i] != text[i])
            return false;
    }
    return true;
}

} // namespace

ZKStringCache& ZKStringCache::of(ZKStringRef string)
{
    ZKStringCache*& cache = string->direct()->cache;
    if (!cache)
        cache = new ZKStringCache;
    return *cache;
}

ZKStringCache::Slot* ZKStringCache::find(uint64_t key, ZKTextView delimiter)
{
    for (Slot& slot : m_slots) {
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
    slot->lastUse = ++m_clock;
    position = slot->position;
    return true;
}

void ZKStringCache::remember(uint64_t key, ZKTextView delimiter, ZKStringPosition position, uint32_t dependsOn)
{
    Slot* slot = find(key, delimiter);
    if (!slot) {
        slot = std::min_element(m_slots.begin(), m_slots.end(),
                                [](const Slot& left, const Slot& right) { return left.lastUse < right.lastUse; });
        slot->key = key;
        slot->delimiter.resize(delimiter.length());
        ZKTextConvert(delimiter, slot->delimiter.data(), false);
    }
    slot->lastUse = ++m_clock;
    slot->position = position;
    slot->dependsOn = dependsOn;
}

void ZKStringCache::forgetFrom(uint32_t index)
{
    nativeCopy.reset();
    for (Slot& slot : m_slots) {
        if (index < slot.dependsOn)
            slot.lastUse = 0;
    }
}

void ZKStringRememberPosition(ZKStringRef string, uint64_t key, ZKStringPosition position)
{
    // Whether a chunk starts at an offset depends on the code point there, which may be two units long.
    ZKStringCache::of(string).remember(key, {}, position, position.offset + 2);
}

bool ZKStringRecallPosition(ZKStringRef string, uint64_t key, ZKStringPosition& position)
{
    ZKStringCache* cache = string->direct()->cache;
    return cache && cache->recall(key, {}, position);
}
