// Deleted objects wait in a pool until nothing on the machine stack can still be using them.
#pragma once

#include <cstdint>

class ZKObject;

void ZKDeletionPoolInitialize();
// Destroys everything that is still queued.
void ZKDeletionPoolFinalize();
// A wait that dispatches events runs in a pool of its own. Both do nothing unless `doIt` is set.
void ZKDeletionPoolPush(bool doIt = true);
void ZKDeletionPoolPop(bool doIt = true);
// Destroys what is queued in the current pool, except for objects that are in use.
void ZKDeletionPoolDrain();

// An object remembers the pool in which it was made, and is queued there or in the nearest outer one that is left. So a
// nested wait never destroys what the code that is waiting could still be using.
uint64_t ZKDeletionPoolCurrent();
void ZKDeletionPoolEnqueue(ZKObject* object, uint64_t birthPool);

// While this lives, a drain destroys neither the object nor any of its owners. It is taken for every running handler
// and every target; engine code that goes on using `this` after sending a message takes one too. Pins nest strictly.
class ZKObjectPin {
public:
    explicit ZKObjectPin(const ZKObject* object) : m_object(object), m_outer(s_innermost) { s_innermost = this; }

    ~ZKObjectPin()
    {
        s_innermost = m_outer;
        if (m_delaysDeletion) [[unlikely]]
            resumeDeletion();
    }

    ZKObjectPin(const ZKObjectPin&) = delete;
    ZKObjectPin& operator=(const ZKObjectPin&) = delete;

    // Whether the object or something it owns is pinned. If so, another drain is asked for when that pin ends.
    static bool holdsBack(const ZKObject& object);

private:
    static void resumeDeletion();

    static inline ZKObjectPin* s_innermost = nullptr;

    const ZKObject* m_object;
    ZKObjectPin* m_outer;
    bool m_delaysDeletion = false;
};
