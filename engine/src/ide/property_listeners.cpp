// The registry of objects that development tools listen to, and the delivery of their changes at each turn of the wait.
#include "ide/property_listeners.h"

#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "object/message_state.h"
#include "object/object.h"
#include "object/object_handle.h"
#include "support/exec_errors.h"
#include "support/global.h"
#include "support/names.h"
#include "support/parse_errors.h"
#include "system/services.h"

#include <algorithm>
#include <limits>
#include <list>

namespace {

constexpr double kMillisecondsPerSecond = 1000;
constexpr uint32_t kDefaultThrottle = 250;

struct Delivery {
    ZKListenerEvent event;
    // The names are made when the engine starts, after this table.
    const ZKNameRef* message;
};
// In the order in which they are sent.
constexpr Delivery kDeliveries[] = {
    {ZKListenerEvent::PropertyChanged, &kZKNamePropertyChanged},
    {ZKListenerEvent::ResizeStarted, &kZKNameResizeControlStarted},
    {ZKListenerEvent::ResizeEnded, &kZKNameResizeControlEnded},
    {ZKListenerEvent::GradientEditStarted, &kZKNameGradientEditStarted},
    {ZKListenerEvent::GradientEditEnded, &kZKNameGradientEditEnded},
};

struct Entry {
    ZKObjectHandle watched;
    // The newest first. A cancelled listener stays as an empty handle until the next sweep.
    std::vector<ZKObjectHandle> listeners;
    double lastDelivery = 0;
    // Changes that the throttle holds back until `heldUntil`. They go with the watched object when it is deleted
    // meanwhile.
    uint8_t heldEvents = 0;
    double heldUntil = 0;
};

struct ListenerRegistry {
    // The newest first.
    std::list<Entry> entries;
    bool flushing = false;
    uint32_t throttleMilliseconds = kDefaultThrottle;
};
ZK_GLOBAL ListenerRegistry gListeners;

Entry* findEntry(const ZKObject& watched)
{
    const auto found = std::find_if(gListeners.entries.begin(), gListeners.entries.end(),
                                    [&](const Entry& entry) { return entry.watched.get() == &watched; });
    return found == gListeners.entries.end() ? nullptr : &*found;
}

bool isListenedBy(const Entry& entry, const ZKObject& listener)
{
    return std::any_of(entry.listeners.begin(), entry.listeners.end(),
                       [&](const ZKObjectHandle& handle) { return handle.get() == &listener; });
}

// Drops the listeners that are gone, and the entries whose object is gone or that nobody listens to. A delivery may
// be walking the registry, so this waits for it.
void sweep()
{
    if (gListeners.flushing)
        return;
    for (Entry& entry : gListeners.entries)
        std::erase_if(entry.listeners, [](const ZKObjectHandle& listener) { return !listener.isValid(); });
    gListeners.entries.remove_if(
        [](const Entry& entry) { return entry.listeners.empty() || !entry.watched.isValid(); });
}

// Answers whether a registration was found dead on the way.
bool deliver(Entry& entry, uint8_t events, ZKStringRef longId)
{
    bool foundDead = false;
    // A handler may listen or cancel meanwhile: walk a copy.
    const std::vector<ZKObjectHandle> listeners = entry.listeners;
    for (const ZKObjectHandle& listener : listeners) {
        for (const Delivery& delivery : kDeliveries) {
            if (!listener.isValid())
                break;
            if ((events & static_cast<uint8_t>(delivery.event)) != 0)
                listener->sendMessageWithArgument(*delivery.message, longId);
        }
        foundDead = foundDead || !listener.isValid();
    }
    return foundDead;
}

// Answers whether the entry needs a sweep. A watched object that no longer exists has nothing to deliver: its
// registration goes at the sweep.
bool flushEntry(Entry& entry, double now)
{
    ZKObject* watched = entry.watched.get();
    if (!watched)
        return true;
    const uint8_t events = watched->takeListenerEvents() | entry.heldEvents;
    if (events == 0)
        return entry.listeners.empty();
    const double due = entry.lastDelivery + gListeners.throttleMilliseconds / kMillisecondsPerSecond;
    if (entry.lastDelivery != 0 && now < due) {
        entry.heldEvents = events;
        entry.heldUntil = due;
        gZKMessages.listenersPending = true;
        return false;
    }
    entry.lastDelivery = now;
    entry.heldEvents = 0;
    entry.heldUntil = 0;
    const ZKRef<ZKStringRef> longId = watched->formatName(ZKNameForm::LongId);
    return deliver(entry, events, longId.get()) || !entry.watched.isValid();
}

// The words before the object: "to" when listening, "listener for" when cancelling.
enum class OperandWords : bool { To, ListenerFor };

class ObjectOperand {
public:
    bool parse(ZKScriptPoint& point, OperandWords before)
    {
        const bool words = before == OperandWords::ListenerFor
                               ? point.skip(ZKSugarWord::Listener) && point.skip(ZKRepeatWord::For)
                               : point.skip(ZKKeywordKind::To);
        m_object = std::make_unique<ZKChunk>(ZKChunkUse::Value);
        return (words && m_object->parse(point, ZKThePrefix::Absent)) || point.fail(ZKParseError::ObjectName);
    }

