// The stacks that have a role in the engine as a whole, and the templates that stacks, cards and groups are made from.
#pragma once

#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>

class ZKCard;
class ZKGroup;
class ZKStack;
class ZKTooltip;

// A stack or group takes itself out of these when it is deleted.
struct ZKStackGlobals {
    // The stack that object references mean unless they name one, and what that returns to after each event.
    ZKStack* defaultStack = nullptr;
    ZKStack* restingDefaultStack = nullptr;
    // The frontmost of the open stacks that have the lowest mode.
    ZKStack* topStack = nullptr;
    // The stack whose window has the keyboard focus.
    ZKStack* activeStack = nullptr;
    ZKStack* mouseStack = nullptr;
    ZKStack* clickStack = nullptr;
    ZKStack* messageBoxStack = nullptr;

    ZKGroup* menuBar = nullptr;
    ZKGroup* defaultMenuBar = nullptr;

    // These four are owned, and live from ZKStacksInitialize to ZKStacksFinalize.
    ZKStack* templateStack = nullptr;
    ZKCard* templateCard = nullptr;
    ZKGroup* templateGroup = nullptr;
    ZKTooltip* tooltip = nullptr;

    // The rectangle that the pointer tool is dragging out on a card, and the corner at which it began.
    ZKRectangle marquee;
    ZKPoint marqueeStart;

    // Rises whenever a card or a group gains, loses or reorders controls, so that numberings made before are redone.
    uint64_t layerEpoch = 1;

    uint32_t iconicCount = 0;
    // The number of fields that want the text cursor in place of the tool's.
    uint32_t cursorChangeCount = 0;
    bool lockRecent = false;
};
ZK_GLOBAL ZKStackGlobals gZKStacks;

// Makes the templates and the tooltip. The root deletion pool must exist.
void ZKStacksInitialize();
// Empties every list of stacks, cards, effects and spare groups, and deletes the templates and the tooltip.
void ZKStacksFinalize();

inline void ZKStackLayersChanged()
{
    ++gZKStacks.layerEpoch;
}

void ZKStackTemplateReset();
void ZKCardTemplateReset();
void ZKGroupTemplateReset();

// A group that is ungrouped is kept, with its script and properties, for the next group that is made. Taking gives the
// newest to the caller, or null.
void ZKSpareGroupsAdd(ZKGroup* group);
ZKGroup* ZKSpareGroupsTake();
void ZKSpareGroupsForgetStack(const ZKStack* stack);
