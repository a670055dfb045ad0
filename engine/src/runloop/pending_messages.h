// The queue of delayed script messages and internal timers, in the order in which they are due.
#pragma once

#include "runloop/display_connection.h"

#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

struct ZKPendingMessage {
    ZKObject* object;
    ZKRef<ZKNameRef> message;
    ZKMessageArguments arguments;

    // 0 for an internal timer.
    uint32_t id;

    // Only a script's own "send" has one.
    ZKRef<ZKStringRef> statement = {};
};

class ZKPendingMessageQueue {
public:
    // Messages for the same time keep the order in which they came.
    struct Turn {
        double fireTime;
        uint64_t arrival;

        bool operator==(const Turn&) const = default;
        bool operator<(const Turn& other) const
        {
            return std::tie(fireTime, arrival) < std::tie(other.fireTime, other.arrival);
        }
    };
    using Entries = std::map<Turn, ZKPendingMessage>;

    size_t size() const { return m_timers.size() + m_scriptMessages.size(); }
    const Entries& scriptMessages() const { return m_scriptMessages; }

    uint32_t nextId();
    void insert(double fireTime, ZKPendingMessage message);

    // A null message or first argument matches any.
    void cancel(const ZKObject* object, ZKNameRef message, ZKValueRef firstArgument);
    void cancelById(uint32_t id);

    // Without `dispatch` these see only the timers. Infinity and nothing when there is none.
    double nextFireTime(bool dispatch) const;
    std::optional<ZKPendingMessage> takeDue(double now, bool dispatch);

private:
    const Entries& queueOfNext(bool dispatch) const;
    ZKPendingMessage take(Entries::const_iterator entry);

    Entries m_timers;
    Entries m_scriptMessages;

    // Objects cancel their messages when they close, and scripts cancel by id; neither should walk the queue.
    std::map<std::pair<const ZKObject*, uint64_t>, Entries::const_iterator> m_byObject;
    std::unordered_map<uint32_t, Entries::const_iterator> m_byId;

    uint64_t m_arrivals = 0;
    uint32_t m_lastId = 0;
};