    ZKObject* resolve(ZKExecutionContext& context) const
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        return m_object->getObjectAndPart(context, object, part) ? object : nullptr;
    }

private:
    std::unique_ptr<ZKChunk> m_object;
};

class ZKIdeListen final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return m_object.parse(point, OperandWords::To); }

    void exec(ZKExecutionContext& context) override
    {
        ZKObject* watched = m_object.resolve(context);
        ZKObject* listener = context.object();
        if (!watched || !listener) {
            context.clearFailure();
            return context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
        }
        ZKPropertyListenersAdd(*watched, *listener);
    }

private:
    ObjectOperand m_object;
};

class ZKIdeCancel final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return m_object.parse(point, OperandWords::ListenerFor); }

    // An object that cannot be found has nobody listening to it.
    void exec(ZKExecutionContext& context) override
    {
        ZKObject* watched = m_object.resolve(context);
        if (!watched) {
            context.clearFailure();
            return;
        }
        if (ZKObject* listener = context.object())
            ZKPropertyListenersCancel(*watched, *listener);
    }

private:
    ObjectOperand m_object;
};

} // namespace

void ZKPropertyListenersAdd(ZKObject& watched, ZKObject& listener)
{
    Entry* entry = findEntry(watched);
    if (!entry) {
        entry = &gListeners.entries.emplace_front(Entry{.watched = ZKObjectHandle(&watched)});
        watched.setListenedTo(true);
    }
    if (!isListenedBy(*entry, listener))
        entry->listeners.insert(entry->listeners.begin(), ZKObjectHandle(&listener));
}

void ZKPropertyListenersCancel(ZKObject& watched, ZKObject& listener)
{
    Entry* entry = findEntry(watched);
    if (!entry)
        return;
    for (ZKObjectHandle& handle : entry->listeners)
        if (handle.get() == &listener)
            handle.reset();
    sweep();
}

void ZKPropertyListenersFlush()
{
    if (gListeners.flushing || !gZKMessages.listenersPending)
        return;
    gListeners.flushing = true;
    gZKMessages.listenersPending = false;
    bool needsSweep = false;
    const double now = ZKServicesGetCurrentTime();
    for (Entry& entry : gListeners.entries)
        needsSweep = flushEntry(entry, now) || needsSweep;
    gListeners.flushing = false;
    if (needsSweep)
        sweep();
}

double ZKPropertyListenersNextDelivery()
{
    double next = std::numeric_limits<double>::infinity();
    for (const Entry& entry : gListeners.entries)
        if (entry.heldEvents != 0 && entry.watched.isValid())
            next = std::min(next, entry.heldUntil);
    return next;
}

std::vector<ZKRef<ZKStringRef>> ZKPropertyListenersGetListened(const ZKObject& listener)
{
    sweep();
    std::vector<ZKRef<ZKStringRef>> ids;
    for (const Entry& entry : gListeners.entries)
        if (entry.watched.isValid() && isListenedBy(entry, listener))
            ids.push_back(entry.watched->formatName(ZKNameForm::LongId));
    return ids;
}

uint32_t ZKPropertyListenersGetThrottle()
{
    return gListeners.throttleMilliseconds;
}

void ZKPropertyListenersSetThrottle(uint32_t milliseconds)
{
    gListeners.throttleMilliseconds = milliseconds;
}

ZKStatementPtr ZKIdeNewListen()
{
    return std::make_unique<ZKIdeListen>();
}

ZKStatementPtr ZKIdeNewCancel()
{
    return std::make_unique<ZKIdeCancel>();
}
