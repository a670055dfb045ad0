// ZKCameraControl controls: the list of named cameras, the seven handlers that scripts call, their properties and
// actions, the stack events that the cameras follow, and the drawing of their previews.
#include "desktop/camera_controls.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "image/bitmap.h"
#include "image/formats.h"
#include "lang/execution_context.h"
#include "lang/hooks.h"
#include "lang/parameter.h"
#include "object/object_handle.h"
#include "platform/core/media_backend.h"
#include "render/device_geometry.h"
#include "render/frame_drawing.h"
#include "runloop/notifications.h"
#include "stack/stack.h"
#include "stack/stack_events.h"
#include "stack/stack_globals.h"
#include "stack/tool.h"
#include "support/global.h"
#include "support/numbers.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/services.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

using Status = ZKExecStatus;

// How long a picture waits for the camera's first frame, and how good its JPEG is.
constexpr uint32_t kFrameWait = 5000;
constexpr uint32_t kPictureQuality = 90;
// mkstemp puts its own six letters in place of the X's.
constexpr const char* kPartialSuffix = ".recording-XXXXXX";

enum class Property : uint8_t {
    Rectangle,
    Visible,
    Device,
    Devices,
    Features,
    FlashMode,
    FlashModes,
    FlashActive,
    FlashAvailable,
};

// How a property's value is written: a boolean, a rectangle, or the names of the bits of one of three sets.
enum class ValueKind : uint8_t { Boolean, Rectangle, DeviceSet, FeatureSet, FlashSet };

struct PropertyRow {
    const char* name;
    Property property;
    ValueKind kind;
    bool settable;
};

// Looked up without regard to case; the first match wins.
constexpr PropertyRow kProperties[] = {
    {"rectangle", Property::Rectangle, ValueKind::Rectangle, true},
    {"rect", Property::Rectangle, ValueKind::Rectangle, true},
    {"visible", Property::Visible, ValueKind::Boolean, true},
    {"devices", Property::Devices, ValueKind::DeviceSet, false},
    {"device", Property::Device, ValueKind::DeviceSet, true},
    {"features", Property::Features, ValueKind::FeatureSet, false},
    {"flashmodes", Property::FlashModes, ValueKind::FlashSet, false},
    {"flashmode", Property::FlashMode, ValueKind::FlashSet, true},
    {"isflashactive", Property::FlashActive, ValueKind::Boolean, false},
    {"isflashavailable", Property::FlashAvailable, ValueKind::Boolean, false},
};

// The members of each set; the member at index n is the bit 1 << n.
constexpr const char* kDeviceNames[] = {"default", "front", "back"};
constexpr const char* kFeatureNames[] = {"flash"};
constexpr const char* kFlashNames[] = {"off", "on", "auto"};
// The cameras of this system have no flash: it is only ever off.
constexpr uint32_t kFlashOff = 1u << 0;

std::span<const char* const> membersOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::DeviceSet:
        return kDeviceNames;
    case ValueKind::FeatureSet:
        return kFeatureNames;
    case ValueKind::FlashSet:
        return kFlashNames;
    default:
        return {};
    }
}

struct ZKCameraControl {
    uint64_t serial = 0;
    ZKRef<ZKNameRef> name;
    ZKObjectHandle stack;
    // Null where the media back end could not be loaded: then settings are kept and nothing is captured.
    std::unique_ptr<ZKPlatformCamera> device;
    ZKRectangle rect{};
    bool visible = true;
    bool previewRequested = false;
    uint32_t deviceBits = uint32_t(ZKPlatformCameraDevice::Default);
    uint32_t flashBits = kFlashOff;
    // A redraw of the preview is on its way to the main thread.
    std::shared_ptr<std::atomic<bool>> redrawPending = std::make_shared<std::atomic<bool>>(false);
};

struct CameraGlobals {
    // Newest first.
    std::vector<std::unique_ptr<ZKCameraControl>> cameras;
    uint64_t nextSerial = 0;
};
ZK_GLOBAL CameraGlobals gCameras;

ZKCameraControl* findCamera(ZKNameRef name)
{
    for (const auto& camera : gCameras.cameras) {
        if (ZKNameIsEqualToCaseless(camera->name.get(), name))
            return camera.get();
    }
    return nullptr;
}

