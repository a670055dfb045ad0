// The shadows, glows and colour overlay of a control: their record, properties, stored form and reach. A control
// without effects has no record, so the functions that take a pointer accept null.
#pragma once

#include "foundation/base.h"
#include "graphics/types.h"
#include "support/geometry.h"
#include "support/io_status.h"

#include <array>
#include <memory>
#include <optional>

class ZKExecutionContext;
class ZKObjectReader;
class ZKObjectWriter;
class ZKExecValue;
struct ZKGLayerEffects;
enum class ZKPropertyCode : uint16_t;

// In the order of their property codes, and of their bits in the stored mask.
enum class ZKBitmapEffectType : uint8_t { DropShadow, InnerShadow, OuterGlow, InnerGlow, ColorOverlay };
constexpr size_t kZKBitmapEffectTypeCount = 5;

// Scripts can name only these; stack files may hold any of sixteen.
enum class ZKBitmapEffectBlendMode : uint8_t { Normal = 0, Multiply = 1, ColorDodge = 6 };
enum class ZKBitmapEffectFilter : uint8_t { Gaussian, Box1Pass, Box2Pass, Box3Pass };
enum class ZKBitmapEffectSource : uint8_t { Edge, Center };

// The initial values are those of a newly set effect. Each type of effect uses only some of the members.
struct ZKBitmapEffect {
    ZKGColor color = 0xBF000000;
    ZKBitmapEffectBlendMode blendMode = ZKBitmapEffectBlendMode::Normal;
    ZKBitmapEffectFilter filter = ZKBitmapEffectFilter::Box3Pass;
    uint8_t size = 5;
    uint8_t spread = 0;
    uint8_t range = 255;
    ZKBitmapEffectSource source = ZKBitmapEffectSource::Edge;
    uint16_t angle = 60;
    uint16_t distance = 5;
    bool knockout = true;

    bool operator==(const ZKBitmapEffect&) const = default;
};

struct ZKBitmapEffects {
    std::array<std::optional<ZKBitmapEffect>, kZKBitmapEffectTypeCount> effects;

    std::optional<ZKBitmapEffect>& operator[](ZKBitmapEffectType type) { return effects[size_t(type)]; }
    const std::optional<ZKBitmapEffect>& operator[](ZKBitmapEffectType type) const { return effects[size_t(type)]; }
};

using ZKBitmapEffectsPtr = std::unique_ptr<ZKBitmapEffects>;

ZKBitmapEffectsPtr ZKBitmapEffectsCopy(const ZKBitmapEffects* effects);
// True unless there is a drop shadow or an outer glow.
bool ZKBitmapEffectsHasNoOuterEffects(const ZKBitmapEffects* effects);
void ZKBitmapEffectsScale(ZKBitmapEffects* effects, uint32_t factor);

// The rectangle that a shape covers with its effects.
ZKRectangle ZKBitmapEffectsGetReach(const ZKBitmapEffects* effects, const ZKRectangle& shape);
// The part of a shape that must be drawn for its effects to be right inside the clip.
ZKRectangle ZKBitmapEffectsGetNeededArea(const ZKBitmapEffects* effects, const ZKRectangle& shape,
                                         const ZKRectangle& clip);
ZKGLayerEffects ZKBitmapEffectsToLayerEffects(const ZKBitmapEffects& effects);

uint32_t ZKBitmapEffectsGetStreamSize(const ZKBitmapEffects& effects);
ZKIOStatus ZKBitmapEffectsWrite(const ZKBitmapEffects& effects, ZKObjectWriter& writer);
// An error leaves the old record.
ZKIOStatus ZKBitmapEffectsRead(ZKBitmapEffectsPtr& effects, ZKObjectReader& reader);

// `code` is one of the five effect properties, and a null or empty key stands for the whole array. Errors are raised
// in the context.
void ZKBitmapEffectsGetProperty(ZKExecutionContext& context, const ZKBitmapEffects* effects, ZKNameRef key,
                                ZKPropertyCode code, ZKExecValue& value);
// Answers whether anything changed.
bool ZKBitmapEffectsSetProperty(ZKExecutionContext& context, ZKBitmapEffectsPtr& effects, ZKNameRef key,
                                ZKPropertyCode code, ZKExecValue& value);
