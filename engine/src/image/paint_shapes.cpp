// The tips of the brush, eraser and spray can, and the fill patterns, that the engine brings with it.
#include "image/paint_shapes.h"

#include <cmath>
#include <iterator>

namespace {

enum class TipShape : uint8_t { Square, Round, Horizontal, Vertical, Rising, Falling, Spray };

struct Tip {
    TipShape shape;
    uint8_t size; // The side of the square that holds the shape.
};

// In the order of their numbers, from 1. Number 2 is the eraser's, 8 the brush's and 34 the spray can's.
constexpr Tip kTips[] = {
    {TipShape::Square, 1},      {TipShape::Square, 16},     {TipShape::Round, 2},      {TipShape::Round, 3},
    {TipShape::Round, 4},       {TipShape::Round, 5},       {TipShape::Round, 6},      {TipShape::Round, 8},
    {TipShape::Round, 10},      {TipShape::Round, 12},      {TipShape::Round, 14},     {TipShape::Round, 16},
    {TipShape::Round, 20},      {TipShape::Square, 2},      {TipShape::Square, 4},     {TipShape::Square, 6},
    {TipShape::Square, 8},      {TipShape::Square, 12},     {TipShape::Horizontal, 4}, {TipShape::Horizontal, 8},
    {TipShape::Horizontal, 12}, {TipShape::Horizontal, 16}, {TipShape::Vertical, 4},   {TipShape::Vertical, 8},
    {TipShape::Vertical, 12},   {TipShape::Vertical, 16},   {TipShape::Rising, 4},     {TipShape::Rising, 8},
    {TipShape::Rising, 12},     {TipShape::Rising, 16},     {TipShape::Falling, 8},    {TipShape::Falling, 16},
    {TipShape::Spray, 11},      {TipShape::Spray, 17},      {TipShape::Spray, 25},
};
static_assert(std::size(kTips) == kZKLastPaintTipId - kZKFirstPaintTipId + 1);

// Of the square's pixels, the spray can covers about one in this many.
constexpr uint32_t kSprayDensity = 9;
// A hash of the pixel's place that scatters the dots: two large primes, and a multiplier that mixes the bits.
constexpr uint32_t kColumnPrime = 73856093u;
constexpr uint32_t kRowPrime = 19349663u;
constexpr uint32_t kMixer = 1274126177u;
constexpr uint32_t kHashShift = 13;
constexpr uint32_t kHashTop = 16;

bool covers(const Tip& tip, int32_t x, int32_t y)
{
    const int32_t last = tip.size - 1;
    switch (tip.shape) {
    case TipShape::Square:
        return true;
    case TipShape::Round: {
        // Distances from the centre of the square, in half pixels.
        int32_t dx = 2 * x - last;
        int32_t dy = 2 * y - last;
        return dx * dx + dy * dy <= tip.size * tip.size;
    }
    case TipShape::Horizontal:
        return y == last / 2;
    case TipShape::Vertical:
        return x == last / 2;
    case TipShape::Rising:
        return x + y == last;
    case TipShape::Falling:
        return x == y;
    case TipShape::Spray: {
        // Scattered dots inside the circle: the same pixels every time, so that a stroke can be repeated.
        int32_t dx = 2 * x - last;
        int32_t dy = 2 * y - last;
        uint32_t hash = uint32_t(x) * kColumnPrime ^ uint32_t(y) * kRowPrime;
        hash = (hash ^ (hash >> kHashShift)) * kMixer;
        return dx * dx + dy * dy <= tip.size * tip.size && (hash >> kHashTop) % kSprayDensity == 0;
    }
    }
    return false;
}

// One row a byte, the leftmost pixel in the top bit; a set bit is black.
using Tile = uint8_t[8];
constexpr Tile kPatterns[] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10}, {0x00, 0x00, 0x18, 0x3C, 0x3C, 0x18, 0x00, 0x00},
    {0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00}, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}, {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81}, {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},
    {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00}, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, {0x08, 0x1C, 0x22, 0xC1, 0x80, 0x01, 0x02, 0x04},
    {0x82, 0x44, 0x39, 0x44, 0x82, 0x01, 0x01, 0x01}, {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},
    {0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04}, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0xAA, 0x00, 0x80, 0x00, 0x88, 0x00, 0x80, 0x00}, {0x40, 0xA0, 0x00, 0x00, 0x04, 0x0A, 0x00, 0x00},
    {0x02, 0x01, 0x80, 0x40, 0x20, 0x00, 0x00, 0x00}, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
};
constexpr uint32_t kTileSide = 8;
constexpr uint8_t kLeftmostPixel = 0x80;

} // namespace

bool ZKPaintTipExists(uint32_t id)
{
    return id >= kZKFirstPaintTipId && id <= kZKLastPaintTipId;
}

bool ZKPaintTipCreate(uint32_t id, ZKImageBitmapPtr& bitmap, ZKPoint& hotSpot)
{
    if (!ZKPaintTipExists(id))
        return false;
    const Tip& tip = kTips[id - kZKFirstPaintTipId];
    ZKImageBitmapPtr shape;
    if (!ZKImageBitmapCreateCleared(tip.size, tip.size, shape))
        return false;
    for (int32_t y = 0; y < tip.size; y++) {
        for (int32_t x = 0; x < tip.size; x++) {
            if (covers(tip, x, y))
                shape->row(uint32_t(y))[x] = kZKPixelOpaqueBlack;
        }
    }
    ZKImageBitmapCheckTransparency(*shape);
    // The middle pixel, counted from 1.
    hotSpot = ZKPointMake(tip.size / 2 + 1, tip.size / 2 + 1);
    bitmap = std::move(shape);
    return true;
}

bool ZKPaintPatternCreate(uint32_t id, ZKImageBitmapPtr& bitmap)
{
    if (id < kZKFirstPatternId || id - kZKFirstPatternId >= std::size(kPatterns))
        return false;
    const Tile& tile = kPatterns[id - kZKFirstPatternId];
    ZKImageBitmapPtr pixels;
    if (!ZKImageBitmapCreate(kTileSide, kTileSide, pixels))
        return false;
    for (uint32_t y = 0; y < kTileSide; y++) {
        for (uint32_t x = 0; x < kTileSide; x++)
            pixels->row(y)[x] = (tile[y] & (kLeftmostPixel >> x)) ? kZKPixelOpaqueBlack : kZKPixelOpaqueWhite;
    }
    pixels->hasTransparency = pixels->hasAlpha = false;
    bitmap = std::move(pixels);
    return true;
}