ZKCameraControl* findCameraBySerial(uint64_t serial)
{
    for (const auto& camera : gCameras.cameras) {
        if (camera->serial == serial)
            return camera.get();
    }
    return nullptr;
}

ZKStack* stackOf(const ZKCameraControl& camera)
{
    return static_cast<ZKStack*>(camera.stack.get());
}

// The preview in the card coordinates of its stack.
ZKRectangle previewOnCard(const ZKCameraControl& camera, const ZKStack& stack)
{
    return ZKRectangleGetTransformedBounds(camera.rect, ZKGAffineTransformInvert(stack.getViewTransform()));
}

void redrawPreview(ZKCameraControl& camera)
{
    ZKStack* stack = stackOf(camera);
    if (stack && stack->getWindow() && camera.rect.width != 0 && camera.rect.height != 0)
        stack->dirtyRect(previewOnCard(camera, *stack));
}

bool showsPreview(const ZKCameraControl& camera)
{
    return camera.visible && camera.device && camera.device->isRunning() && camera.rect.width != 0;
}

// The session runs only while the preview is asked for: while the stack's tool is browse.
void applyPreviewRequest(ZKCameraControl& camera, bool requested)
{
    camera.previewRequested = requested;
    if (camera.device)
        camera.device->setRunning(requested);
    redrawPreview(camera);
}

bool browsing(ZKStack* stack)
{
    return stack && stack->currentTool() == ZKTool::Browse;
}

void onStackEvent(void* context, ZKStack* stack, ZKStackEvent event)
{
    auto* camera = static_cast<ZKCameraControl*>(context);
    switch (event) {
    case ZKStackEvent::Deleting:
        camera->stack = ZKObjectHandle();
        return;
    case ZKStackEvent::ToolChanged:
        return applyPreviewRequest(*camera, browsing(stack));
    case ZKStackEvent::WindowCreated:
    case ZKStackEvent::WindowDestroyed:
        return redrawPreview(*camera);
    default:
        return;
    }
}

// Frames come on the back end's thread: each asks the main thread for one redraw at a time.
void listenForFrames(ZKCameraControl& camera)
{
    if (!camera.device)
        return;
    uint64_t serial = camera.serial;
    std::shared_ptr<std::atomic<bool>> pending = camera.redrawPending;
    camera.device->setFrameListener([serial, pending] {
        if (pending->exchange(true))
            return;
        ZKNotifyPush([serial, pending](bool cancelled) {
            pending->store(false);
            if (ZKCameraControl* camera = cancelled ? nullptr : findCameraBySerial(serial))
                redrawPreview(*camera);
        });
    });
}

// The current values of the call's parameters, which its caller has evaluated, in order.
bool ZKCameraFetchParameters(ZKExecutionContext& context, ZKParameter* parameters,
                             std::vector<ZKRef<ZKValueRef>>& values)
{
    for (ZKParameter* parameter = parameters; parameter; parameter = parameter->next()) {
        ZKRef<ZKValueRef> value;
        if (!parameter->fetchValue(context, value.out()))
            return false;
        values.push_back(std::move(value));
    }
    return true;
}

ZKRef<ZKNameRef> nameAt(ZKExecutionContext& context, const std::vector<ZKRef<ZKValueRef>>& values, size_t index)
{
    ZKRef<ZKStringRef> text;
    if (index >= values.size() || !context.convertToString(values[index].get(), text))
        return ZKNameFromString(kZKEmptyString);
    return ZKNameFromString(text.get());
}

const PropertyRow* findProperty(ZKNameRef name)
{
    for (const PropertyRow& row : kProperties) {
        if (ZKNameIsEqualToCaseless(name, ZKNameFromString(ZKStringFromNative(row.name)).get()))
            return &row;
    }
    return nullptr;
}

// Items that name no member are passed over.
uint32_t bitsFromNames(ZKStringRef text, ValueKind kind)
{
    std::string items = ZKStringToStdUTF8(text);
    std::span<const char* const> members = membersOf(kind);
    uint32_t bits = 0;
    for (size_t start = 0; start <= items.size();) {
        size_t comma = std::min(items.find(',', start), items.size());
        std::string item = items.substr(start, comma - start);
        for (size_t index = 0; index < members.size(); ++index) {
            if (item == members[index])
                bits |= 1u << index;
        }
        start = comma + 1;
    }
    return bits;
}

