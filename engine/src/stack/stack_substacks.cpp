// Replacing a main stack's substacks by a list of names.
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "stack_file/stack_protection.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/text_bridge.h"

namespace {

// What one line of the list names: a substack that stays, or a stack to copy.
struct Entry {
    ZKStack* kept = nullptr;
    ZKStack* source = nullptr;
};

ZKStack* takeNamed(std::vector<ZKStack*>& stacks, ZKStringRef name)
{
    auto found = std::find_if(stacks.begin(), stacks.end(), [&](ZKStack* stack) {
        return ZKStringIsEqualTo(ZKNameGetString(stack->name()), name, kZKStringOptionCompareCaseless);
    });
    if (found == stacks.end())
        return nullptr;
    ZKStack* stack = *found;
    stacks.erase(found);
    return stack;
}

void destroySubstack(ZKStack* stack)
{
    if (ZKObjectPin::holdsBack(*stack))
        stack->scheduleDeletion();
    else
        delete stack;
}

} // namespace

// Every line is looked at before anything changes, so that a name that is refused deletes nothing.
bool ZKStack::setSubstacks(ZKExecutionContext& context, ZKStringRef names)
{
    std::vector<ZKStack*> current = m_substacks.items();
    std::vector<Entry> entries;
    ZKRef<ZKStringRef> badLine;
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(names, '\n')) {
        if (ZKStringIsEmpty(line))
            continue;
        if (ZKStack* kept = takeNamed(current, line)) {
            entries.push_back({.kept = kept});
            continue;
        }
        ZKStack* source = gZKDispatch ? gZKDispatch->findStackByName(ZKNameFromString(line)) : nullptr;
        if (source)
            entries.push_back({.source = source});
        else
            badLine = line;
    }
    if (badLine) {
        context.raiseError(ZKExecError::StackBadSubstackName, badLine);
        return false;
    }

    bool hadSubstacks = !m_substacks.empty();
    std::vector<ZKStack*> replaced = m_substacks.release();
    std::vector<std::pair<ZKObjectHandle, ZKRef<ZKNameRef>>> moved;
    for (const Entry& entry : entries) {
        ZKStack* substack = entry.kept;
        ZKRef<ZKNameRef> formerMain = ZKRetain(name());
        if (!substack) {
            formerMain = ZKRetain(entry.source->mainStack()->name());
            substack = ZKStackCreateCopy(*entry.source);
        }
        substack->setOwner(this);
        substack->m_isSubstack = true;
        m_substacks.append(substack);
        moved.emplace_back(substack, formerMain);
    }
    for (ZKStack* stack : replaced) {
        if (!m_substacks.contains(stack))
            destroySubstack(stack);
    }

    if (hadSubstacks && m_substacks.empty())
        runCloseStepOnce(true);
    else if (!hadSubstacks && !m_substacks.empty())
        runOpenStepOnce();
    for (auto& [handle, formerMain] : moved) {
        if (handle)
            handle->sendMessageWithArguments(kZKNameMainStackChanged, {formerMain.get(), name()});
    }
    for (ZKStack* stack : std::vector(gZKOpenStacks.stacks()))
        stack->dirtyAll();
    return true;
}
