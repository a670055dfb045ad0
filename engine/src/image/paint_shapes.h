// The tips of the brush, eraser and spray can, and the fill patterns, that the engine brings with it. An image of a
// stack with the same id takes the place of any of them.
#pragma once

#include "image/bitmap.h"
#include "support/geometry.h"

// Tips are numbered 1 to 35 in scripts and stored 100 above that.
constexpr uint32_t kZKFirstPaintTipId = 101;
constexpr uint32_t kZKLastPaintTipId = 135;
// Patterns are numbered from 1 in scripts and stored 136 above that.
constexpr uint32_t kZKFirstPatternId = 137;

// A black shape on transparency, straight pixels; its hot spot counts from 1. False for any other id.
bool ZKPaintTipCreate(uint32_t id, ZKImageBitmapPtr& bitmap, ZKPoint& hotSpot);
bool ZKPaintTipExists(uint32_t id);
// An opaque black and white tile of 8 by 8 pixels. False for an id past the last pattern.
bool ZKPaintPatternCreate(uint32_t id, ZKImageBitmapPtr& bitmap);
