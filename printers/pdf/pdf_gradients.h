// The gradients of the PDF printer as cairo patterns in the gradient's own space, where the ramp runs from the origin
// to 1 along the first axis: linear and radial ones as PDF's own shadings, conical and diamond ones as meshes of
// patches, whose colours follow the ramp as the engine's own drawing spreads it.
#pragma once

#include "printers/interface/printer_device.h"

#include <cairo.h>

bool ZKPdfCanShade(ZKPrinterGradientFunction function);

// Null when the gradient cannot be had. A mesh covers what lies within `reach` of the origin, in the units of the
// gradient's space, and nothing beyond.
cairo_pattern_t* ZKPdfCreateGradient(const ZKPrinterPaint& paint, double reach);
