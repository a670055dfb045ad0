// The barcode scanner external: a modal scan with the camera, the reading of an image file, and one embedded reader
// on the stack's window that sends each new code it sees to the object that made it.
#include "externals/support/vx_glue.h"
#include "externals/tolvZXing/embed_reader.h"
#include "externals/tolvZXing/modal_reader.h"
#include "externals/tolvZXing/reader_texts.h"

#include <memory>
#include <string>

namespace {

// The one embedded reader of the process, or none. The image decode holds one of its own here while it runs, so
// that no control can be made meanwhile.
std::unique_ptr<EmbedReaderViewController> sEmbedReaderViewController;

constexpr VXEnumWord kDevices[] = {
    {"default", int32_t(CameraDevice::Default)},
    {"rear", int32_t(CameraDevice::Rear)},
    {"front", int32_t(CameraDevice::Front)},
};

using vx_values::stringOf;
using vx_values::textOf;

VXString tolvZXingGetBarcode()
{
    if (sEmbedReaderViewController)
        return stringOf(kAlreadyCreated);
    return stringOf(ModalBarcodeScan());
}

VXString tolvZXingDecodeImage(VXString pImagePath)
{
    if (sEmbedReaderViewController)
        return stringOf(kAlreadyCreated);
    sEmbedReaderViewController = std::make_unique<EmbedReaderViewController>(ReaderFrame{});
    sEmbedReaderViewController->setImageScan(true);
    // A missing or unreadable file gives no picture, which reads as no code.
    const PixbufPtr image = LoadPicture(textOf(pImagePath));
    const std::string text = sEmbedReaderViewController->decodeImage(image.get());
    sEmbedReaderViewController.reset();
    return stringOf(text);
}

VXString tolvZXingControlCreate(int32_t pLeft, int32_t pTop, int32_t pRight, int32_t pBottom, VXEnum<kDevices> pDevice)
{
    if (sEmbedReaderViewController)
        return stringOf(kAlreadyCreated);
    const auto device = CameraDevice(pDevice.value);
    if (!CameraSourceFor(device))
        return stringOf(kNotGranted);
    auto controller = std::make_unique<EmbedReaderViewController>(ReaderFrameOf(pLeft, pTop, pRight, pBottom));
    controller->setTargetObject(VXShareContextMe());
    controller->setDevice(device);
    if (!controller->appear())
        return stringOf(kNotGranted);
    sEmbedReaderViewController = std::move(controller);
    return stringOf(kCreated);
}

VXString tolvZXingControlDelete()
{
    if (!sEmbedReaderViewController)
        return stringOf(kNotCreated);
    sEmbedReaderViewController.reset();
    return stringOf(kDeleted);
}

VXString tolvZXingControlSetRect(int32_t pLeft, int32_t pTop, int32_t pRight, int32_t pBottom)
{
    if (!sEmbedReaderViewController)
        return stringOf(kNotCreated);
    sEmbedReaderViewController->setFrame(ReaderFrameOf(pLeft, pTop, pRight, pBottom));
    return stringOf(kRectSet);
}

// The camera and its threads end with the last stack that uses the external.
void tolvZXingShutdown()
{
    sEmbedReaderViewController.reset();
}

constexpr VXParameter kDecodeImageParameters[] = {{"pImagePath"}};
constexpr VXParameter kCreateParameters[] = {
    {"pLeft"}, {"pTop"}, {"pRight"}, {"pBottom"}, VXOptional("pDevice", "default"),
};
constexpr VXParameter kSetRectParameters[] = {{"pLeft"}, {"pTop"}, {"pRight"}, {"pBottom"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvZXingGetBarcode, kVXNoParameters>("tolvZXingGetBarcode"),
    VXFunction<tolvZXingDecodeImage, kDecodeImageParameters>("tolvZXingDecodeImage"),
    VXCommand<tolvZXingControlCreate, kCreateParameters>("tolvZXingControlCreate"),
    VXCommand<tolvZXingControlDelete, kVXNoParameters, VXThread::System>("tolvZXingControlDelete"),
    VXCommand<tolvZXingControlSetRect, kSetRectParameters, VXThread::System>("tolvZXingControlSetRect"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvZXing", kZKExternalHandlers, nullptr, tolvZXingShutdown)
