// GDK's keys, modifiers and buttons in the platform interface's terms.
#pragma once

#include "platform/core/platform_types.h"

#include <gdk/gdk.h>
#include <optional>
#include <vector>

ZKPlatformModifiers ZKGtkMapModifiers(guint state);
GdkModifierType ZKGtkModifierMask(ZKPlatformModifiers);
// An event's state is that before it, so a modifier key's own change is added. None for an event without a state.
std::optional<ZKPlatformModifiers> ZKGtkModifiersAfter(const GdkEvent*);

uint32_t ZKGtkMapButton(guint button);
ZKPlatformKey ZKGtkMapKey(const GdkEventKey&);
std::vector<uint32_t> ZKGtkGetKeysDown();