std::string namesFromBits(uint32_t bits, ValueKind kind)
{
    std::span<const char* const> members = membersOf(kind);
    std::string names;
    for (size_t index = 0; index < members.size(); ++index) {
        if ((bits & (1u << index)) == 0)
            continue;
        if (!names.empty())
            names += ',';
        names += members[index];
    }
    return names;
}

uint32_t devicesPresent(const ZKCameraControl& camera)
{
    return camera.device ? camera.device->devices() : 0;
}

// Edges as scripts give them; a right not beyond the left, or a bottom not beyond the top, leaves a side of 1.
bool rectangleFrom(ZKExecutionContext& context, ZKValueRef value, ZKRectangle& rect)
{
    ZKRef<ZKStringRef> text;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    if (!context.convertToString(value, text) || !ZKStringToRectangleEdges(text.get(), left, top, right, bottom))
        return false;
    rect = ZKRectangleMake(left, top, right > left ? right - left : 1, bottom > top ? bottom - top : 1);
    return true;
}

bool setProperty(ZKExecutionContext& context, ZKCameraControl& camera, const PropertyRow& row, ZKValueRef value)
{
    switch (row.property) {
    case Property::Rectangle: {
        ZKRectangle rect{};
        if (!rectangleFrom(context, value, rect))
            return false;
        // Where the preview was shows the card again.
        redrawPreview(camera);
        camera.rect = rect;
        break;
    }
    case Property::Visible:
        if (!context.convertToBool(value, camera.visible))
            return false;
        break;
    case Property::Device:
    case Property::FlashMode: {
        ZKRef<ZKStringRef> text;
        if (!context.convertToString(value, text))
            return false;
        uint32_t bits = bitsFromNames(text.get(), row.kind);
        uint32_t& kept = row.property == Property::Device ? camera.deviceBits : camera.flashBits;
        // Without the media library there is no camera to ask, and nothing to refuse.
        if (bits == kept || !camera.device)
            return true;
        // A device must be present, and a flash mode one that the device has.
        uint32_t offered =
            row.property == Property::Device ? devicesPresent(camera) : (devicesPresent(camera) != 0 ? kFlashOff : 0);
        if (bits == 0 || (bits & ~offered) != 0)
            return false;
        kept = bits;
        return true;
    }
    default:
        return true;
    }
    redrawPreview(camera);
    return true;
}

bool getProperty(const ZKCameraControl& camera, const PropertyRow& row, std::string& text)
{
    switch (row.property) {
    case Property::Rectangle: {
        const ZKRectangle& r = camera.rect;
        text = std::to_string(r.x) + ',' + std::to_string(r.y) + ',' + std::to_string(r.x + r.width) + ',' +
               std::to_string(r.y + r.height);
        return true;
    }
    case Property::Visible:
        text = camera.visible ? "true" : "false";
        return true;
    case Property::Device:
        text = namesFromBits(camera.deviceBits, row.kind);
        return true;
    case Property::Devices:
        text = namesFromBits(devicesPresent(camera), row.kind);
        return true;
    case Property::Features:
    case Property::FlashModes:
        // Without a device in use there is nothing to say; with one, it has no flash and offers only "off". Without the
        // media library nothing is asked, and nothing answered.
        if (!camera.device)
            return true;
        if (devicesPresent(camera) == 0)
            return false;
        text = row.property == Property::Features ? std::string() : namesFromBits(kFlashOff, row.kind);
        return true;
    case Property::FlashMode:
        text = namesFromBits(camera.flashBits, row.kind);
        return true;
    case Property::FlashActive:
    case Property::FlashAvailable:
        text = "false";
        return true;
    }
    return false;
}

// The newest frame as a JPEG file.
bool takePicture(ZKCameraControl& camera, ZKRef<ZKDataRef>& jpeg)
{
    if (!camera.device || !camera.device->isRunning() || !camera.device->waitForFrame(kFrameWait))
        return false;
    std::vector<uint32_t> pixels;
    ZKImageBitmap frame;
    if (!camera.device->copyCurrentFrame(pixels, frame.width, frame.height))
        return false;
    frame.data = pixels.data();
    frame.stride = frame.width * sizeof(uint32_t);
    ZKIOHandlePtr stream = ZKServicesCreateMemoryHandle();
    uint32_t count = 0;
    return stream && ZKJPEGWriteBitmap(frame, nullptr, kPictureQuality, *stream, count) &&
           ZKServicesTakeHandleData(stream, jpeg.out()) == ZKIOStatus::Normal;
}

