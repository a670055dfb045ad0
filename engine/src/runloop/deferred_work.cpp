// The work that is put off until the run loop's next turn: deleting objects and redrawing.
#include "object/deletion_pool.h"
#include "render/redraw.h"
#include "runloop/runloop_globals.h"

namespace {

bool takeRequest(uint32_t bit)
{
    bool isRequested = gZKAttention.deferredWork & bit;
    gZKAttention.deferredWork &= ~bit;
    return isRequested;
}

} // namespace

void ZKProcessDeferredWork(uint32_t mask)
{
    if (takeRequest(mask & kZKDeferredDeletion))
        ZKDeletionPoolDrain();
    if (takeRequest(mask & kZKDeferredRedraw))
        ZKRedrawUpdateScreen();
}
