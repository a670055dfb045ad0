// The one level of undo: the steps of the last action. Each object turns its record into the opposite step while it
// takes it back, so undoing again redoes.
#pragma once

#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZKObject;
class ZKStack;

enum class ZKUndoKind : uint32_t {
    Move,
    Resize,
    Deleted, // The list owns the deleted control for as long as it has this step.
    Restored,
    DeleteText,
    TypeText,
    ReplaceText,
    MoveText,
    Paint,
};

// Fields and images derive their own records from this.
struct ZKUndoRecord {
    explicit ZKUndoRecord(ZKUndoKind stepKind) : kind(stepKind) {}

    virtual ~ZKUndoRecord() = default;

    ZKUndoKind kind;
    ZKPoint offset{};   // Move: the distance moved.
    ZKRectangle rect{}; // Resize: the former rectangle.
    uint32_t layer = 0; // Deleted and Restored.
};

class ZKUndoList {
public:
    // Sends "undoChanged" to the object.
    void add(ZKObject* object, std::unique_ptr<ZKUndoRecord> record);
    void clear();
    void removeObject(const ZKObject* object);
    // Drops the steps of controls that were deleted from a stack that is going away.
    void removeStack(const ZKStack* stack);
    ZKObject* getFirstObject() const { return m_steps.empty() ? nullptr : m_steps.front().object; }
    ZKUndoRecord* getFirstRecord() const { return m_steps.empty() ? nullptr : m_steps.front().record.get(); }
    // False when there is nothing to undo.
    bool undo();

private:
    struct Step {
        ZKObject* object;
        std::unique_ptr<ZKUndoRecord> record;
    };

    template <typename Predicate>
    void discardIf(Predicate shouldDiscard);

    std::vector<Step> m_steps;
    std::vector<Step> m_undone; // While undo() runs, the steps that it has taken up.
};

ZK_GLOBAL ZKUndoList gZKUndo;
