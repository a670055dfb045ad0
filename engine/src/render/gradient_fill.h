// The gradient with which a graphic fills or strokes: its record, its properties and its stored form.
#pragma once

#include "foundation/base.h"
#include "graphics/types.h"
#include "support/geometry.h"
#include "support/io_status.h"

#include <memory>
#include <span>
#include <vector>

class ZKExecutionContext;
class ZKObjectReader;
class ZKObjectWriter;
class ZKExecValue;

enum class ZKGradientFillKind : uint8_t { None = 0, Linear = 3, Radial, Conical, Diamond, Spiral, XY, SqrtXY };
enum class ZKGradientFillQuality : uint8_t { Normal, Good };

struct ZKGradientStop {
    uint16_t offset = 0; // 65535 is the end of the ramp.
    ZKGColor color = 0;

    bool operator==(const ZKGradientStop&) const = default;
};

using ZKGradientRamp = std::vector<ZKGradientStop>;

constexpr size_t kZKGradientMaxStops = 255;
constexpr int16_t kZKGradientOldPointsUnset = INT16_MIN;

struct ZKGradientFill {
    ZKGradientFillKind kind = ZKGradientFillKind::Linear;
    ZKGradientFillQuality quality = ZKGradientFillQuality::Normal;
    bool mirror = false;
    bool wrap = false;
    uint8_t repeat = 1;

    // In card coordinates: the origin, and the ends of the first and second axes.
    ZKPoint from;
    ZKPoint to;
    ZKPoint via;

    // While it is resized, the graphic keeps here what the points were, so that rounding does not add up.
    ZKPoint oldFrom = {kZKGradientOldPointsUnset, kZKGradientOldPointsUnset};
    ZKPoint oldTo;
    ZKPoint oldVia;
    // The graphic's points rectangle when the old points were taken; they are relative to its origin.
    ZKRectangle oldRect{};

    ZKGradientRamp ramp;

    bool hasOldPoints() const { return oldFrom.x != kZKGradientOldPointsUnset; }
    void forgetOldPoints() { oldFrom = {kZKGradientOldPointsUnset, kZKGradientOldPointsUnset}; }
};

using ZKGradientFillPtr = std::unique_ptr<ZKGradientFill>;

// From white to black, across the right half of the owner.
ZKGradientFillPtr ZKGradientFillCreateDefault(const ZKRectangle& ownerRect);
// Null for null.
ZKGradientFillPtr ZKGradientFillCopy(const ZKGradientFill* gradient);

// A null or empty key stands for the whole array. Errors are raised in the context.
void ZKGradientFillGetProperty(ZKExecutionContext& context, const ZKGradientFill* gradient, ZKNameRef key,
                               ZKExecValue& value);
// Makes the gradient over `ownerRect` when there is none, and frees it for an empty value. Answers whether anything
// changed, which it may have even when there was an error.
bool ZKGradientFillSetProperty(ZKExecutionContext& context, ZKGradientFillPtr& gradient, const ZKRectangle& ownerRect,
                               ZKNameRef key, ZKExecValue& value);

// One stop to a line: offset, red, green, blue and, unless opaque, alpha. Bad text leaves the ramp as it was.
bool ZKGradientRampFormat(const ZKGradientRamp& ramp, ZKStringRef& text);
bool ZKGradientRampParse(ZKStringRef text, ZKGradientRamp& ramp);

uint32_t ZKGradientFillGetPackedSize(const ZKGradientFill& gradient);
ZKIOStatus ZKGradientFillWrite(const ZKGradientFill& gradient, ZKObjectWriter& writer);
ZKIOStatus ZKGradientFillRead(ZKGradientFill& gradient, ZKObjectReader& reader);
// The same bytes in memory.
std::vector<uint8_t> ZKGradientFillPack(const ZKGradientFill& gradient);
bool ZKGradientFillUnpack(ZKGradientFill& gradient, std::span<const uint8_t> bytes);
