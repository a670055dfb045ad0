// The parameters and locals of one run of a handler. Their variables lie side by side in blocks that are kept from
// call to call, so that a call allocates nothing and a variable keeps its address for as long as the run lasts.
//
// Slots of a frame, in order: one for each formal parameter, one for each local that the handler declared when it was
// parsed, and one for each argument passed beyond the formal parameters. Locals that "do" declares while the handler
// runs are variables of their own, which the frame owns.
#pragma once

#include "lang/execution_context.h"
#include "lang/variable.h"

#include <memory>
#include <vector>

class ZKArgumentSlots;
class ZKHandler;
class ZKParameter;

class ZKFrame {
public:
    // The frame is of no use until bind() has succeeded. Whichever bind() a run takes is called right after the frame
    // is made; the slots lie in the ZKArgumentSlots that it binds, which owns them and outlives the frame.
    explicit ZKFrame(ZKHandler& handler) : m_handler(handler) {}
    ~ZKFrame();
    ZKFrame(const ZKFrame&) = delete;
    ZKFrame& operator=(const ZKFrame&) = delete;

    // How many of the arguments the formal parameters are bound from: a property handler without a key in brackets
    // does not see the property's name. The bind() below takes the slots of that many.
    uint32_t countBound(ZKParameter* parameters);
    // Makes the slots of the counted arguments, and binds them: each formal parameter gets the prepared argument, its
    // container if the parameter is taken by reference, and otherwise the argument's value. False when a by-reference
    // parameter has no container to take; the slots are all made even then.
    bool bind(const ZKExecutionContext& context, ZKArgumentSlots& arguments);
    // The slots of the arguments become the formal parameters that they are passed to, and those beyond them the
    // arguments that follow the locals; the other slots are made after them in the same stretch. A call whose
    // arguments were evaluated straight into the slots binds them so, for a handler that takes no argument by
    // reference and is no property handler; the other bind() ends with this.
    void bind(ZKArgumentSlots& arguments);
    // Makes the context see these slots.
    void attach(ZKExecutionContext& context)
    {
        context.m_frame = this;
        context.m_slots = m_slots;
    }

    ZKHandler& handler() const { return m_handler; }
    ZKVariable* slots() const { return m_slots; }
    // What the script calls paramCount: the number of arguments passed, a skipped property key included.
    uint32_t passedCount() const { return m_passedCount; }

    // The same, borrowed until the parameter changes.
    ZKValueRef parameterRef(uint32_t index) const;
    // The caller's place that a by-reference parameter stands for.
    const ZKContainer& reference(uint32_t index) const;
    bool isByReference(uint32_t index) const;

    // A local declared while the handler runs, by its number among all the handler's locals.
    ZKVariable& runLocal(uint32_t localIndex);

    // The flags of the slot of a local declared when the handler was parsed: one without a value reads as its own name.
    static constexpr uint8_t localSlotFlags(bool hasValue)
    {
        return hasValue ? kBorrowed : kBorrowed | ZKVariable::Flag::OwnName;
    }

private:
    friend class ZKArgumentSlots;
    class SlotStack;
    // The end of a block, its number and its first free slot. Only `next` changes on its own, moments before the next
    // run copies the mark, and it stands alone in the last eight bytes: a copy takes the first sixteen in one wide
    // load, which would otherwise have to wait for that store to reach the cache rather than be handed its value.
    struct Mark {
        ZKVariable* end = nullptr;
        uint32_t block = 0;
        ZKVariable* next = nullptr;
    };

    static constexpr uint8_t kBorrowed = ZKVariable::Flag::BorrowedName;

    // The steps of bind(), from the slots of the bound arguments on.
    void bindSlots(ZKArgumentSlots& arguments);
    void countSlots(uint32_t boundCount);
    void nameArgumentSlots(ZKArgumentSlots& arguments, uint32_t boundCount);
    void moveExtraSlotsPastLocals(ZKArgumentSlots& arguments, uint32_t boundCount);
    void makeLocalSlots(ZKArgumentSlots& arguments);
    void freshenRunLocals();
    // What a "do" declared belongs to this run alone.
    [[gnu::cold]] void forgetRunLocals();
    // Counted by the handler once it is parsed; the arguments beyond the formal parameters are the rest.
    uint32_t formalCount() const;
    uint32_t localCount() const;
    uint32_t extraCount() const { return m_slotCount - formalCount() - localCount(); }
    uint32_t slotOfParameter(uint32_t index) const;
    const ZKParameter* argument(uint32_t index) const;

    ZKHandler& m_handler;
    ZKVariable* m_slots = nullptr;
    ZKParameter* m_bound = nullptr;
    uint32_t m_slotCount = 0;
    uint32_t m_passedCount = 0;
    // Kept as the handler had them when the run began, so that it can forget what the run declared.
    uint32_t m_declaredLocals = 0;
    // Made on the first such local, since few runs have one.
    std::unique_ptr<std::vector<std::unique_ptr<ZKVariable>>> m_runLocals;
};

// The slots of one run of a handler, and their one owner: a stretch of the slot stack, taken as this is made, in which
// each slot is made in place; as this ends, the value of each slot made is let go of, and the slot stack is given back
// where it stood. A call makes it for its arguments, evaluated in their order before the handler that takes the call is
// known, where the first slots of the callee's frame go; the frame (ZKFrame::bind) makes the rest of its slots in it,
// so that no value is copied. Slots that no frame took are given back with their values too.
class ZKArgumentSlots {
public:
    explicit ZKArgumentSlots(uint32_t count);
    ~ZKArgumentSlots();
    ZKArgumentSlots(const ZKArgumentSlots&) = delete;
    ZKArgumentSlots& operator=(const ZKArgumentSlots&) = delete;

    // The arguments'.
    uint32_t count() const { return m_count; }
    // Makes the next argument's slot, empty or with a copy of the value.
    ZKExecValue& makeNext();
    void makeNext(const ZKExecValue& value);
    void makeNext(ZKExecValue&& value);
    // Gives a slot that was made empty a copy of the value.
    void fill(uint32_t index, const ZKExecValue& value);
    // Of a slot already made; until a frame takes it over, it is the argument's value as it was passed.
    ZKExecValue& value(uint32_t index);
    const ZKExecValue& value(uint32_t index) const;

private:
    friend class ZKFrame;

    // What a frame asks of its stretch. Grows it to `slotCount` slots, the arguments' first: where they lie, or moved
    // to where the slot stack has room for so many. Answers the first slot.
    ZKVariable* extend(uint32_t slotCount);
    // Makes the slot at `index` from what ZKVariable's constructor takes. Either no slot was made there, or its value
    // has moved away, so that there is nothing to let go of.
    template <typename... Arguments>
    void makeAt(uint32_t index, Arguments&&... arguments);
    // The frame has made each of its slots.
    void noteMade(uint32_t slotCount) { m_made = slotCount; }

    // Before the slots, which are taken from the slot stack as this is made.
    ZKFrame::Mark m_previous;
    ZKVariable* m_slots;
    uint32_t m_count;
    uint32_t m_made = 0;
};
