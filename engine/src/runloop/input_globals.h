// The state of the mouse and the keyboard, and the settings that interpret them.
#pragma once

#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>

class ZKField;

constexpr uint16_t kZKModifierShift = 1 << 0;
constexpr uint16_t kZKModifierCommand = 1 << 1;
constexpr uint16_t kZKModifierOption = 1 << 2;
constexpr uint16_t kZKModifierControl = 1 << 3;
constexpr uint16_t kZKModifierCapsLock = 1 << 7;

struct ZKInputGlobals {
    // In the card coordinates of the stack under the mouse, and of the stack last clicked.
    ZKPoint mouse;
    ZKPoint click;

    // Bit 0 is button 1.
    uint16_t buttons = 0;
    uint16_t modifiers = 0;
    uint32_t eventTime = 0;
    bool tripleClick = false;

    // The drag command is at work: the press, the moves and the release are the script's, and what they paint makes
    // no undo.
    bool draggedByScript = false;
    // The drag command moves the pointer in steps, at the dragSpeed.
    bool scriptedDrag = false;

    // The field with the insertion point, the one last clicked and the one in which text was last found.
    ZKField* activeField = nullptr;
    ZKField* clickField = nullptr;
    ZKField* foundField = nullptr;
};
ZK_GLOBAL ZKInputGlobals gZKInput;

// Times are milliseconds and distances pixels.
struct ZKInputSettings {
    uint16_t doubleClickInterval = 250;
    uint16_t doubleClickDelta = 4;
    uint16_t dragDelta = 4;
    uint16_t dragSpeed = 0;
    uint16_t blinkRate = 600;
    uint16_t repeatRate = 50;
    uint16_t repeatDelay = 250;
    uint16_t typingRate = 100;
    uint16_t extendKey = 5;
    bool pointerFocus = true;
    bool navigationArrows = true;
    bool textArrows = true;
    bool emacsKeyBindings = false;
    bool allowInlineInput = true;
};
ZK_GLOBAL ZKInputSettings gZKInputSettings;
