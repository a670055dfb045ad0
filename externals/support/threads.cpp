// Living with work that finishes later and elsewhere: waits on which a handler blocks while the engine goes on, hops
// to the main thread, and messages posted from any thread.
#include "externals/support/support_internal.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

// The mutex guards the count and both flags; options does not change after construction. The first
// reference is the creator's. broken outlasts the run that it ended and is cleared only by
// VXWaitReset.
struct __VXWait {
    uint32_t references = 1;
    uint32_t options;
    bool running = false;
    bool broken = false;
    std::mutex mutex;

    explicit __VXWait(uint32_t o) : options(o) {}
};

namespace {

// What the main thread makes of a post, on the caller's stack while the caller waits for it.
struct PostRecord {
    // The pointers are borrowed from the caller of VXObjectPostV, so whatever must outlive that
    // call is copied or retained in queueDelivery.
    VXObjectRef object;
    const char* message;
    const char* format;
    va_list arguments;
    // Stays an error unless the perform step runs: a hop dropped at shutdown has sent nothing.
    VXError result = kVXErrorOutOfMemory;
};

// A message waiting for its delivery, owned by the engine's queue once it is queued.
struct QueuedMessage {
    QueuedMessage() = default;
    QueuedMessage(const QueuedMessage&) = delete;
    QueuedMessage& operator=(const QueuedMessage&) = delete;
    // Copes with a half-filled message: object is set only once its retain has succeeded, so a
    // failure on the way releases just what was taken.
    ~QueuedMessage()
    {
        if (object)
            VXEngine()->object_release(object);
        VXArgumentsDestroy(arguments, count);
    }

    VXObjectRef object = nullptr;
    VXMalloced<char> message;
    ZKVariableRef* arguments = nullptr;
    uint32_t count = 0;
};

void deliver(void* context, uint32_t flags)
{
    const std::unique_ptr<QueuedMessage> queued(static_cast<QueuedMessage*>(context));
    if ((flags & kZKExternalCallbackCancelled) == 0) {
        uint32_t status = 0;
        VXEngine()->object_dispatch(queued->object, 0, queued->message.get(), queued->arguments, queued->count,
                                    &status);
    }
}

VXError queueDelivery(PostRecord& record)
{
    const ZKExternalInterface& engine = *VXEngine();
    std::unique_ptr<QueuedMessage> queued(new (std::nothrow) QueuedMessage);
    if (!queued)
        return kVXErrorOutOfMemory;
    // The arguments are evaluated now, while the poster waits, so the message carries the values
    // of the moment of posting rather than of delivery.
    VXError error = VXArgumentsCreateV(record.format, record.arguments, &queued->arguments, &queued->count);
    if (error == kVXErrorNone) {
        error = engine.object_retain(record.object);
        queued->object = error == kVXErrorNone ? record.object : nullptr;
    }
    if (error == kVXErrorNone) {
        // The caller's text may be gone by the time of delivery. A null message becomes an empty
        // one, which leaves null to mean that strdup failed.
        queued->message.reset(strdup(record.message ? record.message : ""));
        error = queued->message ? kVXErrorNone : kVXErrorOutOfMemory;
    }
    // A second hop, this one not waited for, so the poster can return before the handler runs.
    if (error == kVXErrorNone)
        error = engine.run_on_main_thread(reinterpret_cast<void*>(deliver), queued.get(),
                                          kZKExternalRunDontWait | kZKExternalRunTakesCancel | kZKExternalRunNoEffect);
    // Once queued, the message is the engine's to deliver or cancel, and deliver lets go of it either way.
    if (error == kVXErrorNone)
        queued.release();
    return error;
}

void perform(void* context)
{
    auto* record = static_cast<PostRecord*>(context);
    record->result = queueDelivery(*record);
}

void VXRunBlockOnSystemThreadCallback(void* context)
{
    (*static_cast<VXBlock*>(context))();
}

} // namespace

VXError VXWaitCreate(uint32_t options, VXWaitRef* wait)
{
    *wait = new (std::nothrow) __VXWait(options);
    return *wait ? kVXErrorNone : kVXErrorOutOfMemory;
}

VXError VXWaitRetain(VXWaitRef wait)
{
    if (!wait)
        return kVXErrorNoWait;
    std::lock_guard lock(wait->mutex);
    ++wait->references;
    return kVXErrorNone;
}

