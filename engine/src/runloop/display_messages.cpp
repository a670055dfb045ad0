// The display connection's pending messages, and the wait that runs them when there is no user interface.

#include "runloop/display_connection.h"

#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "lang/execution_context.h"
#include "lang/mode_hooks.h"
#include "lang/parameter.h"
#include "net/socket_list.h"
#include "object/deletion_pool.h"
#include "object/object.h"
#include "runloop/event_queue.h"
#include "runloop/execution_state.h"
#include "runloop/notifications.h"
#include "runloop/pending_messages.h"
#include "support/names.h"
#include "support/result.h"
#include "system/services.h"

#include <algorithm>

namespace {

// Queues messages and timers, delivers them when due, and keeps a wait turning until its deadline,
// an event or a quit ends it. Each turn runs the run loop actions, then at most one message, the
// moves and the socket sweep, then signals and notifications, and at last sleeps until the
// earliest time at which something is due. Messages and timers share one queue, and the dispatch
// option decides which of them may run. Actions and interrupt callbacks are kept in separate
// lists, both run newest first.
constexpr size_t kMostPendingMessages = 65536;
constexpr double kMillisecond = 0.001;

void deliver(const ZKPendingMessage& pending)
{
    ZKParameterList parameters;
    for (const ZKRef<ZKValueRef>& argument : pending.arguments)
        parameters.append(argument);

    // An object whose deletion is only scheduled is gone for scripts, and so are the messages sent to it.
    if (pending.object->isDoomed())
        return;

    // The message may arrive in the middle of a waiting script, so that script's state is put
    // aside and brought back afterwards. The inner block ends the pin on the object before the
    // state is restored.
    ZKExecutionStateRecord state;
    ZKSaveExecutionState(state);
    ZKResetTransientState(ZKTransientReset::Locks);
    {
        ZKObjectPin pin(pending.object);
        if (pending.statement)
            pending.object->handleScriptedTimerMessage(pending.message, parameters, pending.statement);
        else
            pending.object->handleTimerMessage(pending.message, parameters);
    }
    ZKRestoreExecutionState(state);
}

// The idle timer runs scripts, so a wait that does not dispatch puts it off.
std::optional<ZKPendingMessage> takeRunnable(ZKPendingMessageQueue& queue, double now, bool dispatch)
{
    std::optional<ZKPendingMessage> due;
    // A postponed idle message goes back in at a time later than `now`, so the loop cannot take it
    // again and comes to an end. An idleRate of 200 puts it off by 0.2 seconds, and a rate of 0
    // counts as 1 millisecond.
    while ((due = queue.takeDue(now, dispatch)) && !dispatch && ZKNameIsEqualToCaseless(due->message, kZKNameIdle))
        queue.insert(now + std::max(gZKRunLoop.idleRate, 1u) * kMillisecond, std::move(*due));
    return due;
}

} // namespace

uint32_t ZKDisplayConnection::addMessage(ZKObject* object, ZKNameRef message, double fireTime,
                                         ZKMessageArguments arguments)
{
    uint32_t id = m_messages->nextId();
    m_messages->insert(fireTime, {object, ZKRetain(message), std::move(arguments), id});
    return id;
}

bool ZKDisplayConnection::addMessageWithResult(ZKObject* object, ZKNameRef message, double fireTime,
                                               ZKMessageArguments arguments, ZKStringRef statement)
{
    // Refusing first means that a failed call uses up no id and leaves the result alone.
    if (m_messages->size() >= kMostPendingMessages)
        return false;
    uint32_t id = m_messages->nextId();
    m_messages->insert(fireTime, {object, ZKRetain(message), std::move(arguments), id, ZKRetain(statement)});
    ZKResultSetText(std::to_string(id));
    return true;
}

void ZKDisplayConnection::delayMessage(ZKObject* object, ZKNameRef message, ZKValueRef first, ZKValueRef second)
{
    ZKMessageArguments arguments;
    if (first)
        arguments.push_back(ZKRetain(first));
    // A second value without a first is dropped, so that it never arrives in the first one's
    // place.
    if (first && second)
        arguments.push_back(ZKRetain(second));
    addMessage(object, message, ZKServicesGetCurrentTime(), std::move(arguments));
}

