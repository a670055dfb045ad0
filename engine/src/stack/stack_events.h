// The events through which a stack tells those who keep a view of their own in its window what happens to it.
#pragma once

#include <cstdint>

class ZKStack;

// What a stack tells those who keep a view of their own in its window.
enum class ZKStackEvent : uint8_t {
    Deleting,
    WindowCreated,
    WindowDestroyed,
    ToolChanged,
    DetachViews, // The pre-open messages of a card are about to run.
    AttachViews,
    ScaleChanged,
    WillRender,
};

using ZKStackListener = void (*)(void* context, ZKStack* stack, ZKStackEvent event);
using ZKStackIdleCallback = void (*)(ZKStack* stack);