VXError VXWaitRelease(VXWaitRef wait)
{
    if (!wait)
        return kVXErrorNoWait;
    bool last = false;
    {
        std::lock_guard lock(wait->mutex);
        last = --wait->references == 0;
    }
    // Deleted only after the lock is gone, since the guard would otherwise unlock a mutex that no
    // longer exists.
    if (last)
        delete wait;
    return kVXErrorNone;
}

VXError VXWaitIsRunning(VXWaitRef wait, bool* running)
{
    if (!wait)
        return kVXErrorNoWait;
    std::lock_guard lock(wait->mutex);
    *running = wait->running;
    return kVXErrorNone;
}

VXError VXWaitRun(VXWaitRef wait)
{
    if (!wait)
        return kVXErrorNoWait;
    std::unique_lock lock(wait->mutex);
    // A wait has one runner at a time; a nested or concurrent run is turned away rather than
    // queued.
    if (wait->running)
        return kVXErrorWaitRunning;
    wait->running = true;
    VXError result = kVXErrorNone;
    // A return from wait_run does not prove that this wait was broken, as the engine is not told
    // which wait is meant; the flag decides. A wait broken in an earlier run and not reset returns
    // here at once, without error.
    while (!wait->broken) {
        // Never held across the engine's wait, in which the breaking callback may run.
        lock.unlock();
        result = VXEngine()->wait_run(nullptr, wait->options & kVXWaitDispatch);
        lock.lock();
        if (result != kVXErrorNone)
            break;
    }
    wait->running = false;
    return result;
}

VXError VXWaitBreak(VXWaitRef wait)
{
    if (!wait)
        return kVXErrorNoWait;
    std::lock_guard lock(wait->mutex);
    // A break before the run is not remembered, so callers that may finish early need a flag of
    // their own, as VXCompletion has. A second break does not reach the engine.
    if (wait->running && !wait->broken) {
        wait->broken = true;
        VXEngine()->wait_break(nullptr, 0);
    }
    return kVXErrorNone;
}

VXError VXWaitReset(VXWaitRef wait)
{
    if (!wait)
        return kVXErrorNoWait;
    std::lock_guard lock(wait->mutex);
    if (wait->running)
        return kVXErrorWaitRunning;
    wait->broken = false;
    return kVXErrorNone;
}

VXError VXRunOnSystemThread(ZKExternalCallback callback, void* context)
{
    // Below interface 4 the callback runs directly on the calling thread, and success is reported.
    if (VXEngineVersion() < kVXEngineVersionThreadHops) {
        callback(context);
        return kVXErrorNone;
    }
    return VXEngine()->run_on_main_thread(reinterpret_cast<void*>(callback), context, kZKExternalRunNow);
}

VXError VXRunBlockOnSystemThread(const VXBlock& block)
{
    // The block travels by address and is not copied, so it must live until the callback has run.
    // The cast only fits it into the void pointer.
    return VXRunOnSystemThread(VXRunBlockOnSystemThreadCallback, const_cast<VXBlock*>(&block));
}

VXError VXRunOnMainThread(uint32_t options, ZKExternalCallback callback, void* context)
{
    return VXEngine()->run_on_main_thread(reinterpret_cast<void*>(callback), context, options | kZKExternalRunSafe);
}

// The first argument is ignored. On an error the context is still the caller's to free; otherwise
// the callback has to free it, cancelled or not.
VXError VXPostOnMainThread(uint32_t, ZKExternalCancellableCallback callback, void* context)
{
    return VXEngine()->run_on_main_thread(reinterpret_cast<void*>(callback), context,
                                          kZKExternalRunDontWait | kZKExternalRunTakesCancel | kZKExternalRunNoEffect);
}

VXError VXObjectPostV(VXObjectRef object, const char* message, const char* format, va_list arguments)
{
    PostRecord record{object, message, format, {}};
    va_copy(record.arguments, arguments);
    // Without kZKExternalRunDontWait the call waits, as it must with the record on this stack.
    const VXError hop = VXEngine()->run_on_main_thread(reinterpret_cast<void*>(perform), &record, kZKExternalRunSafe);
    va_end(record.arguments);
    // An error of the hop comes first; only when there is none does the record tell how queueing
    // went.
    return hop != kVXErrorNone ? hop : record.result;
}

VXError VXObjectPost(VXObjectRef object, const char* message, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const VXError error = VXObjectPostV(object, message, format, arguments);
    va_end(arguments);
    return error;
}