// A new file of a name of its own beside `target`, made here so that no file that was there is taken over.
bool makePartialFile(const std::string& target, std::string& path)
{
    path = target + kPartialSuffix;
    int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// The movie goes to a file of its own beside the one named, which it replaces only once recording has started: a
// recording that fails to start leaves the old file as it was.
bool startRecording(ZKExecutionContext& context, ZKCameraControl& camera, ZKValueRef pathValue)
{
    ZKRef<ZKStringRef> path;
    ZKRef<ZKStringRef> resolved;
    if (!camera.device || !context.convertToString(pathValue, path) || ZKStringIsEmpty(path.get()) ||
        !ZKServicesResolvePath(path.get(), resolved.out()))
        return false;
    std::string partialPath;
    if (!makePartialFile(ZKStringToStdNative(resolved.get()), partialPath))
        return false;
    ZKRef<ZKStringRef> partial = ZKStringFromNative(partialPath);
    std::string failure;
    if (!camera.device->startRecording(ZKStringToStdNative(partial.get()), failure)) {
        ZKServicesDeleteFile(partial.get());
        return false;
    }
    if (!ZKServicesRenameFile(partial.get(), resolved.get())) {
        camera.device->stopRecording();
        ZKServicesDeleteFile(partial.get());
        return false;
    }
    return true;
}

// The handlers

// Secure mode withholds the camera, as it does the sound recorder, and with it the files its recordings make.
Status create(ZKExecutionContext& context, const std::vector<ZKRef<ZKValueRef>>& values)
{
    if (!context.ensurePrivacyAccess())
        return Status::Error;
    ZKRef<ZKNameRef> name = nameAt(context, values, 0);
    if (findCamera(name.get()))
        return Status::Normal;
    auto camera = std::make_unique<ZKCameraControl>();
    camera->serial = ++gCameras.nextSerial;
    camera->name = std::move(name);
    ZKStack* stack = gZKStacks.defaultStack;
    camera->stack = ZKObjectHandle(stack);
    std::string failure;
    if (ZKMediaBackend* media = ZKPlatformGetMediaBackend(failure))
        camera->device = media->createCamera();
    if (stack)
        stack->addListener(camera.get(), onStackEvent);
    listenForFrames(*camera);
    ZKCameraControl& made = *camera;
    gCameras.cameras.insert(gCameras.cameras.begin(), std::move(camera));
    applyPreviewRequest(made, browsing(stack));
    return Status::Normal;
}

void removeCamera(ZKCameraControl& camera)
{
    redrawPreview(camera);
    if (ZKStack* stack = stackOf(camera))
        stack->removeListener(&camera, onStackEvent);
    // Closing the device joins its threads, so no frame reports after this.
    camera.device.reset();
    std::erase_if(gCameras.cameras, [&](const auto& each) { return each.get() == &camera; });
}

Status remove(ZKExecutionContext& context, const std::vector<ZKRef<ZKValueRef>>& values)
{
    if (ZKCameraControl* camera = findCamera(nameAt(context, values, 0).get()))
        removeCamera(*camera);
    return Status::Normal;
}

Status set(ZKExecutionContext& context, const std::vector<ZKRef<ZKValueRef>>& values)
{
    if (values.size() < 3)
        return Status::Error;
    ZKCameraControl* camera = findCamera(nameAt(context, values, 0).get());
    const PropertyRow* row = findProperty(nameAt(context, values, 1).get());
    if (!camera || !row || !row->settable)
        return Status::Normal;
    return setProperty(context, *camera, *row, values[2].get()) ? Status::Normal : Status::Error;
}

Status get(ZKExecutionContext& context, const std::vector<ZKRef<ZKValueRef>>& values)
{
    if (values.size() < 2)
        return Status::Error;
    ZKCameraControl* camera = findCamera(nameAt(context, values, 0).get());
    const PropertyRow* row = findProperty(nameAt(context, values, 1).get());
    if (!camera || !row)
        return Status::Normal;
    std::string text;
    if (!getProperty(*camera, *row, text))
        return Status::Error;
    ZKResultSetValue(ZKStringFromUTF8(text).get());
    return Status::Normal;
}

Status act(ZKExecutionContext& context, const std::vector<ZKRef<ZKValueRef>>& values)
{
    if (values.size() < 2)
        return Status::Error;
    ZKCameraControl* camera = findCamera(nameAt(context, values, 0).get());
    std::string action = ZKStringToStdUTF8(ZKNameGetString(nameAt(context, values, 1).get()));
    std::transform(action.begin(), action.end(), action.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!camera)
        return Status::Normal;
    // A camera made before secure mode came on takes no picture and records nothing from then on.
    if (!context.ensurePrivacyAccess())
        return Status::Error;
    if (action == "takepicture") {
        ZKRef<ZKDataRef> jpeg;
        if (!takePicture(*camera, jpeg))
            return Status::Error;
        ZKResultSetValue(jpeg.get());
        return Status::Normal;
    }
    if (action == "startrecording")
        return values.size() > 2 && startRecording(context, *camera, values[2].get()) ? Status::Normal : Status::Error;
    if (action == "stoprecording" && camera->device)
        camera->device->stopRecording();
    return Status::Normal;
}

Status target(ZKExecutionContext&, const std::vector<ZKRef<ZKValueRef>>&)
{
    return Status::Normal;
}

Status list(ZKExecutionContext&, const std::vector<ZKRef<ZKValueRef>>&)
{
    // A control may be named empty: it still has its line.
    std::string names;
    for (const auto& camera : gCameras.cameras) {
        if (camera != gCameras.cameras.front())
            names += '\n';
        names += ZKStringToStdUTF8(ZKNameGetString(camera->name.get()));
    }
    ZKResultSetValue(ZKStringFromUTF8(names).get());
    return Status::Normal;
}

struct Handler {
    const char* name;
    Status (*run)(ZKExecutionContext&, const std::vector<ZKRef<ZKValueRef>>&);
};

constexpr Handler kHandlers[] = {
    {"cameraControlCreate", create}, {"cameraControlDelete", remove}, {"cameraControlSet", set},
    {"cameraControlGet", get},       {"cameraControlDo", act},        {"cameraControlTarget", target},
    {"cameraControls", list},
};

const Handler* findHandler(ZKNameRef name)
{
    for (const Handler& handler : kHandlers) {
        if (ZKNameIsEqualToCaseless(name, ZKNameFromString(ZKStringFromNative(handler.name)).get()))
            return &handler;
    }
    return nullptr;
}

bool ZKCameraHasHandler(ZKNameRef name)
{
    return findHandler(name) != nullptr;
}

bool ZKCameraCallHandler(ZKNameRef name, ZKParameter* parameters, ZKExecStatus& status)
{
    const Handler* handler = findHandler(name);
    if (!handler) {
        status = Status::NotHandled;
        return false;
    }
    ZKExecutionContext context(gZKStacks.defaultStack);
    std::vector<ZKRef<ZKValueRef>> values;
    status = ZKCameraFetchParameters(context, parameters, values) ? handler->run(context, values) : Status::Error;
    return true;
}

constexpr ZKHandlerHooks kCameraHooks = {ZKCameraHasHandler, ZKCameraCallHandler};

} // namespace

void ZKCameraControlsInstall()
{
    ZKHookRegister(kCameraHooks);
}

void ZKCameraControlsRemoveAll()
{
    while (!gCameras.cameras.empty())
        removeCamera(*gCameras.cameras.front());
}

bool ZKCameraHasPreviews(const ZKStack& stack)
{
    return stack.getWindow() && std::any_of(gCameras.cameras.begin(), gCameras.cameras.end(), [&](const auto& camera) {
               return stackOf(*camera) == &stack && showsPreview(*camera);
           });
}

void ZKCameraDrawPreviews(ZKStack& stack, ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    for (const auto& camera : gCameras.cameras) {
        if (stackOf(*camera) != &stack || !showsPreview(*camera))
            continue;
        const ZKRectangle& into = camera->rect;
        std::vector<uint32_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        if (ZKRectangleIntersects(into, dirty) && camera->device->copyCurrentFrame(pixels, width, height))
            ZKDrawVideoFrame(context, pixels, width, height, into, ZKFrameMirroring::AsCaptured);
    }
}
