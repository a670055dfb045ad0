// The pictures of a radio button in the Macintosh look: off and on, each also while pressed. They are drawn here once,
// at twice their size so that they stay sharp on a display of pixel scale 2, and kept for the life of the program.
#include "controls/button/button_painter.h"

#include "graphics/context/immutable_image.h"
#include "graphics/graphics_ref.h"

#include <array>
#include <cmath>

namespace {

// In points; the pixels are twice as many each way.
constexpr uint32_t kIconSize = 16;
constexpr uint32_t kPixelsPerPoint = 2;
constexpr float kCentre = kIconSize / 2.0f;
constexpr float kOuterRadius = 6.5f;
constexpr float kRingWidth = 1.0f;
constexpr float kDotRadius = 2.5f;

constexpr uint32_t kRingPixel = 0xFF000000;
constexpr uint32_t kDotPixel = 0xFF000000;
constexpr uint32_t kFillPixel = 0xFFFFFFFF;
constexpr uint32_t kPressedFillPixel = 0xFFA8A8A8;

struct RadioIcons {
    std::array<ZKGOwnedImage, size_t(ZKRadioIcon::Count)> images;
};
ZK_GLOBAL RadioIcons gRadioIcons;

// How much of a pixel, whose centre lies at that distance, a disc of that radius covers.
float coverage(float distance, float radius)
{
    return std::clamp(radius - distance + 0.5f / kPixelsPerPoint, 0.0f, 1.0f / kPixelsPerPoint) * kPixelsPerPoint;
}

uint32_t scale(uint32_t pixel, float amount)
{
    auto channel = [&](int shift) { return uint32_t(std::lround(((pixel >> shift) & 0xFF) * amount)) << shift; };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// Premultiplied source-over of one pixel.
uint32_t over(uint32_t top, uint32_t bottom)
{
    float keep = 1.0f - float(top >> 24) / 255.0f;
    return top + scale(bottom, keep);
}

ZKGOwnedImage drawRadio(bool on, bool pressed)
{
    constexpr uint32_t kPixels = kIconSize * kPixelsPerPoint;
    auto* pixels = static_cast<uint32_t*>(std::calloc(kPixels * kPixels, sizeof(uint32_t)));
    if (!pixels)
        return {};
    for (uint32_t y = 0; y < kPixels; ++y) {
        for (uint32_t x = 0; x < kPixels; ++x) {
            float dx = (x + 0.5f) / kPixelsPerPoint - kCentre;
            float dy = (y + 0.5f) / kPixelsPerPoint - kCentre;
            float distance = std::sqrt(dx * dx + dy * dy);
            uint32_t pixel = scale(kRingPixel, coverage(distance, kOuterRadius));
            pixel = over(scale(pressed ? kPressedFillPixel : kFillPixel, coverage(distance, kOuterRadius - kRingWidth)),
                         pixel);
            if (on)
                pixel = over(scale(kDotPixel, coverage(distance, kDotRadius)), pixel);
            pixels[y * kPixels + x] = pixel;
        }
    }
    ZKGRaster raster{.format = ZKGRasterFormat::Premultiplied,
                     .width = kPixels,
                     .height = kPixels,
                     .stride = kPixels * sizeof(uint32_t),
                     .pixels = pixels};
    ZKGImageRef image = nullptr;
    if (!ZKGImageCreateWithRasterAndRelease(raster, image)) {
        std::free(pixels);
        return {};
    }
    return ZKGOwnedImage::adopt(image);
}

} // namespace

void ZKButton::createBuiltInIcons()
{
    for (bool on : {false, true}) {
        for (bool pressed : {false, true}) {
            ZKRadioIcon which = on ? (pressed ? ZKRadioIcon::OnPressed : ZKRadioIcon::On)
                                   : (pressed ? ZKRadioIcon::OffPressed : ZKRadioIcon::Off);
            gRadioIcons.images[size_t(which)] = drawRadio(on, pressed);
        }
    }
}

// Centred on the point.
void ZKButtonPainter::drawBuiltInIcon(ZKRadioIcon which, int32_t x, int32_t y)
{
    if (!gRadioIcons.images[size_t(which)].get())
        ZKButton::createBuiltInIcons();
    ZKGImageRef image = gRadioIcons.images[size_t(which)].get();
    if (!image)
        return;
    ZKImageDescriptor descriptor;
    descriptor.image = image;
    descriptor.scaleX = kPixelsPerPoint;
    descriptor.scaleY = kPixelsPerPoint;
    descriptor.filter = ZKGImageFilter::Medium;
    constexpr int32_t kHalf = kIconSize / 2;
    m_context.drawImage(descriptor, 0, 0, kIconSize, kIconSize, x - kHalf, y - kHalf);
}
