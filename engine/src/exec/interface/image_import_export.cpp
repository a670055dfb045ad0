// New images from files and bitmaps, and images written out in an image format.
#include "exec/interface/image_import_export.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/control_factory.h"
#include "controls/image/image.h"
#include "controls/video_clip/video_clip.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "render/appearance_globals.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

namespace {

// A copy of the template, not yet on a card; the template keeps its own owner.
std::unique_ptr<ZKImage> copyTemplate(ZKObject* container)
{
    ZKControl* model = ZKControlTemplate(ZKObjectType::Image);
    if (!model)
        return nullptr;
    ZKObject* owner = model->owner();
    model->setOwner(container);
    std::unique_ptr<ZKImage> image(static_cast<ZKImage*>(model->clone(ZKCloneOwner::Caller)));
    model->setOwner(owner);
    return image;
}

// The image takes its content's size where it stands, and is placed in the middle of the card.
void place(std::unique_ptr<ZKImage> image)
{
    uint32_t width = 0;
    uint32_t height = 0;
    image->getFrameSize(width, height);
    ZKRectangle rect = image->rect();
    image->setRect(ZKRectangleMake(rect.x, rect.y, int32_t(width), int32_t(height)));
    image->attach(ZKPlacement::CenterHorizontally, ZKAttachVisibility::Kept);
    image.release();
}

std::string lastComponent(ZKStringRef path)
{
    std::string text = ZKStringToStdUTF8(path);
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The busy cursor shows on the running script's stack while a file is read.
ZKStack* busyStack(ZKExecutionContext& context)
{
    return context.object() ? context.object()->getStack() : nullptr;
}

// A file import that secure mode refuses says, as one into a locked stack does, that the file was not opened.
bool mayReadFiles(ZKExecutionContext& context)
{
    if (context.ensureDiskAccess())
        return true;
    context.raiseError(ZKExecError::ImportCantOpenFileMaskFileOrDisplay);
    return false;
}

// A file import into a locked stack says both that the stack is locked and that the file was not opened.
bool mayChangeDefaultStack(ZKExecutionContext& context)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || stack->isCantModify()) {
        context.raiseError(ZKExecError::ImportDestinationStackLocked);
        context.raiseError(ZKExecError::ImportCantOpenFileMaskFileOrDisplay);
        return false;
    }
    return true;
}

} // namespace

void ZKInterfaceExecImportBitmap(ZKExecutionContext& context, const ZKImageBitmap& bitmap, ZKObject* container)
{
    std::unique_ptr<ZKImage> image = copyTemplate(container);
    if (!image || !image->setBitmap(bitmap))
        return context.raiseError(ZKExecError::ImportCantReadFileMaskFileOrDisplay);
    place(std::move(image));
}

namespace {

// A new clip of the default stack, read from the file by `Read`.
template <typename Clip, auto Read, auto Add>
void importClip(ZKExecutionContext& context, ZKStringRef path)
{
    const ZKScopedBusyCursor busy(busyStack(context));
    if (!mayReadFiles(context) || !mayChangeDefaultStack(context))
        return;
    ZKIOHandlePtr stream = ZKServicesOpenFile(path, ZKFileMode::Read);
    if (!stream)
        return context.raiseError(ZKExecError::ImportCantOpenFileMaskFileOrDisplay);
    auto clip = std::make_unique<Clip>();
    if (!(clip.get()->*Read)(path, *stream))
        return context.raiseError(ZKExecError::ImportCantReadFileMaskFileOrDisplay);
    (gZKStacks.defaultStack->*Add)(clip.release());
}

} // namespace

void ZKInterfaceExecImportAudioClip(ZKExecutionContext& context, ZKStringRef path)
{
    importClip<ZKAudioClip, &ZKAudioClip::importSound, &ZKStack::addAudioClip>(context, path);
}

void ZKInterfaceExecImportVideoClip(ZKExecutionContext& context, ZKStringRef path)
{
    importClip<ZKVideoClip, &ZKVideoClip::importFile, &ZKStack::addVideoClip>(context, path);
}

void ZKInterfaceExecImportImage(ZKExecutionContext& context, ZKStringRef path, ZKStringRef maskPath,
                                ZKObject* container)
{
    const ZKScopedBusyCursor busy(busyStack(context));
    if (!mayReadFiles(context) || !mayChangeDefaultStack(context))
        return;
    ZKIOHandlePtr stream = ZKServicesOpenFile(path, ZKFileMode::Read);
    ZKIOHandlePtr maskStream = maskPath ? ZKServicesOpenFile(maskPath, ZKFileMode::Read) : nullptr;
    if (!stream || (maskPath && !maskStream))
        return context.raiseError(ZKExecError::ImportCantOpenFileMaskFileOrDisplay);
    ZKDecodedImage decoded;
    std::unique_ptr<ZKImage> image = copyTemplate(container);
    if (!image || !ZKImageDecodeStream(*stream, maskStream.get(), decoded, {gZKAppearance.screenGamma}))
        return context.raiseError(ZKExecError::ImportCantReadFileMaskFileOrDisplay);
    bool stored = decoded.compressed ? image->setCompressedData(std::move(decoded.compressed))
                                     : decoded.bitmap && image->setBitmap(*decoded.bitmap);
    uint32_t width = 0;
    uint32_t height = 0;
    if (!stored || !image->getRepGeometry(width, height))
        return context.raiseError(ZKExecError::ImportCantReadFileMaskFileOrDisplay);
    image->setFlag(ZKImageFlag::AlwaysBuffer, true);
    image->fitToImportedContent(width, height);
    image->setHotSpot({decoded.hotSpotX, decoded.hotSpotY});
    // The name that the file gives itself, as an X bitmap or a window dump does, else the file's.
    if (!image->name() || ZKNameIsEmpty(image->name())) {
        const bool named = decoded.name && !ZKStringIsEmpty(decoded.name.get());
        image->storeName(
            ZKNameFromString(named ? ZKRetain(decoded.name.get()) : ZKStringFromNative(lastComponent(path))));
    }
    image->attach(ZKPlacement::CenterHorizontally, ZKAttachVisibility::Kept);
    image.release();
}

void ZKInterfaceExecExportImage(ZKExecutionContext& context, ZKImage& image, const ZKSnapshotEncoding& encoding,
                                const ZKSnapshotDestination& to)
{
    ZKSnapshotEncoding dithered = encoding;
    dithered.dither = !image.hasFlag(ZKImageFlag::DontDither);
    ZKImageBitmapPtr bitmap;
    if (image.rect().width == 0 || image.rect().height == 0) {
        if (!to.path)
            ZKDataCreateWithBytes(nullptr, 0, to.data->out());
        return;
    }
    if (!image.copyBitmap(ZKAlphaForm::Straight, bitmap))
        return context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    ZKInterfaceExportBitmap(context, *bitmap, dithered, to);
}
