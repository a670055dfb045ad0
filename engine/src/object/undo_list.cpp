// The one level of undo: the steps of the last action.
#include "object/undo_list.h"

#include "object/object.h"
#include "support/names.h"

#include <algorithm>

void ZKUndoList::add(ZKObject* object, std::unique_ptr<ZKUndoRecord> record)
{
    m_steps.push_back({object, std::move(record)});
    object->sendMessage(kZKNameUndoChanged);
}

// The steps leave the list first, because freeing one can come back to it.
template <typename Predicate>
void ZKUndoList::discardIf(Predicate shouldDiscard)
{
    auto firstDiscarded = std::stable_partition(m_steps.begin(), m_steps.end(), std::not_fn(shouldDiscard));
    std::vector<Step> discarded(std::make_move_iterator(firstDiscarded), std::make_move_iterator(m_steps.end()));
    m_steps.erase(firstDiscarded, m_steps.end());

    for (Step& step : discarded) {
        step.object->freeUndoRecord(*step.record);
        if (step.record->kind == ZKUndoKind::Deleted) {
            // Its stack may be gone by the time it is destroyed.
            step.object->setOwner(nullptr);
            step.object->scheduleDeletion();
        }
    }
}

void ZKUndoList::clear()
{
    discardIf([](const Step&) { return true; });
}

void ZKUndoList::removeObject(const ZKObject* object)
{
    auto belongsToObject = [&](const Step& step) { return step.object == object; };
    if (std::any_of(m_steps.begin(), m_steps.end(), belongsToObject))
        discardIf(belongsToObject);
    for (Step& step : m_undone) {
        if (belongsToObject(step))
            step.object = nullptr;
    }
}

void ZKUndoList::removeStack(const ZKStack* stack)
{
    discardIf(
        [&](const Step& step) { return step.record->kind == ZKUndoKind::Deleted && step.object->getStack() == stack; });
}

bool ZKUndoList::undo()
{
    if (m_steps.empty() || !m_undone.empty())
        return false;

    // Out of the list, the steps are safe from handlers that clear it.
    m_undone = std::exchange(m_steps, {});
    for (Step& step : m_undone) {
        if (step.object)
            step.object->undo(*step.record);
    }

    clear();
    m_steps = std::exchange(m_undone, {});
    std::erase_if(m_steps, [](const Step& step) { return !step.object; });
    std::reverse(m_steps.begin(), m_steps.end());
    return true;
}
