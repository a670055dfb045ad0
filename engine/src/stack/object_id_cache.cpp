// The objects of a stack by id, as lookups found them.
#include "stack/object_id_cache.h"

#include "stack/stack.h"

// Remembers objects under their nonzero ids through weak handles, drops an entry on removal only
// if it still refers to that very object, and checks each hit again on lookup, erasing it when it
// has gone stale.
void ZKObjectIdCache::insert(ZKObject* object)
{
    if (object && object->id() != 0)
        m_entries.insert_or_assign(object->id(), ZKObjectHandle(object));
}

void ZKObjectIdCache::remove(const ZKObject* object)
{
    auto found = m_entries.find(object->id());
    if (found != m_entries.end() && found->second.get() == object)
        m_entries.erase(found);
}

ZKObject* ZKObjectIdCache::find(uint32_t id)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return nullptr;
    ZKObject* object = found->second.get();
    if (!object || object->id() != id || object->getStack() != &m_stack) {
        m_entries.erase(found);
        return nullptr;
    }
    return object;
}
