// Snapshots of the screen, of a window or of an object: exported as encoded image data or to a file, or imported as
// new images.
#pragma once

#include "foundation/base.h"
#include "image/image_export.h"
#include "support/geometry.h"

class ZKExecutionContext;
class ZKObject;

// How a snapshot is to be encoded. The palette is borrowed and may be null.
struct ZKSnapshotEncoding {
    ZKImageExportFormat format = ZKImageExportFormat::PNG;
    const ZKImagePaletteSettings* palette = nullptr;
    ZKImageExportOptions options;
    bool dither = true;
};

// Where an export goes: encoded data for the caller, or a file with an optional mask file beside it.
struct ZKSnapshotDestination {
    ZKStringRef path = nullptr;
    ZKStringRef maskPath = nullptr;
    ZKRef<ZKDataRef>* data = nullptr;
};

// What to take. A null rectangle is the whole screen, window or object; a null size is the natural one.
struct ZKSnapshotArea {
    const ZKRectangle* rect = nullptr;
    const ZKPoint* size = nullptr;
};

void ZKInterfaceExecExportSnapshotOfScreen(ZKExecutionContext& context, const ZKSnapshotArea& area,
                                           const ZKSnapshotEncoding& encoding, const ZKSnapshotDestination& to);
// The window is the text of a window id.
void ZKInterfaceExecExportSnapshotOfStack(ZKExecutionContext& context, ZKStringRef window, ZKStringRef display,
                                          const ZKSnapshotArea& area, const ZKSnapshotEncoding& encoding,
                                          const ZKSnapshotDestination& to);
void ZKInterfaceExecExportSnapshotOfObject(ZKExecutionContext& context, ZKObject& object, const ZKSnapshotArea& area,
                                           bool withEffects, const ZKSnapshotEncoding& encoding,
                                           const ZKSnapshotDestination& to);

void ZKInterfaceExecImportSnapshotOfScreen(ZKExecutionContext& context, const ZKSnapshotArea& area);
void ZKInterfaceExecImportSnapshotOfStack(ZKExecutionContext& context, ZKStringRef window, ZKStringRef display,
                                          const ZKSnapshotArea& area);
void ZKInterfaceExecImportSnapshotOfObject(ZKExecutionContext& context, ZKObject& object, const ZKSnapshotArea& area,
                                           bool withEffects);

// Writes the bitmap as the encoding says; raises the export errors.
void ZKInterfaceExportBitmap(ZKExecutionContext& context, const ZKImageBitmap& bitmap,
                             const ZKSnapshotEncoding& encoding, const ZKSnapshotDestination& to);
