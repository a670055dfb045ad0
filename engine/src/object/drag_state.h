// What scripts and the engine share about the drag and drop in progress.
#pragma once

#include "object/object_handle.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>

// Each is also its bit in a set of allowed actions.
enum class ZKDragAction : uint32_t { None = 0, Move = 1, Copy = 2, Link = 4 };

struct ZKDragState {
    ZKObjectHandle startObject; // The object that was sent "dragStart".
    ZKObjectHandle source;      // The same, once the drag has really begun.
    ZKObjectHandle target;      // The control that the drag is over.
    ZKObjectHandle targetStack;
    ZKObjectHandle dropField; // The field that dropped text goes into, while it is dropped.
    int32_t dropPosition = 0; // In code units of that field's text.
    ZKDragAction action = ZKDragAction::None;
    uint32_t allowedActions = static_cast<uint32_t>(ZKDragAction::Copy);
    uint32_t imageId = 0;
    ZKPoint imageOffset{};
};

ZK_GLOBAL ZKDragState gZKDrag;
