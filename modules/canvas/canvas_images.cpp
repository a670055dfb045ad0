// Images of the canvas module: each holds one of the engine's image representations, made from a file, from a file
// among the running module's resources, from encoded bytes or from raw pixels. Decoding is the representation's.
#include "controls/image/image_rep.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "image/bitmap.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"
#include "modules/engine/engine_functions.h"
#include "stack/stack.h"

#include <cstring>
#include <vector>

namespace {

ZKCanvasRunningStackSource gRunningStack = nullptr;

std::string utf8Of(ZKStringRef text)
{
    ZKBlockPtr<char> chars;
    return ZKStringConvertToUTF8String(text, chars.out()) ? std::string(chars.get()) : std::string();
}

// A path that begins with "/" or whose second character is ":" stands as it is; any other is relative to the folder
// of the file of the stack whose widget's handler runs.
std::string resolve(const std::string& path)
{
    if (path.starts_with('/') || (path.size() > 1 && path[1] == ':'))
        return path;
    ZKStack* stack = gRunningStack ? gRunningStack() : nullptr;
    std::string file = stack && stack->fileName() ? utf8Of(stack->fileName()) : std::string();
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? path : file.substr(0, slash + 1) + path;
}

void answer(ZKImageRepPtr rep, ZKCanvasError failure, ZKValueRef* result)
{
    if (!rep || !ZKCanvasImageCreate(std::move(rep), *result))
        ZKCanvasThrow(failure, nullptr);
}

} // namespace

void ZKCanvasSetRunningStackSource(ZKCanvasRunningStackSource source)
{
    gRunningStack = source;
}

ZK_EXPORT void ZKCanvasImageMakeWithPath(ZKStringRef path, ZKValueRef* result)
{
    answer(ZKImageRepGetForFileName(resolve(utf8Of(path))), ZKCanvasError::ImageRepReferenced, result);
}

ZK_EXPORT void ZKCanvasImageMakeWithResourceFile(ZKStringRef name, ZKValueRef* result)
{
    ZKRef<ZKStringRef> path;
    if (!ZKEngineResolveModuleResourcePath(name, &path.inOut()))
        return void(ZKCanvasThrow(ZKCanvasError::ImageRepReferenced, nullptr));
    answer(ZKImageRepGetForFileName(utf8Of(path)), ZKCanvasError::ImageRepReferenced, result);
}

// The bytes are not decoded here: data that is no image still makes an image, whose size cannot be had.
ZK_EXPORT void ZKCanvasImageMakeWithData(ZKDataRef data, ZKValueRef* result)
{
    const uint8_t* bytes = ZKDataGetBytePtr(data);
    answer(std::make_shared<ZKEncodedImageRep>(std::vector<uint8_t>(bytes, bytes + ZKDataGetLength(data))),
           ZKCanvasError::ImageRepData, result);
}

// Unpremultiplied pixels whose bytes are alpha, red, green and blue; the data's length is not held to the size. A
// side of 0 makes an empty image; a negative one is refused with the size list's error.
ZK_EXPORT void ZKCanvasImageMakeWithPixels(int32_t width, int32_t height, ZKDataRef pixels, ZKValueRef* result)
{
    if (width < 0 || height < 0)
        return void(ZKCanvasThrow(ZKCanvasError::ImageSizeListFormat, nullptr));
    answer(std::make_shared<ZKPixelImageRep>(ZKRef<ZKDataRef>::retain(pixels), uint32_t(width), uint32_t(height),
                                             ZKPixelByteOrder::ARGB, ZKAlphaForm::Straight),
           ZKCanvasError::ImageRepPixels, result);
}

ZK_EXPORT void ZKCanvasImageMakeWithPixelsWithSizeAsList(ZKProperListRef size, ZKDataRef pixels, ZKValueRef* result)
{
    double numbers[2] = {};
    if (!ZKCanvasReadNumbers(size, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::ImageSizeListFormat, nullptr));
    ZKCanvasImageMakeWithPixels(int32_t(numbers[0]), int32_t(numbers[1]), pixels, result);
}

ZK_EXPORT void ZKCanvasImageGetWidth(ZKValueRef image, uint32_t* result)
{
    uint32_t height = 0;
    if (ZKCanvasExpect(image, ZKCanvasType::Image) && !ZKCanvasImageGetGeometry(image, *result, height))
        ZKCanvasThrow(ZKCanvasError::ImageRepGetGeometry, nullptr);
}

ZK_EXPORT void ZKCanvasImageGetHeight(ZKValueRef image, uint32_t* result)
{
    uint32_t width = 0;
    if (ZKCanvasExpect(image, ZKCanvasType::Image) && !ZKCanvasImageGetGeometry(image, width, *result))
        ZKCanvasThrow(ZKCanvasError::ImageRepGetGeometry, nullptr);
}

// Each pixel as the bytes alpha, red, green and blue, premultiplied, rows padded as the frame's are.
ZK_EXPORT void ZKCanvasImageGetPixels(ZKValueRef image, ZKDataRef* result)
{
    if (!ZKCanvasExpect(image, ZKCanvasType::Image))
        return;
    ZKImageRep& rep = ZKCanvasImageRepOf(image);
    uint32_t width = 0;
    uint32_t height = 0;
    const ZKImageBitmap* bitmap = rep.getGeometry(width, height) ? rep.getBitmapFrame(0) : nullptr;
    if (!bitmap)
        return void(ZKCanvasThrow(ZKCanvasError::ImageRepLock, nullptr));
    std::vector<uint8_t> bytes(bitmap->byteSize());
    for (uint32_t row = 0; row < bitmap->height; ++row) {
        uint8_t* out = bytes.data() + size_t(row) * bitmap->stride;
        std::memcpy(out, bitmap->row(row), bitmap->stride);
        for (uint32_t column = 0; column < bitmap->width; ++column) {
            uint32_t pixel = bitmap->row(row)[column];
            const uint8_t swapped[] = {uint8_t(pixel >> 24), uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
            std::memcpy(out + size_t(column) * 4, swapped, sizeof swapped);
        }
    }
    ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), *result);
}
