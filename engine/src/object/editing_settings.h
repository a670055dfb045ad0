// The settings that govern selecting, making and saving objects.
#pragma once

#include <cstdint>

enum class ZKSelectionMode { Surround = 0, Intersect = 1 };

struct ZKEditingSettings {
    ZKSelectionMode selectionMode = ZKSelectionMode::Intersect;
    bool selectGroupedControls = false;
    bool relayerGroupedControls = false;
    uint32_t stackFileVersion = 8000;
};
inline ZKEditingSettings gZKEditing;

// New controls are 16 of these units wide and new stacks 32; interactive creation makes nothing smaller than one.
constexpr uint16_t kZKSizeUnit = 8;
constexpr uint16_t kZKCloneOffset = 32;
constexpr uint16_t kZKMinimumStackWidth = 32;
constexpr uint16_t kZKMinimumStackHeight = 32;
