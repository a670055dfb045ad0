// The standard cursors, and what overrides the cursor of the tool.
#pragma once

#include "object/object_handle.h"
#include "support/global.h"

#include <array>
#include <cstdint>

class ZKPlatformCursor;
class ZKStack;

enum class ZKStandardCursor : uint8_t {
    None = 0,
    Arrow = 1,
    Brush = 2,
    Spray = 3,
    Eraser = 4,
    Bucket = 5,
    Busy = 6,
    Cross = 7,
    Hand = 8,
    IBeam = 9,
    Pencil = 11,
    Dropper = 12,
    Plus = 13,
    Watch = 14,
    Help = 15,
};

constexpr uint32_t kZKStandardCursorCount = 29;

struct ZKCursorGlobals {
    std::array<ZKPlatformCursor*, kZKStandardCursorCount> standard = {};

    // Set by the cursor and defaultCursor properties.
    ZKPlatformCursor* cursor = nullptr;
    uint32_t cursorId = 0;
    ZKPlatformCursor* defaultCursor = nullptr;
    uint32_t defaultCursorId = 0;

    bool locked = false;
    bool busy = false;
};
ZK_GLOBAL ZKCursorGlobals gZKCursors;

// Whether a window's cursor is set again even when it looks unchanged.
enum class ZKCursorRefresh : bool { IfChanged, Always };

// Unless the cursor is locked, these switch the busy cursor and show it in the given stack, or else the one under the
// mouse, or else the default stack.
void ZKSetBusyCursor(ZKStack* stack, ZKCursorRefresh refresh);
void ZKClearBusyCursor(ZKStack* stack, ZKCursorRefresh refresh);

// Shows the busy cursor for its lifetime. The stack is held by handle, since a script may delete it meanwhile.
class ZKScopedBusyCursor {
public:
    explicit ZKScopedBusyCursor(ZKStack* stack);
    ~ZKScopedBusyCursor();
    ZKScopedBusyCursor(const ZKScopedBusyCursor&) = delete;
    ZKScopedBusyCursor& operator=(const ZKScopedBusyCursor&) = delete;

private:
    ZKObjectHandle m_stack;
};
