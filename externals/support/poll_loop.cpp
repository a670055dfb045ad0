// The poll loop of vx_async.h, and the hops to the main thread that go with it.
#include "externals/support/vx_async.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>

namespace {

// Written by adopt() and start(), which both record the thread that calls them, so both belong on
// the main thread. Until one has run, this holds the default id, which matches no thread, and
// VXIsMainThread() answers false everywhere.
std::atomic<std::thread::id> gMainThread;

struct PostedBlock {
    std::function<void()> block;
};

void runPostedBlock(void* context, uint32_t flags)
{
    // Takes back the ownership that the posting function released, so the block and its captures
    // are freed here whether it ran or was cancelled.
    std::unique_ptr<PostedBlock> posted(static_cast<PostedBlock*>(context));
    if (!(flags & kZKExternalCallbackCancelled))
        posted->block();
}

// Lets go of an object on the main thread, at shutdown too: letting go is all that a cancelled callback may do.
void releaseObject(void* context, uint32_t)
{
    VXObjectRelease(static_cast<VXObjectRef>(context));
}

} // namespace

VXError VXPostSafeBlockOnMainThread(std::function<void()> block)
{
    auto posted = std::make_unique<PostedBlock>(PostedBlock{std::move(block)});
    // The options of VXPostOnMainThread plus kZKExternalRunSafe. That function ignores its options
    // argument, so the engine is called directly here.
    constexpr uint32_t kOptions =
        kZKExternalRunDontWait | kZKExternalRunTakesCancel | kZKExternalRunNoEffect | kZKExternalRunSafe;
    const VXError error =
        VXEngine()->run_on_main_thread(reinterpret_cast<void*>(runPostedBlock), posted.get(), kOptions);
    // Ownership moves to the queue only on success; after a failed hop the unique_ptr frees the
    // block. release() does not touch the block itself, which the main thread may already have run
    // and deleted.
    if (error == kVXErrorNone)
        posted.release();
    return error;
}

VXError VXPostBlockOnMainThread(std::function<void()> block)
{
    auto posted = std::make_unique<PostedBlock>(PostedBlock{std::move(block)});
    const VXError error = VXPostOnMainThread(0, runPostedBlock, posted.get());
    if (error == kVXErrorNone)
        posted.release();
    return error;
}

namespace {

VXError storeMessageArgument(ZKVariableRef variable, const VXMessageArgument& argument)
{
    const ZKExternalBytes bytes{argument.bytes.data(), static_cast<uint32_t>(argument.bytes.size())};
    switch (argument.kind) {
    case VXMessageArgument::Kind::Text:
        return VXValueStore(variable, kVXValueKindUTF8String, &bytes);
    case VXMessageArgument::Kind::Data:
        return VXValueStore(variable, kVXValueKindBinaryString, &bytes);
    case VXMessageArgument::Kind::Integer: {
        // The number is cut toward zero, so 7.9 is stored as 7. It has to fit int32_t, as the
        // conversion is undefined outside that range.
        const auto number = static_cast<int32_t>(argument.number);
        return VXValueStore(variable, kVXValueKindInteger, &number);
    }
    case VXMessageArgument::Kind::Real:
        return VXValueStore(variable, kVXValueKindReal, &argument.number);
    }
    return kVXErrorNone;
}

void dispatchMessage(VXObjectRef object, const std::string& message, const std::vector<VXMessageArgument>& arguments)
{
    // Null marks a variable not made yet. If the second of three fails, the loop stops, nothing is
    // dispatched, and the cleanup below skips the third.
    std::vector<ZKVariableRef> variables(arguments.size(), nullptr);
    bool made = true;
    for (size_t i = 0; i < arguments.size() && made; ++i) {
        made = VXEngine()->variable_create(&variables[i]) == kVXErrorNone &&
               storeMessageArgument(variables[i], arguments[i]) == kVXErrorNone;
    }
    uint32_t status = 0;
    if (made)
        VXEngine()->object_dispatch(object, 0, message.c_str(), variables.data(),
                                    static_cast<uint32_t>(variables.size()), &status);
    for (ZKVariableRef variable : variables) {
        if (variable)
            VXEngine()->variable_release(variable);
    }
}

} // namespace

