// Reference counting for the objects that the platform layer hands to the engine.
#pragma once

#include "graphics/graphics_ref.h"

#include <cstdint>

// A new object has one reference; the last release destroys it.
class ZKPlatformCounted {
public:
    ZKPlatformCounted(const ZKPlatformCounted&) = delete;
    ZKPlatformCounted& operator=(const ZKPlatformCounted&) = delete;

    void retain() { ++m_references; }

    void release()
    {
        if (--m_references == 0)
            delete this;
    }

protected:
    ZKPlatformCounted() = default;
    virtual ~ZKPlatformCounted() = default;

private:
    uint32_t m_references = 1;
};

template <typename Object>
Object* ZKPlatformRetain(Object* object)
{
    if (object)
        object->retain();
    return object;
}

template <typename Object>
void ZKPlatformRelease(Object* object)
{
    if (object)
        object->release();
}
