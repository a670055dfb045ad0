// The engine's fixed drawing colours, from which the emulated looks draw their frames, tracks and accents. The five
// accents are the desktop's own shades once the screen has told them.
#pragma once

#include "render/appearance_globals.h"
#include "support/color.h"

enum class ZKDrawingColor : uint8_t { FrameGrey, Accent1, Accent2, Accent3, Accent4, Accent5, TrackGrey };

inline ZKColor ZKDrawingColorGet(ZKDrawingColor which)
{
    constexpr ZKColor kFrameGrey = {0x7070, 0x7070, 0x7070};
    constexpr ZKColor kTrackGrey = {0xE8E8, 0xE8E8, 0xE8E8};
    constexpr std::array<ZKColor, 5> kAccents = {{{0xCCCC, 0xCCCC, 0xFFFF},
                                                  {0x9999, 0x9999, 0xFFFF},
                                                  {0x6666, 0x6666, 0xCCCC},
                                                  {0x3333, 0x3333, 0x9999},
                                                  {0x0000, 0x0000, 0x5555}}};
    switch (which) {
    case ZKDrawingColor::FrameGrey:
        return kFrameGrey;
    case ZKDrawingColor::TrackGrey:
        return kTrackGrey;
    default: {
        size_t index = size_t(which) - size_t(ZKDrawingColor::Accent1);
        return gZKAppearance.systemAccents ? (*gZKAppearance.systemAccents)[index] : kAccents[index];
    }
    }
}

// Accent n, for n from 1 to 5; outside that range the nearest one.
inline ZKColor ZKDrawingAccent(int32_t n)
{
    n = n < 1 ? 1 : (n > 5 ? 5 : n);
    return ZKDrawingColorGet(ZKDrawingColor(n));
}
