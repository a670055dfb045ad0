// The desktop's folder, file, colour and print panels. Messages, timers and events go on while one is up.
#pragma once

#include "foundation/ref.h"
#include "platform/core/platform_types.h"
#include "support/color.h"

#include <optional>
#include <span>
#include <vector>

// Any of the strings may be null.
struct ZKFileDialogRequest {
    ZKStringRef title = nullptr;
    ZKStringRef prompt = nullptr;
    ZKStringRef initialPath = nullptr;
    // Each is "label|extension,extension|code,code".
    std::vector<ZKRef<ZKStringRef>> filters;
    bool asSheet = false;
};

// The paths, one to a line, are null when the panel was cancelled. The type is the label of the chosen filter, when
// there was a choice.
struct ZKFileDialogAnswer {
    ZKRef<ZKStringRef> paths;
    ZKRef<ZKStringRef> type;
};

// The filters for a run of four-character type codes, which may be null.
std::vector<ZKRef<ZKStringRef>> ZKFileFiltersFromTypeCodes(ZKStringRef codes);

ZKRef<ZKStringRef> ZKRunFolderDialog(const ZKFileDialogRequest& request);
ZKFileDialogAnswer ZKRunFileDialog(ZKPlatformFileDialogKind kind, const ZKFileDialogRequest& request);
// The colour chosen, or nothing when the panel was cancelled.
std::optional<ZKColor> ZKRunColorDialog(ZKStringRef title, ZKColor initialColor);

// What the user chose, or nothing when the panel was cancelled. With an owner the panel is a sheet of that window.
std::optional<ZKPlatformPrintChoices> ZKRunPrintDialog(ZKPlatformPrintDialogKind kind, ZKPlatformWindow* owner,
                                                       const ZKPlatformPrintChoices& choices);

// The colour panel's custom colours. The desktop keeps none for the engine: there are never any to read, and those
// given are let go.
std::vector<ZKColor> ZKGetCustomColors();
void ZKSetCustomColors(std::span<const ZKColor> colors);
