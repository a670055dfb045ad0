// The part of running a handler that a call of a handler of its own script makes where it stands: the slots of a
// run and their owner, the run's frame and the loop over its statements.
#pragma once

#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/frame.h"
#include "lang/handler.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "runloop/attention.h"
#include "support/names.h"

#include <new>

// Blocks are made the first time that calls go so deep, and then kept. A run takes a stretch of the block on top, or
// starts the next block when that one has no room; runs end in the reverse order of their starts.
class ZKFrame::SlotStack {
public:
    static SlotStack& instance() { return s_stack; }

    ZKVariable* take(uint32_t count, Mark& previous)
    {
        previous = m_top;
        // A block that is full to the last slot is left too, so that even a run without slots has a place.
        if (static_cast<size_t>(m_top.end - m_top.next) <= count) [[unlikely]]
            moveToBlockFor(count);
        ZKVariable* slots = m_top.next;
        m_top.next += count;
        return slots;
    }

    // Makes the stretch that the latest take() gave, at `slots` with `made` slots made, `count` slots long: in place
    // when its block has room, and otherwise moved to the start of the next block that has.
    ZKVariable* extend(ZKVariable* slots, uint32_t made, uint32_t count)
    {
        if (static_cast<size_t>(m_top.end - slots) > count) [[likely]] {
            m_top.next = slots + count;
            return slots;
        }
        return moveStretch(slots, made, count);
    }

    void release(Mark previous) { m_top = previous; }

private:
    static constexpr uint32_t kBlockSlots = 4096;

    struct Block {
        // Left unfilled: every slot is made in place when a run takes it, and a block's pages that no run has
        // reached yet are never touched.
        explicit Block(uint32_t slots) : storage(std::make_unique_for_overwrite<Storage[]>(slots)), capacity(slots) {}

        ZKVariable* at(uint32_t index) { return std::launder(reinterpret_cast<ZKVariable*>(&storage[index])); }

        struct Storage {
            alignas(ZKVariable) std::byte bytes[sizeof(ZKVariable)];
        };
        std::unique_ptr<Storage[]> storage;
        uint32_t capacity;
    };

    // The top block has no room for the run: it goes on in the first block after it that has room, made now if there
    // is none. A block that no run uses yet is taken again if it has room. Blocks are only ever added at the end, so
    // that the marks of the runs in progress keep naming theirs.
    [[gnu::noinline]] void moveToBlockFor(uint32_t count)
    {
        uint32_t index = m_top.block;
        if (m_top.next && m_top.next != m_blocks[index].at(0))
            ++index;
        while (index < m_blocks.size() && m_blocks[index].capacity <= count)
            ++index;
        if (index == m_blocks.size())
            m_blocks.emplace_back(std::max(count + 1, kBlockSlots));
        Block& block = m_blocks[index];
        m_top = {block.at(0) + block.capacity, index, block.at(0)};
    }

    [[gnu::noinline]] ZKVariable* moveStretch(ZKVariable* slots, uint32_t made, uint32_t count)
    {
        moveToBlockFor(count);
        ZKVariable* moved = m_top.next;
        m_top.next += count;
        for (uint32_t index = 0; index != made; ++index)
            new (&moved[index]) ZKVariable(kZKEmptyName, kBorrowed, std::move(slots[index].m_value));
        return moved;
    }

    static SlotStack s_stack;

    std::vector<Block> m_blocks;
    Mark m_top;
};

// The slots are their stretch's to let go of (ZKArgumentSlots), which outlives the frame.
[[gnu::always_inline]] inline ZKFrame::~ZKFrame()
{
    // Declaring a local while the handler runs makes the innermost run's variable for it at once, so a run without
    // run locals has nothing of its own to forget.
    if (m_runLocals) [[unlikely]]
        forgetRunLocals();
}

inline uint32_t ZKFrame::formalCount() const
{
    return m_handler.m_formalCount;
}

inline uint32_t ZKFrame::localCount() const
{
    return m_handler.m_slotLocalCount;
}

// How many slots the run needs when so many arguments are bound.
[[gnu::always_inline]] inline void ZKFrame::countSlots(uint32_t boundCount)
{
    const uint32_t formalCount = this->formalCount();
    m_declaredLocals = static_cast<uint32_t>(m_handler.m_locals.size());
    m_slotCount = formalCount + localCount() + (boundCount > formalCount ? boundCount - formalCount : 0);
}

