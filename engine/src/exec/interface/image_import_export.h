// New images from files and bitmaps, and images written out in an image format.
#pragma once

#include "exec/interface/snapshots.h"

class ZKImage;

// A copy of the template image with the bitmap as its content, placed on the default stack's card (or in the
// container). Raises the import errors.
void ZKInterfaceExecImportBitmap(ZKExecutionContext& context, const ZKImageBitmap& bitmap, ZKObject* container);
// A new clip of the default stack, named for the file.
void ZKInterfaceExecImportAudioClip(ZKExecutionContext& context, ZKStringRef path);
void ZKInterfaceExecImportVideoClip(ZKExecutionContext& context, ZKStringRef path);
void ZKInterfaceExecImportImage(ZKExecutionContext& context, ZKStringRef path, ZKStringRef maskPath,
                                ZKObject* container);
// The current frame as it is shown, encoded as the encoding says.
void ZKInterfaceExecExportImage(ZKExecutionContext& context, ZKImage& image, const ZKSnapshotEncoding& encoding,
                                const ZKSnapshotDestination& to);
