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
#include <span>
#include <vector>

class ZKHandler;
class ZKParameter;

class ZKFrame {
public:
    // The frame is of no use until bind() has succeeded.
    explicit ZKFrame(ZKHandler& handler) : m_handler(handler) {}
    ~ZKFrame();
    ZKFrame(const ZKFrame&) = delete;
    ZKFrame& operator=(const ZKFrame&) = delete;

    // Takes the slots and gives each formal parameter the prepared argument: its container if the parameter is taken by
    // reference, and otherwise the argument's value. False when a by-reference parameter has no container to take.
    bool bind(const ZKExecutionContext& context, ZKParameter* parameters);
    // The same for a call whose arguments are all passed by value, from where their values lie. The handler takes none
    // by reference, and is no property handler.
    void bind(std::span<const ZKExecValue* const> values);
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

private:
    class SlotStack;
    // The first free slot of a block, the end of the block and its number.
    struct Mark {
        ZKVariable* next = nullptr;
        ZKVariable* end = nullptr;
        uint32_t block = 0;
    };

    static constexpr uint8_t kBorrowed = ZKVariable::Flag::BorrowedName;

    // The steps of bind(). Those that make slots move `slot` past them.
    uint32_t countBound(ZKParameter* parameters);
    ZKVariable* takeSlots(uint32_t boundCount);
    bool makeFormalSlots(const ZKExecutionContext& context, ZKVariable*& slot, const ZKParameter*& argument);
    void makeLocalSlots(ZKVariable*& slot);
    void freshenRunLocals();
    // The slot of a parameter that is passed by value, with what the argument passes, if there is one.
    [[gnu::always_inline]] static void makeParameterSlot(const ZKExecutionContext& context, ZKVariable& slot,
                                                         ZKNameRef name, const ZKParameter* argument);
    uint32_t slotOfParameter(uint32_t index) const;
    const ZKParameter* argument(uint32_t index) const;

    ZKHandler& m_handler;
    ZKVariable* m_slots = nullptr;
    ZKParameter* m_bound = nullptr;
    uint32_t m_formalCount = 0;
    uint32_t m_localCount = 0;
    uint32_t m_slotCount = 0;
    uint32_t m_extraCount = 0;
    uint32_t m_passedCount = 0;
    Mark m_previousMark;
    // Kept as the handler had them when the run began, so that it can forget what the run declared.
    uint32_t m_declaredLocals = 0;
    // Made on the first such local, since few runs have one.
    std::unique_ptr<std::vector<std::unique_ptr<ZKVariable>>> m_runLocals;
};
