// Combiners composite a rectangle of premultiplied pixels into another for one ink, without a drawing context.
#pragma once

#include "graphics/blend/ink.h"

// Strides are in bytes. Only the low 8 bits of the opacity count.
using SurfaceCombiner = void (*)(void* destination, int32_t destinationStride, const void* source,
                                 uint32_t sourceStride, uint32_t width, uint32_t height, uint32_t opacity);

void ZKSurfaceCombineSourceOver(void* destination, int32_t destinationStride, const void* source, uint32_t sourceStride,
                                uint32_t width, uint32_t height, uint32_t opacity);

// Lays unpremultiplied source pixels over premultiplied ones, premultiplying them on the way.
void ZKSurfaceCombineSourceOverUnpremultiplied(void* destination, int32_t destinationStride, const void* source,
                                               uint32_t sourceStride, uint32_t width, uint32_t height,
                                               uint32_t opacity);

// The combiner that takes the destination as opaque. A number that is no ink gives source over.
SurfaceCombiner ZKSurfaceCombinerForOpaqueDestination(ZKInk);

// The combiner that weighs the alphas of both pixels.
SurfaceCombiner ZKSurfaceCombinerForDestinationWithAlpha(ZKInk);