VXError VXPostMessage(std::shared_ptr<VXSharedObject> target, std::string message,
                      std::vector<VXMessageArgument> arguments)
{
    // The closure's share in the target keeps the object alive until delivery or cancellation,
    // whatever the caller does with its own.
    return VXPostBlockOnMainThread(
        [target = std::move(target), message = std::move(message), arguments = std::move(arguments)] {
            dispatchMessage(target->get(), message, arguments);
        });
}

VXCompletion::VXCompletion(uint32_t options)
{
    // If the allocation fails m_wait is null; wait() then returns at once and VXWaitRelease()
    // merely reports kVXErrorNoWait.
    VXWaitCreate(options, &m_wait);
}

VXCompletion::~VXCompletion()
{
    VXWaitRelease(m_wait);
}

void VXCompletion::finish()
{
    // Held by the closure, which is let go of at shutdown too, when it does not run.
    struct HeldWait {
        VXWaitRef wait;
        explicit HeldWait(VXWaitRef held) : wait(held) { VXWaitRetain(wait); }
        ~HeldWait() { VXWaitRelease(wait); }
    };
    // Breaking a wait runs no script, so it may happen in a wait that dispatches nothing.
    VXPostSafeBlockOnMainThread([held = std::make_shared<HeldWait>(m_wait), done = m_done] {
        *done = true;
        // VXWaitBreak ignores a wait that is not running, so the flag must be set first: it is all
        // that a later wait() has to go by.
        VXWaitBreak(held->wait);
    });
}

void VXCompletion::wait()
{
    // After an early finish() no further break would come, and running the wait would block for
    // good.
    if (!m_wait || *m_done)
        return;
    VXWaitRun(m_wait);
}

bool VXIsMainThread()
{
    return std::this_thread::get_id() == gMainThread.load();
}

std::shared_ptr<VXSharedObject> VXSharedObject::adopt(VXObjectRef object)
{
    gMainThread = std::this_thread::get_id();
    return std::shared_ptr<VXSharedObject>(new VXSharedObject(object));
}

VXSharedObject::~VXSharedObject()
{
    if (!m_object)
        return;
    if (VXIsMainThread()) {
        VXObjectRelease(m_object);
        return;
    }
    // The last share may go on any thread. A posted block would not do here, because
    // runPostedBlock skips its block when cancelled and the object would stay retained;
    // releaseObject lets go in both cases.
    VXPostOnMainThread(0, releaseObject, m_object);
}

std::shared_ptr<VXSharedObject> VXShareContextMe()
{
    VXObjectRef me = nullptr;
    // Callers must test for null, since VXPostMessage dereferences its target at delivery.
    if (VXContextMe(&me) != kVXErrorNone || !me)
        return nullptr;
    return VXSharedObject::adopt(me);
}

VXPollLoop::~VXPollLoop()
{
    stop();
}

bool VXPollLoop::start()
{
    if (running())
        return true;
    gMainThread = std::this_thread::get_id();
    int ends[2];
    // Non-blocking on both ends: the drain loop in run() ends when the pipe is empty, and wake()
    // does not stall when it is full.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_wakeRead.reset(ends[0]);
    m_wakeWrite.reset(ends[1]);
    // Set before the thread exists, so no lock is needed, and a stopped loop can be started again.
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void VXPollLoop::stop()
{
    if (!running())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    // The thread polls the pipe until it ends, so the join comes before the ends are reset. A
    // thread cannot join itself, so stop() must come from another one.
    m_thread.join();
    m_wakeRead.reset();
    m_wakeWrite.reset();
}

void VXPollLoop::post(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(work));
    }
    // The work is queued before the byte is written. If the loop is busy, the byte stays in the
    // pipe and the next poll returns at once.
    wake();
}