void ZKDisplayConnection::addTimer(ZKObject* object, ZKNameRef message, uint32_t milliseconds)
{
    addTimerWithParameter(object, nullptr, message, milliseconds);
}

void ZKDisplayConnection::addTimerWithParameter(ZKObject* object, ZKValueRef parameter, ZKNameRef message,
                                                uint32_t milliseconds)
{
    ZKPendingMessage timer = {object, ZKRetain(message ? message : kZKEmptyName), {}, 0};
    // The parameter travels as the timer's only argument, which is where a later cancel has to
    // find it.
    if (parameter)
        timer.arguments.push_back(ZKRetain(parameter));
    // Cancelling has to come before inserting, or the new timer would match and be removed too.
    // The timer already holds its own references by now, so dropping the earlier one cannot free
    // the name or the parameter.
    m_messages->cancel(object, message, parameter);
    m_messages->insert(ZKServicesGetCurrentTime() + milliseconds * kMillisecond, std::move(timer));
}

void ZKDisplayConnection::cancelMessages(const ZKObject* object, ZKNameRef message, ZKValueRef parameter)
{
    m_messages->cancel(object, message, parameter);
}

void ZKDisplayConnection::cancelMessageById(uint32_t id)
{
    m_messages->cancelById(id);
}

bool ZKDisplayConnection::hasPendingMessages() const
{
    return m_messages->size() != 0;
}

bool ZKDisplayConnection::listPendingMessages(ZKExecutionContext& context, ZKStringRef& list)
{
    ZKRef<ZKListRef> lines;
    if (!ZKListCreateMutableWithCharDelimiter('\n', lines.out()))
        return false;
    // Each line reads id, time, message, target. The lines are gathered in a local list, so a
    // failure halfway leaves the caller's string unwritten.
    for (const auto& [turn, pending] : m_messages->scriptMessages()) {
        ZKRef<ZKStringRef> time;
        ZKRef<ZKStringRef> target = pending.object->formatName(ZKNameForm::LongId);
        if (!target || !context.formatReal(turn.fireTime, time) ||
            !ZKListAppendFormat(lines, "%u,%@,%@,%@", pending.id, time.get(), ZKNameGetString(pending.message),
                                target.get()))
            return false;
    }
    return ZKListCopyAsString(lines, list);
}

bool ZKDisplayConnection::handlePendingMessages(double& now, double& wakeUp, ZKWaitOptions options)
{
    const bool dispatch = options.dispatch;
    std::optional<ZKPendingMessage> due = takeRunnable(*m_messages, now, dispatch);
    if (due) {
        deliver(*due);
        // A handler can run for long, so the clock is read again; otherwise the moves and the
        // socket sweep would work with a time already past.
        now = ZKServicesGetCurrentTime();
    }
    stepMoves(now, wakeUp);

    // The sweep may queue messages.
    wakeUp = std::min(wakeUp, ZKSocketSweepTimeouts(now));
    wakeUp = std::min(wakeUp, m_messages->nextFireTime(dispatch));
    return due.has_value();
}

