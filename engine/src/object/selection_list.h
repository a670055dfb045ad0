// The selected objects. Entering the list selects an object and leaving it deselects it. Wherever there is a `notify`
// argument, it sends "selectedObjectChanged".
#pragma once

#include "foundation/base.h"
#include "object/object_handle.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>
#include <optional>
#include <vector>

class ZKControl;
class ZKObject;

// Whether a change of the selection sends "selectedObjectChanged" to the object that came or went.
enum class ZKSelectionNotice : bool { Silent, Announced };

class ZKSelectionList {
public:
    // Copy the list before running scripts during a walk.
    const std::vector<ZKObject*>& objects() const { return m_objects; }
    ZKObject* getFirst() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    // The long ids, one to a line.
    bool getIdList(ZKListRef& list) const;

    // While the list is locked, nothing clears it.
    void setLocked(bool locked) { m_isLocked = locked; }
    void clear(bool notify);
    void clearSilently() { clear(false); }
    void add(ZKObject* object, ZKSelectionNotice notice = ZKSelectionNotice::Announced);
    void remove(ZKObject* object, ZKSelectionNotice notice = ZKSelectionNotice::Announced);
    void selectOnly(ZKObject* object);
    void makeFirst(ZKObject* object);
    void sortByLayer();
    void redraw();

    // Selects a clone of each control in its place, and answers the clone of `object`.
    ZKControl* duplicateSelection(ZKObject* object);
    // A failure is added to the execution error list at the given position.
    bool groupSelection(uint16_t line, uint16_t column);
    bool copyOrCut(bool cut);
    bool copy() { return copyOrCut(false); }
    bool cut() { return copyOrCut(true); }
    bool deleteSelection();

    // With `duplicate`, the first real move drags copies instead.
    void setMoveOrigin(int16_t x, int16_t y, bool duplicate);
    void moveSelection(int16_t x, int16_t y);
    // Records the undo steps of a finished move; false when nothing moved.
    bool recordMove();

private:
    std::vector<ZKObjectHandle> deselectAll();
    void continueMoveWithCopies();

    std::vector<ZKObject*> m_objects;
    ZKPoint m_moveStart{};
    ZKPoint m_moveCurrent{};
    bool m_isLocked = false;
    bool m_duplicatesOnMove = false;
};

ZK_GLOBAL ZKSelectionList gZKSelection;

enum class ZKExecError : uint16_t;
class ZKGroup;

// NothingToCopy: the pickle could not be made; Protected: every object lies in a stack that a password keeps closed,
// which the result says.
enum class ZKClipboardWrite : uint8_t { NothingToCopy, Protected, Busy, Refused, Written };
// Pickles the objects onto the general clipboard, a single image also as a picture. Once they are written, a cut takes
// each out of the selection and deletes each that agrees. The caller reports a refusal in its own words.
ZKClipboardWrite ZKCopyObjectsToClipboard(const std::vector<ZKObject*>& objects, bool cut);
// Why the objects cannot become one group: each must be a control that is no shared group, and all must have one owner.
std::optional<ZKExecError> ZKFindObstacleToGrouping(const std::vector<ZKObject*>& objects);
// Takes the controls off their owner and makes them, in layer order, the children of a new group in their place; the
// last group ungrouped is reused; a control named more than once is taken once. Check them with
// ZKFindObstacleToGrouping first. Null when a script deleted the group.
ZKGroup* ZKGroupControls(std::vector<ZKObject*> objects);
