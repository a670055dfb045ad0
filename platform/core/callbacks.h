// How the platform layer tells the engine what happened on the desktop.
#pragma once

#include "graphics/types.h"
#include "platform/core/platform_types.h"

#include <string>
#include <string_view>

enum class ZKPlatformButtonRelease : bool { Elsewhere, AfterDrop };

// What decides whether presses are a double click, and whether a move is a drag.
struct ZKPlatformClickSettings {
    uint32_t doubleClickTime; // Milliseconds.
    int32_t doubleClickDistance;
    int32_t dragDistance;
};

// The engine's handlers. All but `requestAbortCheck` are called on the main thread.
struct ZKPlatformCallbacks {
    void (*applicationSuspend)();
    void (*applicationResume)();
    void (*screenParametersChanged)();
    // Asks a running script to call ZKAbortKeyWatcherCheck soon.
    void (*requestAbortCheck)();
    ZKPlatformClickSettings (*clickSettings)();

    void (*windowCloseRequest)(ZKPlatformWindow*);
    void (*windowClose)(ZKPlatformWindow*);
    void (*windowCancel)(ZKPlatformWindow*);
    void (*windowReshape)(ZKPlatformWindow*);
    ZKPlatformSize (*windowConstrain)(ZKPlatformWindow*, ZKPlatformSize proposed);
    void (*windowRedraw)(ZKPlatformWindow*, ZKPlatformSurface*, ZKGRegionRef);
    void (*windowIconify)(ZKPlatformWindow*);
    void (*windowUniconify)(ZKPlatformWindow*);
    void (*windowFocus)(ZKPlatformWindow*);
    void (*windowUnfocus)(ZKPlatformWindow*);
    // A view placed in the window took the keyboard, or, with a null view, the window's own content took it back.
    void (*viewFocusSwitched)(ZKPlatformWindow*, void* view);

    void (*modifiersChanged)(ZKPlatformModifiers);
    void (*mouseEnter)(ZKPlatformWindow*);
    void (*mouseLeave)(ZKPlatformWindow*);
    void (*mouseMove)(ZKPlatformWindow*, ZKPlatformPoint);
    // The count is 0 for a single click.
    void (*mouseDown)(ZKPlatformWindow*, uint32_t button, uint32_t clickCount);
    void (*mouseUp)(ZKPlatformWindow*, uint32_t button, uint32_t clickCount);
    // The button came up elsewhere, or after a drag or a menu swallowed the release.
    void (*mouseRelease)(ZKPlatformWindow*, uint32_t button, ZKPlatformButtonRelease release);
    void (*mouseDrag)(ZKPlatformWindow*, uint32_t button);
    // Only the signs: negative is down and right.
    void (*mouseScroll)(ZKPlatformWindow*, int dx, int dy);

    // The data of a drag `fromOutside` the program is on the IncomingDrag pasteboard.
    ZKPlatformDragOperation (*dragEnter)(ZKPlatformWindow*, bool fromOutside);
    ZKPlatformDragOperation (*dragMove)(ZKPlatformWindow*, ZKPlatformPoint);
    void (*dragLeave)(ZKPlatformWindow*);
    bool (*dragDrop)(ZKPlatformWindow*);

    // Every press is announced by `keyDown`, and then arrives as inserted text, as an action or as `rawKeyDown`.
    void (*keyDown)(ZKPlatformWindow*, ZKPlatformKey);
    void (*rawKeyDown)(ZKPlatformWindow*, ZKPlatformKey);
    void (*rawKeyUp)(ZKPlatformWindow*, ZKPlatformKey);

    void (*textInputQueryMarkedRange)(ZKPlatformWindow*, ZKPlatformTextRange& marked, ZKPlatformTextRange& selected);
    ZKPlatformRectangle (*textInputQueryTextRect)(ZKPlatformWindow*, ZKPlatformTextRange);
    std::u16string (*textInputQueryText)(ZKPlatformWindow*, ZKPlatformTextRange);
    // `mark` while the text is still being composed.
    void (*textInputInsertText)(ZKPlatformWindow*, std::u16string_view, ZKPlatformTextRange replace,
                                ZKPlatformTextRange select, bool mark);
    void (*textInputAction)(ZKPlatformWindow*, ZKPlatformTextInputAction);

    void (*menuUpdate)(ZKPlatformMenu*);
    void (*menuSelect)(ZKPlatformMenu*, uint32_t index);
};
