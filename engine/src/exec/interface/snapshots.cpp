// Snapshots of the screen, of a window or of an object: exported as encoded image data or to a file, or imported as new
// images.
#include "exec/interface/snapshots.h"

#include "exec/interface/image_import_export.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "object/object.h"
#include "render/appearance_globals.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/numbers.h"
#include "support/secure_mode.h"
#include "support/unavailable.h"
#include "system/io_handle.h"
#include "system/replace_file.h"
#include "system/services.h"

#include <sys/stat.h>

namespace {

using ZKBitmapPtr = std::unique_ptr<ZKImageBitmap>;

ZKImageExportSettings exportSettings()
{
    return {gZKAppearance.screenGamma, gZKPaint.jpegQuality};
}

bool encode(const ZKImageBitmap& bitmap, const ZKSnapshotEncoding& encoding, std::string& bytes, std::string* mask)
{
    ZKIOHandlePtr stream = ZKServicesCreateMemoryHandle();
    ZKIOHandlePtr maskStream = mask ? ZKServicesCreateMemoryHandle() : nullptr;
    if (!ZKImageExport(bitmap, encoding.format, encoding.palette, ZKDitheringOf(encoding.dither), &encoding.options,
                       exportSettings(), *stream, maskStream.get()))
        return false;
    return ZKServicesTakeHandleBuffer(stream, bytes) == ZKIOStatus::Normal &&
           (!mask || ZKServicesTakeHandleBuffer(maskStream, *mask) == ZKIOStatus::Normal);
}

uint16_t newFileMode()
{
    return DEFFILEMODE & ~ZKServicesGetUmask();
}

// The image is encoded whole before either file is touched, so that a failure leaves no part of a file behind.
void writeFiles(ZKExecutionContext& context, const ZKImageBitmap& bitmap, const ZKSnapshotEncoding& encoding,
                const ZKSnapshotDestination& to)
{
    if (!context.ensureDiskAccess())
        return;
    std::string bytes;
    std::string mask;
    if (!encode(bitmap, encoding, bytes, to.maskPath ? &mask : nullptr))
        return context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    if (to.maskPath && ZKServicesReplaceFile(to.maskPath, mask, newFileMode()) != ZKReplaceResult::Replaced)
        return context.raiseError(ZKExecError::ExportCantOpenFile);
    switch (ZKServicesReplaceFile(to.path, bytes, newFileMode())) {
    case ZKReplaceResult::CannotCreate:
    case ZKReplaceResult::CannotReplace:
        return context.raiseError(ZKExecError::ExportCantOpenFile);
    case ZKReplaceResult::CannotWrite:
        return context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    case ZKReplaceResult::Replaced:
        break;
    }
}

// Drawing gives premultiplied pixels; image files hold straight ones.
ZKBitmapPtr snapshotOfObject(ZKObject& object, const ZKSnapshotArea& area, bool withEffects)
{
    ZKBitmapPtr bitmap = object.snapshotToBitmap(
        area.rect, area.size, withEffects ? ZKSnapshotEffects::Included : ZKSnapshotEffects::Omitted);
    if (!bitmap)
        return nullptr;
    ZKImageBitmapUnpremultiply(*bitmap);
    ZKImageBitmapCheckTransparency(bitmap.get());
    return bitmap;
}

ZKBitmapPtr snapshotOfDisplay(const ZKSnapshotArea& area, uint32_t windowId, ZKStringRef display)
{
    if (!gZKDisplay)
        return nullptr;
    ZKBitmapPtr bitmap(gZKDisplay->snapshot(area.rect, windowId, display, area.size));
    if (bitmap)
        ZKImageBitmapCheckTransparency(bitmap.get());
    return bitmap;
}

bool parseWindowId(ZKStringRef window, uint32_t& id)
{
    int32_t number = 0;
    if (!ZKStringToInteger(window, number))
        return false;
    id = uint32_t(number);
    return true;
}

// Nothing happens when the display gives no picture.
void importBitmap(ZKExecutionContext& context, const ZKBitmapPtr& bitmap)
{
    if (bitmap)
        ZKInterfaceExecImportBitmap(context, *bitmap, nullptr);
}

// A picture of the screen or of a window is withheld with the camera; the statement fails without a message of its
// own.
bool maySnapshotDisplay(ZKExecutionContext& context)
{
    return ZKSecureModeAllows(ZKFacility::Privacy) || context.fail();
}

bool mayImport(ZKExecutionContext& context)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (stack && stack->isCantModify()) {
        context.raiseError(ZKExecError::ImportDestinationStackLocked);
        return false;
    }
    return true;
}

} // namespace

