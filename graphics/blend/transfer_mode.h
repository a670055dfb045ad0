// Rows of premultiplied pixels, composited through a blend mode.
#pragma once

#include "graphics/types.h"

// Where `coverage` is given, each result is mixed with the old pixel by that weight.
using ZKGTransferMode = void (*)(uint32_t* destination, const uint32_t* source, const uint8_t* coverage,
                                 uint32_t count);

// Null for source over, and for a number that is no mode, which draws the same way.
ZKGTransferMode ZKGBlendModeGetTransfer(ZKGBlendMode);

// Source over is most of all drawing, and has forms of its own that work on several pixels at once.
void ZKGRowSourceOver(uint32_t* destination, const uint32_t* source, uint32_t count, uint32_t opacity);
void ZKGRowSourceOverMasked(uint32_t* destination, const uint32_t* source, const uint8_t* coverage, uint32_t count);
void ZKGRowColorOver(uint32_t* destination, uint32_t color, uint32_t count);
void ZKGRowColorOverMasked(uint32_t* destination, uint32_t color, const uint8_t* coverage, uint32_t count);
