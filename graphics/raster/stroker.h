// Dashing and stroking: from the lines along the middle of a stroke to the polygons that cover it.
#pragma once

#include "graphics/raster/polylines.h"

struct ZKGStrokeStyle {
    double width = 0; // 0 is a hairline.
    double miterLimit = 4;
    ZKGJoinStyle join = ZKGJoinStyle::Miter;
    ZKGCapStyle cap = ZKGCapStyle::Butt;
    std::span<const float> dashes; // An even number of alternating on and off lengths, or none.
    double dashPhase = 0;

    // How far the stroke can reach from its middle.
    double reach() const;
};

// Dashes outside `visible` may be left out. False when the pattern has no length, or would make an absurd number of
// dashes; the stroke is then best drawn solid.
bool ZKGDashPolylines(const ZKGPolylines& lines, const ZKGStrokeStyle&, const ZKGExtent& visible, ZKGPolylines& dashes);

// The outline is to be filled by the non-zero rule. `scale` is how much it will be magnified.
void ZKGStrokePolylines(const ZKGPolylines& lines, const ZKGStrokeStyle&, double scale, ZKGPolylines& outline);