// Blocks until the loop has run the work, which is why the closure may refer to locals. Called on
// the loop's own thread, or with no loop running, it would wait forever.
void VXPollLoop::call(const std::function<void()>& work)
{
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        work();
        // Held through the notify, so that the caller cannot wake, return and destroy the
        // condition variable while it is still being signalled.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void VXPollLoop::watch(int descriptor, short events, Ready ready)
{
    // Replaces an earlier watch of the same descriptor. The maps of watches and timers have no
    // lock, so while the loop runs they are for its thread alone; others go through post() or
    // call().
    m_watches[descriptor] = {events, std::make_shared<Ready>(std::move(ready))};
}

void VXPollLoop::unwatch(int descriptor)
{
    m_watches.erase(descriptor);
}

void VXWatchedDescriptor::reset(int descriptor)
{
    // The watch goes before the descriptor does, because the system may reuse the number and a
    // stale watch would then poll a stranger. Resetting to the same number keeps the watch.
    if (m_descriptor && m_descriptor.get() != descriptor)
        m_loop.unwatch(m_descriptor.get());
    m_descriptor.reset(descriptor);
}

VXPollLoop::TimerId VXPollLoop::addTimer(Clock::time_point when, std::function<void()> fire)
{
    const TimerId timer = m_nextTimer++;
    // Keyed by time and then id, so the earliest is at the front and timers due at the same moment
    // fire in the order they were added.
    m_timers.emplace(std::make_pair(when, timer), std::move(fire));
    return timer;
}

void VXPollLoop::cancelTimer(TimerId timer)
{
    // The id is the second half of the key, hence the full scan. An id that has already fired
    // matches nothing.
    std::erase_if(m_timers, [timer](const auto& entry) { return entry.first.second == timer; });
}

void VXPollLoop::wake()
{
    const char byte = 0;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite.get(), &byte, 1);
}

void VXPollLoop::runPosted()
{
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out so that the work runs unlocked and may itself call post(); what it posts
        // waits for the next round.
        posted.swap(m_posted);
    }
    for (auto& work : posted)
        work();
}

void VXPollLoop::fireTimers()
{
    // Read once, so a callback that keeps adding timers for later moments cannot hold the loop
    // here.
    const Clock::time_point now = Clock::now();
    while (!m_timers.empty() && m_timers.begin()->first.first <= now) {
        auto fire = std::move(m_timers.begin()->second);
        // Removed before it fires, because the callback may add or cancel timers.
        m_timers.erase(m_timers.begin());
        fire();
    }
}

int VXPollLoop::timeoutMilliseconds() const
{
    if (m_timers.empty())
        return -1;
    // Rounded up, as 0.4 ms left would otherwise become 0 and the loop would spin until the timer
    // is due. An overdue timer gives a negative wait, clamped to 0; without timers, -1 makes poll
    // wait indefinitely.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_timers.begin()->first.first - Clock::now());
    return static_cast<int>(std::clamp<int64_t>(wait.count(), 0, INT_MAX));
}

void VXPollLoop::run()
{
    for (;;) {
        std::vector<pollfd> descriptors{{m_wakeRead.get(), POLLIN, 0}};
        for (const auto& [descriptor, watch] : m_watches)
            descriptors.push_back({descriptor, watch.first, 0});
        poll(descriptors.data(), descriptors.size(), timeoutMilliseconds());
        // Drained before the queue is taken: a post that arrives after the swap leaves its byte
        // for the next poll.
        if (descriptors[0].revents) {
            char drain[64];
            while (read(m_wakeRead.get(), drain, sizeof drain) > 0) {
            }
        }
        runPosted();
        {
            std::lock_guard lock(m_mutex);
            // Stopping waits for an empty queue, so work posted before stop(), or by that work,
            // still runs.
            if (m_stopping && m_posted.empty())
                break;
        }
        for (size_t i = 1; i < descriptors.size(); ++i) {
            // poll may also report POLLERR, POLLHUP or POLLNVAL unasked, so a callback can see
            // bits it did not request.
            if (!descriptors[i].revents)
                continue;
            // A callback may drop this watch or others; the one it was given stays alive while it runs.
            const auto found = m_watches.find(descriptors[i].fd);
            if (found == m_watches.end())
                continue;
            const std::shared_ptr<Ready> ready = found->second.second;
            (*ready)(descriptors[i].revents);
        }
        fireTimers();
    }
    // What the callbacks hold may stop watching as it goes, so the maps are emptied before their contents go.
    auto watches = std::move(m_watches);
    auto timers = std::move(m_timers);
    // A moved-from map is valid but not certain to be empty.
    m_watches.clear();
    m_timers.clear();
    watches.clear();
    timers.clear();
}
