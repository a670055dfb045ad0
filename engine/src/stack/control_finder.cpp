// Looking up many of a stack's controls by id, as a card's references or a file's placements name them.
#include "stack/control_finder.h"

#include "stack/stack.h"

ZKControlFinder::ZKControlFinder(const ZKStack& stack) : m_stack(stack), m_own(stack.controls()) {}

const ZKControlFinder::Entry* ZKControlFinder::findInMap(uint32_t id)
{
    if (m_byId.empty())
        fillMap();
    auto found = m_byId.find(id);
    if (found == m_byId.end())
        return nullptr;
    if (found->second.position)
        m_next = *found->second.position + 1;
    return &found->second;
}

// The first control of an id counts, and the stack's own list comes before the permanent one, which is another only
// while a group is being edited.
void ZKControlFinder::fillMap()
{
    for (size_t position = 0; position < m_own.size(); ++position)
        m_byId.try_emplace(m_own[position]->id(), Entry{m_own[position], position});
    if (&m_stack.permanentControls() == &m_own)
        return;
    for (ZKControl* control : m_stack.permanentControls())
        m_byId.try_emplace(control->id(), Entry{control, std::nullopt});
}
