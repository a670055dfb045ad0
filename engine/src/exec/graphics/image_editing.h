// Flipping, turning and cropping an image, or the selection of the image being painted.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

class ZKExecutionContext;
class ZKImage;

void ZKGraphicsExecFlipImage(ZKExecutionContext& context, ZKImage& image, bool horizontal);
void ZKGraphicsExecFlipSelection(ZKExecutionContext& context, bool horizontal);
void ZKGraphicsExecRotateImage(ZKExecutionContext& context, ZKImage& image, int32_t angle);
void ZKGraphicsExecRotateSelection(ZKExecutionContext& context, int32_t angle);
// The paint settings go back to their defaults; the round radius, the arc angles and the dashes stay.
void ZKGraphicsExecResetPaint(ZKExecutionContext& context);
// The current frame is decoded now, ahead of drawing.
void ZKGraphicsExecPrepareImage(ZKExecutionContext& context, ZKImage& image);
// The file's first frame is decoded, as an image that named it would decode it.
void ZKGraphicsExecPrepareImageFile(ZKExecutionContext& context, ZKStringRef path);
// Null does nothing.
void ZKGraphicsExecCropImage(ZKExecutionContext& context, ZKImage* image, const ZKRectangle& rect);
