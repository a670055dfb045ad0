// Deleted objects wait in a pool until nothing on the machine stack can still be using them.
#include "object/deletion_pool.h"

#include "object/object.h"
#include "runloop/runloop_globals.h"

#include <algorithm>
#include <vector>

namespace {

struct Pool {
    uint64_t serial = 0;
    std::vector<ZKObject*> queue;
};

// Serial numbers rise with every push, so the pools still on the stack that are no newer than an object's own are
// exactly that pool and those around it.
struct PoolStack {
    std::vector<Pool> pools{1};
    uint64_t lastSerial = 0;
};
ZK_GLOBAL PoolStack gPools;

void requestDrain()
{
    gZKRunLoop.deferredWork |= kZKDeferredDeletion;
}

void append(std::vector<ZKObject*>& queue, const std::vector<ZKObject*>& objects)
{
    queue.insert(queue.end(), objects.begin(), objects.end());
}

} // namespace

void ZKDeletionPoolInitialize()
{
    gPools.pools.resize(1);
}

void ZKDeletionPoolFinalize()
{
    while (gPools.pools.size() > 1)
        ZKDeletionPoolPop();
    ZKDeletionPoolDrain();
}

void ZKDeletionPoolPush(bool doIt)
{
    if (!doIt)
        return;
    ZKDeletionPoolDrain();
    gPools.pools.push_back({++gPools.lastSerial, {}});
}

void ZKDeletionPoolPop(bool doIt)
{
    if (!doIt || gPools.pools.size() == 1)
        return;
    ZKDeletionPoolDrain();
    std::vector<ZKObject*> heldBack = std::move(gPools.pools.back().queue);
    gPools.pools.pop_back();
    append(gPools.pools.back().queue, heldBack);
    ZKDeletionPoolDrain();
}

void ZKDeletionPoolDrain()
{
    // A destructor may queue more objects, so the queue is taken away before it is walked.
    std::vector<ZKObject*> heldBack;
    while (!gPools.pools.back().queue.empty()) {
        for (ZKObject* object : std::exchange(gPools.pools.back().queue, {})) {
            if (ZKObjectPin::holdsBack(*object))
                heldBack.push_back(object);
            else
                delete object;
        }
    }
    append(gPools.pools.back().queue, heldBack);
}

uint64_t ZKDeletionPoolCurrent()
{
    return gPools.pools.back().serial;
}

void ZKDeletionPoolEnqueue(ZKObject* object, uint64_t birthPool)
{
    auto pool = std::find_if(gPools.pools.rbegin(), gPools.pools.rend(),
                             [&](const Pool& candidate) { return candidate.serial <= birthPool; });
    pool->queue.push_back(object);
    if (&*pool == &gPools.pools.front())
        requestDrain();
}

bool ZKObjectPin::holdsBack(const ZKObject& object)
{
    // Only the end of the outermost pin frees the object.
    ZKObjectPin* outermost = nullptr;
    for (ZKObjectPin* pin = s_innermost; pin; pin = pin->m_outer) {
        for (const ZKObject* inUse = pin->m_object; inUse; inUse = inUse->owner()) {
            if (inUse == &object)
                outermost = pin;
        }
    }
    if (outermost)
        outermost->m_delaysDeletion = true;
    return outermost != nullptr;
}

void ZKObjectPin::resumeDeletion()
{
    requestDrain();
}
