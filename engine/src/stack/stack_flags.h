// The flag word and the two state words of a stack. The flag word is saved in stack files, so its bits keep their
// values.
#pragma once

#include <cstdint>

enum class ZKStackFlag : uint32_t {
    Style = 7u, // Holds a ZKStackStyle.
    HasLinkAttributes = 1u << 5,
    CantDelete = 1u << 14,
    AlwaysBuffer = 1u << 15,
    CantAbort = 1u << 16,
    HasMenubar = 1u << 17,
    CantModify = 1u << 18,
    DynamicPaths = 1u << 19,
    WindowManagerPlace = 1u << 20,
    HasDecorations = 1u << 21,
    HcAddressing = 1u << 22,
    HcStack = 1u << 23,
    Resizable = 1u << 24,
    HasTitle = 1u << 25,
    StartUpIconic = 1u << 26,
    FormatForPrinting = 1u << 27,
    DestroyWindow = 1u << 28,
    DestroyStack = 1u << 29,
    Reserved = 1u << 30, // Always saved as 0.
    HasStackFiles = 1u << 31,
};

// ZKObjectState::Focused marks the stack whose window is active.
enum class ZKStackState : uint32_t {
    ExplicitRect = 1u << 13, // A script or the user placed the window, so opening leaves it where it is.
    Opening = 1u << 15,
    ResumeOwed = 1u << 16,
    MarkedFilter = 1u << 17,
    Iconic = 1u << 18,
    AdoptedWindow = 1u << 21,
    Closing = 1u << 22,
    NeedsReopen = 1u << 23, // A change to the window waits for the screen to be unlocked.
    Destroying = 1u << 24,
    TitleStale = 1u << 26,
    EditMenus = 1u << 27,
    IsoCharset = 1u << 28,
    PlayingEffect = 1u << 29,
    UpdatingScroll = 1u << 30,
};

// Bits of the second state word.
enum class ZKStackExtraState : uint32_t {
    IgnoreMouseEvents = 1u << 17,
    StartingUp = 1u << 19,
    ModifiedMark = 1u << 21,
    HoldsOpenStep = 1u << 22,
    HoldsBehaviors = 1u << 23,
    Fullscreen = 1u << 24,
    IdeOverride = 1u << 25,
};
