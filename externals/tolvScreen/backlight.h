// The backlights of the machine's screens, as the kernel shows them under /sys/class/backlight.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Backlight {
    // The device's name in the class folder, such as "intel_backlight".
    std::string name;
    int64_t level = 0;
    // Above zero.
    int64_t maximum = 1;
};

// A machine without a backlight shows its screens as bright as they go.
constexpr int32_t kBrightnessWithoutBacklight = 100;

// The backlight of the main screen; none when the kernel lists no usable one.
std::optional<Backlight> BacklightOfMainScreen();

// The level for a fraction of the maximum, rounded to the nearest and kept within 0 and the maximum.
int64_t BacklightLevelOf(const Backlight& backlight, float fraction);

// Writes the level to the device's file, or asks the login manager to when we may not. False when neither took it.
bool BacklightSetLevel(const Backlight& backlight, int64_t level);
