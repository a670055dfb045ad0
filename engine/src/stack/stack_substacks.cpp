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

// Takes the set-aside substack of that name out of the list; a script may have deleted any of them meanwhile.
ZKStack* takeNamed(std::vector<ZKObjectHandle>& stacks, ZKStringRef name)
{
    auto found = std::find_if(stacks.begin(), stacks.end(), [&](const ZKObjectHandle& handle) {
        auto* stack = handle.getAs<ZKStack>();
        return stack && ZKStringIsEqualTo(ZKNameGetString(stack->name()), name, kZKStringOptionCompareCaseless);
    });
    if (found == stacks.end())
        return nullptr;
    auto* stack = found->getAs<ZKStack>();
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

// The set-aside substacks that no line named back into the list.
void destroyUnnamed(const std::vector<ZKObjectHandle>& setAside, const ZKObjectList<ZKStack>& substacks)
{
    for (const ZKObjectHandle& handle : setAside) {
        auto* stack = handle.getAs<ZKStack>();
        if (stack && !substacks.contains(stack))
            destroySubstack(stack);
    }
}

} // namespace

// Each line in turn keeps a substack of that name or copies the stack it names, and the stack that joins is told at
// once. A line that names no stack takes nothing away from the others: they are all placed before the error.
bool ZKStack::setSubstacks(ZKExecutionContext& context, ZKStringRef names)
{
    ZKObjectHandle self(this);
    const bool hadSubstacks = !m_substacks.empty();
    std::vector<ZKObjectHandle> setAside = ZKHandlesOf(m_substacks);
    (void)m_substacks.release();
    ZKRef<ZKStringRef> badLine;
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(names, '\n')) {
        if (!self)
            break;
        if (ZKStringIsEmpty(line))
            continue;
        ZKStack* substack = takeNamed(setAside, line);
        ZKRef<ZKNameRef> formerMain = ZKRetain(name());
        if (!substack) {
            ZKStack* source = gZKDispatch ? gZKDispatch->findStackByName(ZKNameFromString(line)) : nullptr;
            if (!source) {
                badLine = line;
                continue;
            }
            if (!self)
                break; // Looking the stack up may have read a file whose scripts deleted this one.
            formerMain = ZKRetain(source->mainStack()->name());
            substack = ZKStackCreateCopy(*source);
        }
        substack->setOwner(this);
        substack->m_isSubstack = true;
        m_substacks.append(substack);
        substack->sendMessageWithArguments(kZKNameMainStackChanged, {formerMain.get(), name()});
    }
    if (!self) {
        destroyUnnamed(setAside, {});
        return false;
    }
    destroyUnnamed(setAside, m_substacks);

    if (hadSubstacks && m_substacks.empty())
        runCloseStepOnce(true);
    else if (!hadSubstacks && !m_substacks.empty())
        runOpenStepOnce();
    for (ZKStack* stack : std::vector(gZKOpenStacks.stacks()))
        stack->dirtyAll();
    if (badLine) {
        context.raiseError(ZKExecError::StackBadSubstackName, badLine);
        return false;
    }
    return true;
}
