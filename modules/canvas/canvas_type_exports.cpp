// The canvas module's type infos and error types as data and accessors that other code and module images name.
#include "modules/canvas/canvas_type_exports.h"

#include "modules/canvas/canvas_values.h"

ZKTypeInfoRef kZKCanvasRectangleTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasPointTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasColorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasTransformTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasPaintTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasSolidPaintTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasPathTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasFontTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasPatternTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasGradientTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasGradientStopTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasEffectTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasRectangleListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasPointListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasColorListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasScaleListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasTranslationListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasSkewListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasRadiiListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageSizeListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasTransformMatrixListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasTransformDecomposeErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageRepReferencedErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageRepDataErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageRepPixelsErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageRepGetGeometryErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasImageRepLockErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasGradientInvalidRampErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasGradientStopRangeErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasGradientStopOrderErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasGradientTypeErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasEffectInvalidPropertyErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasEffectPropertyNotAvailableErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasEffectPropertyInvalidValueErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasPathPointListFormatErrorTypeInfo = nullptr;
ZKTypeInfoRef kZKCanvasSVGPathParseErrorTypeInfo = nullptr;

ZKTypeInfoRef ZKCanvasRectangleTypeInfo()
{
    return kZKCanvasRectangleTypeInfo;
}

ZKTypeInfoRef ZKCanvasPointTypeInfo()
{
    return kZKCanvasPointTypeInfo;
}

ZKTypeInfoRef ZKCanvasColorTypeInfo()
{
    return kZKCanvasColorTypeInfo;
}

ZKTypeInfoRef ZKCanvasTransformTypeInfo()
{
    return kZKCanvasTransformTypeInfo;
}

ZKTypeInfoRef ZKCanvasPaintTypeInfo()
{
    return kZKCanvasPaintTypeInfo;
}

ZKTypeInfoRef ZKCanvasSolidPaintTypeInfo()
{
    return kZKCanvasSolidPaintTypeInfo;
}

ZKTypeInfoRef ZKCanvasPathTypeInfo()
{
    return kZKCanvasPathTypeInfo;
}

ZKTypeInfoRef ZKCanvasFontTypeInfo()
{
    return kZKCanvasFontTypeInfo;
}

ZKTypeInfoRef ZKCanvasImageTypeInfo()
{
    return kZKCanvasImageTypeInfo;
}

ZKTypeInfoRef ZKCanvasPatternTypeInfo()
{
    return kZKCanvasPatternTypeInfo;
}

ZKTypeInfoRef ZKCanvasGradientTypeInfo()
{
    return kZKCanvasGradientTypeInfo;
}

ZKTypeInfoRef ZKCanvasGradientStopTypeInfo()
{
    return kZKCanvasGradientStopTypeInfo;
}

ZKTypeInfoRef ZKCanvasEffectTypeInfo()
{
    return kZKCanvasEffectTypeInfo;
}

ZKTypeInfoRef ZKCanvasTypeInfo()
{
    return kZKCanvasTypeInfo;
}

void ZKCanvasPublishTypes(bool published)
{
    kZKCanvasRectangleTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Rectangle) : nullptr;
    kZKCanvasPointTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Point) : nullptr;
    kZKCanvasColorTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Color) : nullptr;
    kZKCanvasTransformTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Transform) : nullptr;
    kZKCanvasPaintTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Paint) : nullptr;
    kZKCanvasSolidPaintTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::SolidPaint) : nullptr;
    kZKCanvasPathTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Path) : nullptr;
    kZKCanvasFontTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Font) : nullptr;
    kZKCanvasImageTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Image) : nullptr;
    kZKCanvasPatternTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Pattern) : nullptr;
    kZKCanvasGradientTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Gradient) : nullptr;
    kZKCanvasGradientStopTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::GradientStop) : nullptr;
    kZKCanvasEffectTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Effect) : nullptr;
    kZKCanvasTypeInfo = published ? ZKCanvasTypeInfoOf(ZKCanvasType::Canvas) : nullptr;
    kZKCanvasRectangleListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::RectangleListFormat) : nullptr;
    kZKCanvasPointListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::PointListFormat) : nullptr;
    kZKCanvasColorListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ColorListFormat) : nullptr;
    kZKCanvasScaleListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ScaleListFormat) : nullptr;
    kZKCanvasTranslationListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::TranslationListFormat) : nullptr;
    kZKCanvasSkewListFormatErrorTypeInfo = published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::SkewListFormat) : nullptr;
    kZKCanvasRadiiListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::RadiiListFormat) : nullptr;
    kZKCanvasImageSizeListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ImageSizeListFormat) : nullptr;
    kZKCanvasTransformMatrixListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::TransformMatrixListFormat) : nullptr;
    kZKCanvasTransformDecomposeErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::TransformDecompose) : nullptr;
    kZKCanvasImageRepReferencedErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ImageRepReferenced) : nullptr;
    kZKCanvasImageRepDataErrorTypeInfo = published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ImageRepData) : nullptr;
    kZKCanvasImageRepPixelsErrorTypeInfo = published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ImageRepPixels) : nullptr;
    kZKCanvasImageRepGetGeometryErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ImageRepGetGeometry) : nullptr;
    kZKCanvasImageRepLockErrorTypeInfo = published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::ImageRepLock) : nullptr;
    kZKCanvasGradientInvalidRampErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::GradientInvalidRamp) : nullptr;
    kZKCanvasGradientStopRangeErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::GradientStopRange) : nullptr;
    kZKCanvasGradientStopOrderErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::GradientStopOrder) : nullptr;
    kZKCanvasGradientTypeErrorTypeInfo = published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::GradientType) : nullptr;
    kZKCanvasEffectInvalidPropertyErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::EffectInvalidProperty) : nullptr;
    kZKCanvasEffectPropertyNotAvailableErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::EffectPropertyNotAvailable) : nullptr;
    kZKCanvasEffectPropertyInvalidValueErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::EffectPropertyInvalidValue) : nullptr;
    kZKCanvasPathPointListFormatErrorTypeInfo =
        published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::PathPointListFormat) : nullptr;
    kZKCanvasSVGPathParseErrorTypeInfo = published ? ZKCanvasErrorTypeInfoOf(ZKCanvasError::SVGPathParse) : nullptr;
}
