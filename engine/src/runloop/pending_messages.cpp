// The queue of delayed script messages and internal timers, in the order in which they are due.
#include "runloop/pending_messages.h"

#include "foundation/name.h"

#include <cmath>

namespace {

bool matches(const ZKPendingMessage& pending, ZKNameRef message, ZKValueRef firstArgument)
{
    if (message && !ZKNameIsEqualToCaseless(pending.message, message))
        return false;
    return !firstArgument || (!pending.arguments.empty() && pending.arguments.front() == firstArgument);
}

} // namespace

// Skips 0, which marks a timer, and after the counter wraps round also the ids that are still
// pending.
uint32_t ZKPendingMessageQueue::nextId()
{
    do
        ++m_lastId;
    while (m_lastId == 0 || m_byId.contains(m_lastId));
    return m_lastId;
}

void ZKPendingMessageQueue::insert(double fireTime, ZKPendingMessage message)
{
    Entries& entries = message.id == 0 ? m_timers : m_scriptMessages;
    // NaN would break the ordering of the map, so it becomes 0. The arrival number makes each key
    // unique, so two messages for the same time can't collide.
    Turn turn = {std::isnan(fireTime) ? 0 : fireTime, ++m_arrivals};
    auto entry = entries.emplace_hint(entries.end(), turn, std::move(message));
    m_byObject.emplace(std::pair(entry->second.object, turn.arrival), entry);
    if (entry->second.id != 0)
        m_byId.emplace(entry->second.id, entry);
}

void ZKPendingMessageQueue::cancel(const ZKObject* object, ZKNameRef message, ZKValueRef firstArgument)
{
    // Arrival numbers begin at 1, so 0 finds the object's first entry. The iterator moves on
    // before take, which erases the node it stood on.
    for (auto next = m_byObject.lower_bound({object, 0}); next != m_byObject.end() && next->first.first == object;) {
        Entries::const_iterator entry = (next++)->second;
        if (matches(entry->second, message, firstArgument))
            take(entry);
    }
}

void ZKPendingMessageQueue::cancelById(uint32_t id)
{
    if (auto found = m_byId.find(id); found != m_byId.end())
        take(found->second);
}

double ZKPendingMessageQueue::nextFireTime(bool dispatch) const
{
    const Entries& entries = queueOfNext(dispatch);
    return entries.empty() ? std::numeric_limits<double>::infinity() : entries.begin()->first.fireTime;
}

std::optional<ZKPendingMessage> ZKPendingMessageQueue::takeDue(double now, bool dispatch)
{
    // An empty queue answers infinity, which ends the call here before begin() is dereferenced.
    if (nextFireTime(dispatch) > now)
        return std::nullopt;
    return take(queueOfNext(dispatch).begin());
}

const ZKPendingMessageQueue::Entries& ZKPendingMessageQueue::queueOfNext(bool dispatch) const
{
    if (!dispatch || m_scriptMessages.empty())
        return m_timers;
    return m_timers.empty() || m_scriptMessages.begin()->first < m_timers.begin()->first ? m_scriptMessages : m_timers;
}

ZKPendingMessage ZKPendingMessageQueue::take(Entries::const_iterator entry)
{
    // Both indexes are cleaned up while the entry still exists, since their keys are read from it.
    // Timers have id 0, which insert never puts in m_byId, so that erase finds nothing for them.
    m_byObject.erase({entry->second.object, entry->first.arrival});
    m_byId.erase(entry->second.id);
    Entries& entries = entry->second.id == 0 ? m_timers : m_scriptMessages;
    return std::move(entries.extract(entry).mapped());
}
