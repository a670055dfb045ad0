// Flipping, turning and cropping an image, or the selection of the image being painted.
#pragma once

#include "support/geometry.h"

class ZKExecutionContext;
class ZKImage;

void ZKGraphicsExecFlipImage(ZKExecutionContext& context, ZKImage& image, bool horizontal);
void ZKGraphicsExecFlipSelection(ZKExecutionContext& context, bool horizontal);
void ZKGraphicsExecRotateImage(ZKExecutionContext& context, ZKImage& image, int32_t angle);
void ZKGraphicsExecRotateSelection(ZKExecutionContext& context, int32_t angle);
// Null does nothing.
void ZKGraphicsExecCropImage(ZKExecutionContext& context, ZKImage* image, const ZKRectangle& rect);