bool ZKDisplayConnection::wait(double seconds, ZKWaitOptions options)
{
    ZKScopedIncrement depth(gZKRunLoop.waitDepth);
    // The pool level pushed here is popped after the loop. Every early end is therefore a break
    // and not a return.
    ZKDeletionPoolPush(options.dispatch);
    double now = ZKServicesGetCurrentTime();
    // A negative time counts as 0, and since the loop tests its condition last, even a wait of 0
    // makes one full turn.
    const double deadline = now + std::max(0.0, seconds);
    do {
        runRunloopActions();
        // Starting from the deadline and only lowering it keeps the sleep within the wait: with 2
        // seconds to go and a message due in 0.5, the poll lasts about 0.5. The event queue gets
        // its turn only when dispatching and when no message ran.
        double wakeUp = deadline;
        // Without a display the queue holds only what the engine posts to itself: callbacks, deletions and quit.
        bool ranMessage =
            handlePendingMessages(now, wakeUp, options) || (options.dispatch && ZKEventQueueDispatchEvent());
        ZKDeliverPendingSignals();
        ZKModeIdleHook();
        bool ranNotification = ZKNotifyDispatch(options.dispatch);
        // Testing here, after signals and notifications, lets a quit that they caused end the wait
        // without another sleep.
        if (gZKRunLoop.quit || (options.anyEvent && (ranMessage || ranNotification)))
            break;

        // What signals and notifications did may have queued a message that is due at once.
        wakeUp = std::min({wakeUp, m_messages->nextFireTime(options.dispatch), ZKModeNextIdleWork()});
        // After a message has run the poll does not block, because only one is taken per turn and
        // more may already be due.
        bool hasInput = ZKServicesPollDescriptor(-1, ranMessage ? 0 : wakeUp - ZKServicesGetCurrentTime());
        if (options.anyEvent && hasInput)
            break;
        now = ZKServicesGetCurrentTime();
    } while (now < deadline);
    ZKDeletionPoolPop(options.dispatch);
    return gZKRunLoop.quit;
}

void ZKDisplayConnection::pingWait()
{
    ZKNotifyWake();
}

ZKRunloopAction* ZKDisplayConnection::addRunloopAction(void (*callback)(void*), void* context)
{
    ZKRunloopAction* action = findRunloopAction(callback, context);
    // The same callback and context share one record: adding twice gives a useCount of 2, and the
    // first removal leaves it in place at 1. Records are allocated singly, so the returned pointer
    // stays good while the vector shifts.
    if (!action)
        action = m_runloopActions.emplace(m_runloopActions.begin(), new ZKRunloopAction{callback, context, 0})->get();
    ++action->useCount;
    return action;
}

ZKRunloopAction* ZKDisplayConnection::findRunloopAction(void (*callback)(void*), void* context) const
{
    for (const std::unique_ptr<ZKRunloopAction>& action : m_runloopActions) {
        if (action->callback == callback && action->context == context)
            return action.get();
    }
    return nullptr;
}

void ZKDisplayConnection::removeRunloopAction(ZKRunloopAction* action)
{
    // Null is ignored. The last removal frees the record, after which the caller's pointer must
    // not be used.
    if (action && --action->useCount == 0)
        std::erase_if(m_runloopActions,
                      [=](const std::unique_ptr<ZKRunloopAction>& each) { return each.get() == action; });
}

void ZKDisplayConnection::runRunloopActions()
{
    // An action may add and remove actions.
    std::vector<ZKRunloopAction> actions;
    for (const std::unique_ptr<ZKRunloopAction>& action : m_runloopActions)
        actions.push_back(*action);
    for (const ZKRunloopAction& action : actions) {
        // Looking each one up again skips an action that an earlier one has just removed. One
        // added during this pass is not in the copy and first runs on the next.
        if (findRunloopAction(action.callback, action.context))
            action.callback(action.context);
    }
}

void ZKDisplayConnection::addInterruptCallback(ZKInterruptCallback& callback)
{
    callback.hasRun = false;
    // Only the address is kept, so the record must stay alive and in place until it is removed.
    m_interruptCallbacks.push_back(&callback);
}

void ZKDisplayConnection::removeInterruptCallback()
{
    // Must be paired with an earlier add, as popping an empty vector is undefined.
    m_interruptCallbacks.pop_back();
}

void ZKDisplayConnection::runInterruptCallbacks()
{
    // The decrement sits in the test so that the unsigned index can reach 0: two callbacks run as
    // 1, then 0, and an empty stack runs none. They stay registered afterwards, with hasRun
    // telling their owners that they were called.
    for (size_t index = m_interruptCallbacks.size(); index-- > 0;) {
        ZKInterruptCallback& interrupt = *m_interruptCallbacks[index];
        interrupt.callback(interrupt.context);
        interrupt.hasRun = true;
    }
}