// The slots of the locals that the handler declared when it was parsed, each with its first value, after the formal
// parameters. The slot of "it", when it is the one local of the handler as in most, is made with the empty name that
// it starts as, from what it is known to hold rather than copied from its declaration, which would ask what kind of
// value that holds.
[[gnu::always_inline]] inline void ZKFrame::makeLocalSlots(ZKArgumentSlots& arguments)
{
    uint32_t index = formalCount();
    if (m_handler.m_localsAreJustIt) [[likely]] {
        arguments.makeAt(index, kZKNameIt, kBorrowed, ZKExecValue::ofName(kZKEmptyName));
        return;
    }
    const ZKDeclaration* declaration = m_handler.m_locals.data();
    for (const uint32_t end = index + localCount(); index != end; ++index, ++declaration)
        arguments.makeAt(index, declaration->name.get(), localSlotFlags(declaration->value != nullptr),
                         declaration->initial);
}

// Locals that an outer run declared with "do" are fresh in this one too.
[[gnu::always_inline]] inline void ZKFrame::freshenRunLocals()
{
    for (uint32_t local = localCount(); local != m_declaredLocals; ++local)
        runLocal(local);
}

[[gnu::always_inline]] inline void ZKFrame::bind(ZKArgumentSlots& arguments)
{
    m_passedCount = arguments.count();
    bindSlots(arguments);
}

[[gnu::always_inline]] inline void ZKFrame::bindSlots(ZKArgumentSlots& arguments)
{
    const uint32_t boundCount = arguments.count();
    countSlots(boundCount);
    m_slots = arguments.extend(m_slotCount);
    nameArgumentSlots(arguments, boundCount);
    if (boundCount > formalCount() && localCount() != 0) [[unlikely]]
        moveExtraSlotsPastLocals(arguments, boundCount);
    makeLocalSlots(arguments);
    arguments.noteMade(m_slotCount);
    freshenRunLocals();
}

// Each formal parameter's slot gets its name; those that no argument reaches are made empty.
[[gnu::always_inline]] inline void ZKFrame::nameArgumentSlots(ZKArgumentSlots& arguments, uint32_t boundCount)
{
    const ZKHandler::FormalParameter* formal = m_handler.m_parameters.data();
    for (uint32_t index = 0, count = formalCount(); index != count; ++index, ++formal) {
        if (index < boundCount)
            m_slots[index].m_name = formal->name.get();
        else
            arguments.makeAt(index, formal->name.get(), kBorrowed);
    }
}

// The arguments beyond the formal parameters were evaluated where the locals go. From the last one down, so that
// none is overwritten before it has moved.
[[gnu::noinline]] inline void ZKFrame::moveExtraSlotsPastLocals(ZKArgumentSlots& arguments, uint32_t boundCount)
{
    for (uint32_t index = boundCount, formalCount = this->formalCount(); index-- != formalCount;)
        arguments.makeAt(index + localCount(), kZKEmptyName, kBorrowed, std::move(m_slots[index].m_value));
}

inline ZKArgumentSlots::ZKArgumentSlots(uint32_t count)
    : m_slots(ZKFrame::SlotStack::instance().take(count, m_previous)), m_count(count)
{}

// The slots borrow their names from the handler, so only their values have anything to let go of; the storage is
// simply taken again by the next run. Walked by pointer: letting go of a value could change any member as far as the
// compiler can tell.
inline ZKArgumentSlots::~ZKArgumentSlots()
{
    for (ZKVariable *slot = m_slots, *end = m_slots + m_made; slot != end; ++slot)
        slot->m_value.~ZKExecValue();
    ZKFrame::SlotStack::instance().release(m_previous);
}

template <typename... Arguments>
inline void ZKArgumentSlots::makeAt(uint32_t index, Arguments&&... arguments)
{
    new (&m_slots[index]) ZKVariable(std::forward<Arguments>(arguments)...);
}

inline ZKExecValue& ZKArgumentSlots::makeNext()
{
    makeAt(m_made, kZKEmptyName, ZKFrame::kBorrowed);
    return m_slots[m_made++].m_value;
}

