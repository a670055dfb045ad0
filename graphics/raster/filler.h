// Scan conversion: from lines in device space to spans of coverage within an area.
//
// A pixel's coverage does not depend on the area, and moving a shape by whole pixels only moves its coverage. That is
// what lets a picture be redrawn in pieces without seams.
#pragma once

#include "graphics/raster/polylines.h"
#include "graphics/raster/span_sink.h"

enum class ZKGCoverage : bool { Aliased, Antialiased };

// Every contour is taken as closed. An aliased pixel is covered when its centre is inside; a centre exactly on an
// edge belongs to the shape that is left of it or above it.
void ZKGFillPolygons(const ZKGPolylines&, ZKGFillRule, ZKGCoverage, const ZKGBox& area, ZKGSpanSink&);

// Lines one pixel wide, without anti-aliasing. `includeEnd` covers a pixel whose centre is the very end of a contour,
// which a whole line should and a dash should not.
void ZKGDrawHairlines(const ZKGPolylines&, bool includeEnd, const ZKGBox& area, ZKGSpanSink&);