void ZKInterfaceExportBitmap(ZKExecutionContext& context, const ZKImageBitmap& bitmap,
                             const ZKSnapshotEncoding& encoding, const ZKSnapshotDestination& to)
{
    if (to.path)
        return writeFiles(context, bitmap, encoding, to);
    std::string bytes;
    ZKRef<ZKDataRef> data;
    if (!encode(bitmap, encoding, bytes, nullptr) ||
        !ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data.out()))
        return context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    *to.data = std::move(data);
}

void ZKInterfaceExecExportSnapshotOfScreen(ZKExecutionContext& context, const ZKSnapshotArea& area,
                                           const ZKSnapshotEncoding& encoding, const ZKSnapshotDestination& to)
{
    if (!maySnapshotDisplay(context))
        return;
    ZKBitmapPtr bitmap = snapshotOfDisplay(area, 0, nullptr);
    if (!bitmap)
        return context.raiseError(ZKExecError::ExportNoImageSelectedOrImageNotOpen);
    ZKInterfaceExportBitmap(context, *bitmap, encoding, to);
}

void ZKInterfaceExecExportSnapshotOfStack(ZKExecutionContext& context, ZKStringRef window, ZKStringRef display,
                                          const ZKSnapshotArea& area, const ZKSnapshotEncoding& encoding,
                                          const ZKSnapshotDestination& to)
{
    uint32_t id = 0;
    if (!parseWindowId(window, id))
        return context.raiseError(ZKExecError::ExportNoImageSelectedOrImageNotOpen);
    if (!maySnapshotDisplay(context))
        return;
    ZKBitmapPtr bitmap = snapshotOfDisplay(area, id, display);
    if (!bitmap)
        return context.raiseError(ZKExecError::ExportNoImageSelectedOrImageNotOpen);
    ZKInterfaceExportBitmap(context, *bitmap, encoding, to);
}

void ZKInterfaceExecExportSnapshotOfObject(ZKExecutionContext& context, ZKObject& object, const ZKSnapshotArea& area,
                                           bool withEffects, const ZKSnapshotEncoding& encoding,
                                           const ZKSnapshotDestination& to)
{
    ZKBitmapPtr bitmap = snapshotOfObject(object, area, withEffects);
    if (!bitmap)
        return context.raiseError(ZKExecError::ExportEmptyRectangle);
    ZKInterfaceExportBitmap(context, *bitmap, encoding, to);
}

void ZKInterfaceExecImportSnapshotOfScreen(ZKExecutionContext& context, const ZKSnapshotArea& area)
{
    if (maySnapshotDisplay(context) && mayImport(context))
        importBitmap(context, snapshotOfDisplay(area, 0, nullptr));
}

void ZKInterfaceExecImportSnapshotOfStack(ZKExecutionContext& context, ZKStringRef window, ZKStringRef display,
                                          const ZKSnapshotArea& area)
{
    uint32_t id = 0;
    if (!parseWindowId(window, id))
        return context.raiseError(ZKExecError::ImportBadExpression);
    if (maySnapshotDisplay(context) && mayImport(context))
        importBitmap(context, snapshotOfDisplay(area, id, display));
}

void ZKInterfaceExecImportSnapshotOfObject(ZKExecutionContext& context, ZKObject& object, const ZKSnapshotArea& area,
                                           bool withEffects)
{
    if (!mayImport(context))
        return;
    ZKBitmapPtr bitmap = snapshotOfObject(object, area, withEffects);
    if (!bitmap)
        return context.raiseError(ZKExecError::ImportEmptyRectangle);
    importBitmap(context, bitmap);
}