inline void ZKArgumentSlots::makeNext(const ZKExecValue& value)
{
    makeAt(m_made++, kZKEmptyName, ZKFrame::kBorrowed, value);
}

inline void ZKArgumentSlots::makeNext(ZKExecValue&& value)
{
    makeAt(m_made++, kZKEmptyName, ZKFrame::kBorrowed, std::move(value));
}

// An empty slot has nothing to let go of, so it is simply made again.
inline void ZKArgumentSlots::fill(uint32_t index, const ZKExecValue& value)
{
    makeAt(index, kZKEmptyName, ZKFrame::kBorrowed, value);
}

inline ZKExecValue& ZKArgumentSlots::value(uint32_t index)
{
    return m_slots[index].m_value;
}

inline const ZKExecValue& ZKArgumentSlots::value(uint32_t index) const
{
    return m_slots[index].m_value;
}

inline ZKVariable* ZKArgumentSlots::extend(uint32_t slotCount)
{
    m_slots = ZKFrame::SlotStack::instance().extend(m_slots, m_made, slotCount);
    return m_slots;
}

// Makes a run the handler's innermost one for as long as it lasts.
class ZKScopedActiveFrame {
public:
    ZKScopedActiveFrame(ZKHandler& handler, ZKFrame& frame)
        : m_handler(handler), m_previous(std::exchange(handler.m_activeFrame, &frame))
    {}
    ~ZKScopedActiveFrame() { m_handler.m_activeFrame = m_previous; }
    ZKScopedActiveFrame(const ZKScopedActiveFrame&) = delete;
    ZKScopedActiveFrame& operator=(const ZKScopedActiveFrame&) = delete;

private:
    ZKHandler& m_handler;
    ZKFrame* m_previous;
};

inline bool ZKHandler::isStatementFailure(ZKExecStatus status)
{
    using enum ZKExecStatus;
    return status == Error || status == NextRepeat || status == ExitRepeat;
}

[[gnu::always_inline]] inline ZKExecStatus ZKHandler::exec(ZKExecutionContext& context, ZKArgumentSlots& arguments)
{
    ZKFrame frame(*this);
    frame.bind(arguments);
    return run(context, frame);
}

[[gnu::always_inline]] inline ZKExecStatus ZKHandler::run(ZKExecutionContext& context, ZKFrame& frame)
{
    frame.attach(context);
    const ZKScopedActiveFrame active(*this, frame);
    const ZKScopedValue running(gZKScript.runningContext, &context);
    gZKScript.result->clear();
    const ZKExecStatus status = runBody(context);
    if (status == ZKExecStatus::Pass)
        gZKMessages.handlerPassed = true;
    return status;
}

[[gnu::always_inline]] inline ZKExecStatus ZKHandler::runBody(ZKExecutionContext& context)
{
    using enum ZKExecStatus;
    if (ZKDebuggerIsActive() && !m_statements.empty()) {
        ZKDebuggerLineHook(context, {m_firstLine, 0});
        if (gZKAttention.exitToTop)
            return Normal;
    }
    ZKExecStatus status = Normal;
    for (const ZKStatementPtr& statement : m_statements) {
        if (gZKAttention.isNeeded() && !ZKStatementAttend(context, *statement)) [[unlikely]]
            return Normal;
        context.setPosition(statement->position());
        statement->exec(context);
        status = context.status();
        if (status == Normal) [[likely]]
            continue;
        // Most handlers that end early return, which ends the run well without the mapping of the other ends.
        if (status == Return) [[likely]]
            return endBody(context, Normal);
        if (isStatementFailure(status))
            status = retryOrFail(context, *statement);
        if (status == Normal)
            continue;
        break;
    }
    switch (status) {
    case ExitHandler:
    case ExitSwitch:
    case Return:
        return endBody(context, Normal);
    default:
        return endBody(context, status);
    }
}

[[gnu::always_inline]] inline ZKExecStatus ZKHandler::endBody(ZKExecutionContext& context, ZKExecStatus status)
{
    if (ZKDebuggerIsActive() && !gZKAttention.exitToTop)
        ZKDebuggerLineHook(context, {m_lastLine, 0});
    return status;
}
