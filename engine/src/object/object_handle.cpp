// A weak reference to an object.
#include "object/object_handle.h"

#include "object/object.h"

bool ZKObjectHandle::wouldHold(const ZKObject* object)
{
    return object && !object->m_isDoomed;
}

ZKObjectHandle::ZKObjectHandle(ZKObject* object)
{
    if (!wouldHold(object))
        return;
    // The object holds a reference of its own, so that taking a handle for every message allocates nothing.
    if (!object->m_handleCell)
        object->m_handleCell = new Cell{1, object};
    m_cell = object->m_handleCell;
    retain();
}

void ZKObjectHandle::destroyCell()
{
    delete m_cell;
}

void ZKObject::invalidateHandles()
{
    ZKObjectHandle own;
    own.m_cell = std::exchange(m_handleCell, nullptr);
    if (own.m_cell)
        own.m_cell->object = nullptr;
}
