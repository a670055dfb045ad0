// The parameters and locals of one run of a handler.
#include "lang/frame.h"

#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/handler_run.h"
#include "lang/parameter.h"

uint32_t ZKFrame::slotOfParameter(uint32_t index) const
{
    return index < formalCount() ? index : index + localCount();
}

bool ZKFrame::isByReference(uint32_t index) const
{
    return index < formalCount() && m_handler.m_parameters[index].isByReference;
}

const ZKParameter* ZKFrame::argument(uint32_t index) const
{
    const ZKParameter* argument = m_bound;
    for (; argument && index != 0; --index)
        argument = argument->next();
    return argument;
}

const ZKContainer& ZKFrame::reference(uint32_t index) const
{
    return *argument(index)->getContainer();
}

ZKValueRef ZKFrame::parameterRef(uint32_t index) const
{
    if (index >= formalCount() + extraCount())
        return kZKEmptyString;
    if (isByReference(index))
        return reference(index).fetch();
    return m_slots[slotOfParameter(index)].getValueRef();
}

void ZKFrame::forgetRunLocals()
{
    if (m_handler.m_locals.size() != m_declaredLocals)
        m_handler.m_locals.resize(m_declaredLocals);
}

ZKVariable& ZKFrame::runLocal(uint32_t localIndex)
{
    const uint32_t index = localIndex - localCount();
    if (!m_runLocals)
        m_runLocals = std::make_unique<std::vector<std::unique_ptr<ZKVariable>>>();
    std::vector<std::unique_ptr<ZKVariable>>& runLocals = *m_runLocals;
    while (runLocals.size() <= index) {
        const ZKDeclaration& declaration = m_handler.m_locals[localCount() + runLocals.size()];
        auto variable = ZKVariable::create(declaration.name.get());
        if (declaration.value)
            variable->setValue(declaration.value.get());
        else
            variable->setToOwnName();
        runLocals.push_back(std::move(variable));
    }
    return *runLocals[index];
}
