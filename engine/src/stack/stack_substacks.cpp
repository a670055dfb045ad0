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
    std::vector<ZKObjectHandle> replaced;
    for (ZKStack* stack : m_substacks.release())
        replaced.emplace_back(stack);
    std::vector<ZKObjectHandle> named;
    for (const Entry& entry : entries)
        named.emplace_back(entry.kept ? entry.kept : entry.source);
    // Each stack hears of its new main stack as it joins, before those that no line names go; a handler may delete
    // what is still to come.
    ZKObjectHandle self(this);
    for (size_t index = 0; index < entries.size() && self; ++index) {
        if (!named[index])
            continue;
        ZKStack* source = entries[index].source ? named[index].getAs<ZKStack>() : nullptr;
        ZKStack* substack = source ? ZKStackCreateCopy(*source) : entries[index].kept;
        ZKRef<ZKNameRef> formerMain = ZKRetain(source ? source->mainStack()->name() : name());
        substack->setOwner(this);
        substack->m_isSubstack = true;
        m_substacks.append(substack);
        substack->sendMessageWithArguments(kZKNameMainStackChanged, {formerMain.get(), name()});
    }
    for (const ZKObjectHandle& stack : replaced) {
        if (stack && !(self && m_substacks.contains(stack.getAs<ZKStack>())))
            destroySubstack(stack.getAs<ZKStack>());
    }
    if (!self)
        return true;

    if (hadSubstacks && m_substacks.empty())
        runCloseStepOnce(true);
    else if (!hadSubstacks && !m_substacks.empty())
        runOpenStepOnce();
    for (ZKStack* stack : std::vector(gZKOpenStacks.stacks()))
        stack->dirtyAll();
    return true;
}
