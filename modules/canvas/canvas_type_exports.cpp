// The canvas module's type infos and error types as data and accessors that other code and module images name.
#include "modules/canvas/canvas_type_exports.h"

#include "foundation/foreign.h"
#include "foundation/hash.h"
#include "foundation/name.h"
#include "foundation/type_info.h"
#include "modules/canvas/canvas_values.h"
#include "support/global.h"

#include <utility>

// Publishes the canvas module's type infos through global slots, and defines a foreign type that
// passes a transform's matrix by address. The slots start null; ZKCanvasPublishTypes fills them
// from two tables when the module's types exist and nulls them again at the end. Accessors just
// read the slots, so what they answer depends on whether publishing has happened. The matrix type
// differs from the rest: it is created here, owned by its global and released on clearing. Its
// callbacks handle a borrowed pointer, with no reference counting.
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
// The error type infos from here on have no accessor functions, so they are read as data.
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

// Like the accessors below, reads its slot at call time and adds no reference: the answer is null
// before publishing and after clearing, and a caller must not release it.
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

namespace {

// Which type, or which error type, each exported type info names.
template <typename Named>
struct Export {
    // Points at the global rather than holding its value. The address of a global is a constant
    // expression, so the tables can be constexpr although the slots are filled at run time.
    ZKTypeInfoRef* slot;
    Named named;
};

// Both filling and clearing walk this table. A new slot needs a row here, or it stays null and its
// accessor answers null.
constexpr Export<ZKCanvasType> kTypeExports[] = {
    {&kZKCanvasRectangleTypeInfo, ZKCanvasType::Rectangle},
    {&kZKCanvasPointTypeInfo, ZKCanvasType::Point},
    {&kZKCanvasColorTypeInfo, ZKCanvasType::Color},
    {&kZKCanvasTransformTypeInfo, ZKCanvasType::Transform},
    {&kZKCanvasPaintTypeInfo, ZKCanvasType::Paint},
    {&kZKCanvasSolidPaintTypeInfo, ZKCanvasType::SolidPaint},
    {&kZKCanvasPathTypeInfo, ZKCanvasType::Path},
    {&kZKCanvasFontTypeInfo, ZKCanvasType::Font},
    {&kZKCanvasImageTypeInfo, ZKCanvasType::Image},
    {&kZKCanvasPatternTypeInfo, ZKCanvasType::Pattern},
    {&kZKCanvasGradientTypeInfo, ZKCanvasType::Gradient},
    {&kZKCanvasGradientStopTypeInfo, ZKCanvasType::GradientStop},
    {&kZKCanvasEffectTypeInfo, ZKCanvasType::Effect},
    {&kZKCanvasTypeInfo, ZKCanvasType::Canvas},
};

// Pairs slots with error types under the same rule as the table above; the separate table is
// needed because errors are looked up by another enum and function.
constexpr Export<ZKCanvasError> kErrorExports[] = {
    {&kZKCanvasRectangleListFormatErrorTypeInfo, ZKCanvasError::RectangleListFormat},
    {&kZKCanvasPointListFormatErrorTypeInfo, ZKCanvasError::PointListFormat},
    {&kZKCanvasColorListFormatErrorTypeInfo, ZKCanvasError::ColorListFormat},
    {&kZKCanvasScaleListFormatErrorTypeInfo, ZKCanvasError::ScaleListFormat},
    {&kZKCanvasTranslationListFormatErrorTypeInfo, ZKCanvasError::TranslationListFormat},
    {&kZKCanvasSkewListFormatErrorTypeInfo, ZKCanvasError::SkewListFormat},
    {&kZKCanvasRadiiListFormatErrorTypeInfo, ZKCanvasError::RadiiListFormat},
    {&kZKCanvasImageSizeListFormatErrorTypeInfo, ZKCanvasError::ImageSizeListFormat},
    {&kZKCanvasTransformMatrixListFormatErrorTypeInfo, ZKCanvasError::TransformMatrixListFormat},
    {&kZKCanvasTransformDecomposeErrorTypeInfo, ZKCanvasError::TransformDecompose},
    {&kZKCanvasImageRepReferencedErrorTypeInfo, ZKCanvasError::ImageRepReferenced},
    {&kZKCanvasImageRepDataErrorTypeInfo, ZKCanvasError::ImageRepData},
    {&kZKCanvasImageRepPixelsErrorTypeInfo, ZKCanvasError::ImageRepPixels},
    {&kZKCanvasImageRepGetGeometryErrorTypeInfo, ZKCanvasError::ImageRepGetGeometry},
    {&kZKCanvasImageRepLockErrorTypeInfo, ZKCanvasError::ImageRepLock},
    {&kZKCanvasGradientInvalidRampErrorTypeInfo, ZKCanvasError::GradientInvalidRamp},
    {&kZKCanvasGradientStopRangeErrorTypeInfo, ZKCanvasError::GradientStopRange},
    {&kZKCanvasGradientStopOrderErrorTypeInfo, ZKCanvasError::GradientStopOrder},
    {&kZKCanvasGradientTypeErrorTypeInfo, ZKCanvasError::GradientType},
    {&kZKCanvasEffectInvalidPropertyErrorTypeInfo, ZKCanvasError::EffectInvalidProperty},
    {&kZKCanvasEffectPropertyNotAvailableErrorTypeInfo, ZKCanvasError::EffectPropertyNotAvailable},
    {&kZKCanvasEffectPropertyInvalidValueErrorTypeInfo, ZKCanvasError::EffectPropertyInvalidValue},
    {&kZKCanvasPathPointListFormatErrorTypeInfo, ZKCanvasError::PathPointListFormat},
    {&kZKCanvasSVGPathParseErrorTypeInfo, ZKCanvasError::SVGPathParse},
};

// Holds the reference made by createTransformMatrixType until ZKCanvasPublishTypes(false) gives it
// up.
ZK_GLOBAL ZKTypeInfoRef gTransformMatrixType = nullptr;

// The contents of a matrix argument: the address of the matrix of a transform value.
using MatrixAddress = const ZKGAffineTransform*;

// Contents is storage for one pointer, not for a matrix. Returning a reference lets the callbacks
// both read and overwrite that pointer.
MatrixAddress& addressIn(void* contents)
{
    return *static_cast<MatrixAddress*>(contents);
}

// Null marks contents that no transform has been exported to yet.
bool clearAddress(void* contents)
{
    addressIn(contents) = nullptr;
    return true;
}

// Serves as both move and copy: the address is borrowed, so nothing has to be retained for the
// target or taken from the source, which keeps its address after a move.
bool copyAddress(void* source, void* target)
{
    addressIn(target) = addressIn(source);
    return true;
}

// Compares identity, not entries: two transform values with equal numbers but matrices at
// different addresses are unequal.
bool sameAddress(void* left, void* right, bool& result)
{
    result = addressIn(left) == addressIn(right);
    return true;
}

bool hashAddress(void* contents, ZKHash& result)
{
    // Hashes the address, not the matrix entries, to agree with sameAddress: equal contents must
    // give equal hashes.
    result = ZKHashPointer(addressIn(contents));
    return true;
}

// Every caller keeps the value for the call and hands no reference over.
bool exportMatrix(ZKValueRef value, bool, void* contents)
{
    // A value of another type fails before contents is touched, so the previous address stays in
    // it.
    if (!ZKCanvasExpect(value, ZKCanvasType::Transform))
        return false;
    // The address leads into the value itself, so it is good only while the value lives. Nothing
    // is retained here; the caller's hold on the value during the call is what keeps the pointer
    // usable.
    addressIn(contents) = &ZKCanvasTransformOf(value);
    return true;
}

bool createTransformMatrixType()
{
    // Static storage keeps the layout array in place after this function returns, unlike the
    // descriptor, which is a local.
    static constexpr ZKForeignPrimitiveType kLayout[] = {ZKForeignPrimitiveType::Pointer};
    ZKForeignTypeDescriptor descriptor;
    // The size is that of the pointer, matching the single Pointer entry in the layout. Size,
    // layout and layoutCount have to change together.
    descriptor.size = sizeof(MatrixAddress);
    descriptor.baseType = kZKNullTypeInfo;
    // A transform value conforms to the parameter, and is exported to it.
    descriptor.bridgeType = ZKCanvasTypeInfoOf(ZKCanvasType::Transform);
    descriptor.layout = kLayout;
    descriptor.layoutCount = 1;
    descriptor.initialize = clearAddress;
    descriptor.move = copyAddress;
    descriptor.copy = copyAddress;
    descriptor.equal = sameAddress;
    descriptor.hash = hashAddress;
    descriptor.exportValue = exportMatrix;
    // The new type goes straight into the global, and the result tells ZKCanvasPublishTypes
    // whether it could be made.
    return ZKNamedForeignTypeInfoCreate(ZKNAME("com.vexel.canvas.TransformMatrix"), &descriptor, gTransformMatrixType);
}

} // namespace

// Lends the type without a retain, and answers null outside the span between publishing and
// clearing.
ZKTypeInfoRef ZKCanvasTransformMatrixTypeInfo()
{
    return gTransformMatrixType;
}

bool ZKCanvasPublishTypes(bool published)
{
    // The module's own types must exist before publishing, since they are looked up here and not
    // created. Clearing only nulls the slots, because they hold no references.
    for (const Export<ZKCanvasType>& entry : kTypeExports)
        *entry.slot = published ? ZKCanvasTypeInfoOf(entry.named) : nullptr;
    for (const Export<ZKCanvasError>& entry : kErrorExports)
        *entry.slot = published ? ZKCanvasErrorTypeInfoOf(entry.named) : nullptr;
    // Made after the slots are filled, so a false result leaves those slots set. Creation asks
    // ZKCanvasTypeInfoOf for the transform type and does not depend on its slot.
    if (published)
        return createTransformMatrixType();
    // The exchange empties the global before the release, so that it does not name a type whose
    // reference has been given up, and a second clearing does not release the same type again.
    ZKValueRelease(reinterpret_cast<ZKValueRef>(std::exchange(gTransformMatrixType, nullptr)));
    return true;
}
