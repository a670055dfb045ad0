// The type infos of the canvas module's values and of its errors, as data and through accessors that module images
// bind by name. Each is set when the module starts and cleared when it ends; none is retained for the caller.
#pragma once

#include "foundation/base.h"

ZK_EXPORT ZKTypeInfoRef kZKCanvasRectangleTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasRectangleTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasPointTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasPointTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasColorTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasColorTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasTransformTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasTransformTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasPaintTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasPaintTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasSolidPaintTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasSolidPaintTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasPathTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasPathTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasFontTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasFontTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasImageTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasPatternTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasPatternTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasGradientTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasGradientTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasGradientStopTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasGradientStopTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasEffectTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasEffectTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKCanvasTypeInfo();
ZK_EXPORT ZKTypeInfoRef kZKCanvasRectangleListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasPointListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasColorListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasScaleListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasTranslationListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasSkewListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasRadiiListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageSizeListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasTransformMatrixListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasTransformDecomposeErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageRepReferencedErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageRepDataErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageRepPixelsErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageRepGetGeometryErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasImageRepLockErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasGradientInvalidRampErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasGradientStopRangeErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasGradientStopOrderErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasGradientTypeErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasEffectInvalidPropertyErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasEffectPropertyNotAvailableErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasEffectPropertyInvalidValueErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasPathPointListFormatErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKCanvasSVGPathParseErrorTypeInfo;

// A transform value as a C function that takes a transform's matrix by reference receives it: the module image declares
// `ZKCanvasPatternMakeWithTransformedImage` with it. What is passed borrows the matrix of the value, which the caller
// holds until the call returns.
ZK_EXPORT ZKTypeInfoRef ZKCanvasTransformMatrixTypeInfo();

// Sets the data from the module's types and makes the matrix type, or clears both. False when the matrix type cannot
// be made.
bool ZKCanvasPublishTypes(bool published);
