// What a canvas value holds: the context it draws into, the stack of drawing-property records above it, and which
// properties changed since they last reached the context. Shared by the files that make a canvas, set its
// properties, draw with it and read its pixels.
#pragma once

#include "foundation/ref.h"
#include "graphics/graphics_ref.h"
#include "graphics/types.h"

#include <cstdint>
#include <vector>

struct ZKGAffineTransform;

// The properties that changed since the last drawing, one bit each.
enum class ZKCanvasChange : uint16_t {
    None = 0,
    Paint = 1 << 0,
    FillRule = 1 << 1,
    Antialias = 1 << 2,
    Opacity = 1 << 3,
    BlendMode = 1 << 4,
    StrokeWidth = 1 << 5,
    JoinStyle = 1 << 6,
    CapStyle = 1 << 7,
    MiterLimit = 1 << 8,
    Dashes = 1 << 9,
    Everything = (1 << 10) - 1,
};

// One record of the property stack. Each value holds one reference.
struct ZKCanvasProperties {
    ZKRef<ZKValueRef> paint;
    ZKGFillRule fillRule = ZKGFillRule::NonZero;
    bool antialias = true;
    float opacity = 1;
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
    bool stippled = false;
    ZKGImageFilter quality = ZKGImageFilter::Medium;
    ZKRef<ZKValueRef> font;
    float strokeWidth = 0;
    ZKGJoinStyle joinStyle = ZKGJoinStyle::Bevel;
    ZKGCapStyle capStyle = ZKGCapStyle::Butt;
    float miterLimit = 0;
    ZKRef<ZKProperListRef> dashes;
    float dashPhase = 0;
};

// What opened a record above the bottom one: a save restores, a layer ends.
enum class ZKCanvasOpening : uint8_t { Save, Layer };

struct ZKCanvasObject {
    uint16_t changed = uint16_t(ZKCanvasChange::Everything);
    std::vector<ZKCanvasProperties> properties;
    std::vector<ZKCanvasOpening> openings;
    // Null when the canvas has nothing to draw into, as when no copy of it could be made after its paint.
    ZKGOwnedContext context;

    ZKCanvasProperties& top() { return properties.back(); }
    void mark(ZKCanvasChange change) { changed |= uint16_t(change); }
    bool hasChanged(ZKCanvasChange change) const { return (changed & uint16_t(change)) != 0; }
};

// The canvas argument, or null with the type error thrown.
ZKCanvasObject* ZKCanvasArgument(ZKValueRef canvas);
// The context to draw into; null when there is no canvas or it has none.
ZKGContextRef ZKCanvasContextOf(ZKCanvasObject* object);
// The canvas argument ready to draw, with its changes applied; null when there is nothing to draw into.
ZKCanvasObject* ZKCanvasDrawing(ZKValueRef canvas);
// Applies what changed since the last drawing to the context, in a fixed order.
void ZKCanvasApplyChanges(ZKCanvasObject& object);
// Pushes a copy of the top record, noting what opened it; the pop marks every property changed.
void ZKCanvasPropertiesPush(ZKCanvasObject& object, ZKCanvasOpening opening);
void ZKCanvasPropertiesPop(ZKCanvasObject& object);

// The density that a transform asks of an image: the longer of the two images of the unit square's sides.
float ZKCanvasDensityOf(const ZKGAffineTransform& transform);
