// The global properties of the paints of the paint tools: the brush and pen patterns, and the colours that take
// their place.
#include "controls/image/image_patterns.h"
#include "image/paint_globals.h"
#include "image/paint_shapes.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "object/named_color.h"
#include "support/exec_errors.h"

namespace {

using enum ZKPropertyCode;
using Paint = ZKPaintGlobals;

// Scripts number the patterns from 1; up to this id, the ids stored are that much higher.
constexpr uint32_t kPatternOffset = kZKFirstPatternId - 1;
// What the patterns are before one is chosen.
constexpr uint32_t kNoPattern = kPatternOffset;
constexpr uint32_t kLastOffsetPattern = 299;

// Patterns

uint32_t patternIdOf(uint32_t stored)
{
    return stored > kPatternOffset && stored <= kLastOffsetPattern ? stored - kPatternOffset : stored;
}

void setPattern(ZKExecutionContext& context, uint32_t& setting, ZKPattern*& pattern, uint32_t id, ZKExecError missing)
{
    // The id that a pattern reads as before any is chosen takes it back to none, so that the tools paint in their
    // colour again.
    if (id == kNoPattern) {
        setting = kNoPattern;
        ZKPatternCacheRelease(pattern);
        return;
    }
    uint32_t stored = id <= kLastOffsetPattern ? id + kPatternOffset : id;
    ZKPattern* acquired = context.object() ? ZKPatternCacheAcquire(stored, *context.object()) : nullptr;
    if (!acquired)
        return context.raiseError(missing);
    setting = stored;
    ZKPatternCacheRelease(pattern);
    pattern = acquired;
}

uint32_t getBrushPattern()
{
    return patternIdOf(gZKPaint.brushPatternId);
}

void setBrushPattern(ZKExecutionContext& context, uint32_t id)
{
    setPattern(context, gZKPaint.brushPatternId, gZKPaint.brushPattern, id, ZKExecError::BrushPatternCantFindImage);
}

uint32_t getPenPattern()
{
    return patternIdOf(gZKPaint.penPatternId);
}

void setPenPattern(ZKExecutionContext& context, uint32_t id)
{
    setPattern(context, gZKPaint.penPatternId, gZKPaint.penPattern, id, ZKExecError::PenPatternCantFindImage);
}

// A colour takes the place of the pattern.
ZKColorSetting getBrushColor()
{
    return gZKPaint.brushColor;
}

void setBrushColor(const ZKColorSetting& color)
{
    ZKPatternCacheRelease(gZKPaint.brushPattern);
    gZKPaint.brushColor = color;
}

ZKColorSetting getPenColor()
{
    return gZKPaint.penColor;
}

void setPenColor(const ZKColorSetting& color)
{
    ZKPatternCacheRelease(gZKPaint.penPattern);
    gZKPaint.penColor = color;
}

// The background paints of older scripts read as empty, and setting them changes nothing.
void getNoPaint(ZKValueRef&) {}

void setNoPaint(ZKValueRef) {}

constexpr ZKPropertyEntry kRows[] = {
    readWrite<getBrushPattern, setBrushPattern>(BrushPattern),
    readWrite<getPenPattern, setPenPattern>(PenPattern),
    readWrite<getBrushColor, setBrushColor>(BrushColor),
    readWrite<getPenColor, setPenColor>(PenColor),
    readWrite<getNoPaint, setNoPaint>(FillBack),
    readWrite<getNoPaint, setNoPaint>(PenBack),
};

} // namespace

constinit const ZKPropertyTable kZKPaintToolProperties = {nullptr, kRows};
