// The images that stand in for characters of a field's text: an image control of the stack, named by its id or name.
#include "controls/field/field.h"
#include "controls/image/image.h"
#include "foundation/name.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap_raster.h"
#include "object/object_handle.h"
#include "render/graphics_context.h"
#include "support/numbers.h"

namespace {

struct GImageRelease {
    void operator()(ZKGImageRef image) const { ZKGImageRelease(image); }
};
using GImagePtr = std::unique_ptr<std::remove_pointer_t<ZKGImageRef>, GImageRelease>;

// Scripts can delete the image at any time; it then has no size and draws nothing.
class FieldTextImage final : public ZKTextImage {
public:
    explicit FieldTextImage(ZKImage& image) : m_image(&image), m_identity(&image) {}

    int32_t width() const override { return image() ? image()->rect().width : 0; }
    int32_t height() const override { return image() ? image()->rect().height : 0; }
    // Also while the image is being destroyed, when it tells the field that it goes.
    bool is(const ZKImage* other) const override { return other == m_identity; }

    void drawCentered(ZKGraphicsContext& context, int32_t x, int32_t y) const override
    {
        const ZKImage* shown = image();
        if (!shown || !takePicture())
            return;
        ZKImageDescriptor descriptor;
        descriptor.image = m_picture.get();
        const ZKRectangle& rect = shown->rect();
        context.drawImage(descriptor, 0, 0, rect.width, rect.height, x - rect.width / 2, y - rect.height / 2);
    }

private:
    // What the picture was made from; any change of it makes it again.
    struct Key {
        const void* rep = nullptr;
        uint16_t frame = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint16_t angle = 0;
        bool operator==(const Key&) const = default;
    };

    ZKImage* image() const { return static_cast<ZKImage*>(m_image.get()); }

    bool takePicture() const
    {
        ZKImage& shown = *image();
        const Key key{shown.rep().get(), shown.currentFrame(), shown.rect().width, shown.rect().height, shown.angle()};
        if (m_picture && key == m_key)
            return true;
        m_picture.reset();
        ZKImageBitmapPtr bitmap;
        ZKGImageRef picture = nullptr;
        if (!shown.copyBitmap(ZKAlphaForm::Premultiplied, bitmap) ||
            !ZKImageFrameTakeGImage(bitmap, ZKAlphaForm::Premultiplied, picture))
            return false;
        m_picture.reset(picture);
        m_key = key;
        return true;
    }

    ZKObjectHandle m_image;
    const ZKImage* m_identity;
    mutable GImagePtr m_picture;
    mutable Key m_key;
};

} // namespace

std::unique_ptr<ZKTextImage> ZKField::openTextImage(ZKStringRef source)
{
    uint32_t id = 0;
    ZKImage* image = nullptr;
    if (ZKStringToUnsigned(source, id)) {
        image = resolveImageById(id);
    } else {
        ZKRef<ZKNameRef> name;
        if (ZKNameCreate(source, name.out()))
            image = resolveImageByName(name);
    }
    if (!image)
        return nullptr;
    // The image tells the field when it changes or goes, so that the text is laid out again.
    image->addReferrer(this);
    return std::make_unique<FieldTextImage>(*image);
}
