// The desktop's file, folder and colour panels. "Begin" shows one and returns at once; the caller then waits, asking
// "End" after each event until that no longer answers Running. Panels nest: End concerns the latest one.
#pragma once

#include "foundation/base.h"
#include "platform/core/platform_types.h"

#include <span>

// With an owner the panel is a sheet of that window. Every string may be null.
void ZKPlatformBeginFolderDialog(ZKPlatformWindow* owner, ZKStringRef title, ZKStringRef prompt,
                                 ZKStringRef initialFolder);
ZKPlatformDialogResult ZKPlatformEndFolderDialog(ZKStringRef& path);

// A type is "label|extension,extension|code,code". Files have no type codes here, so codes alone hide nothing.
void ZKPlatformBeginFileDialog(ZKPlatformFileDialogKind, ZKPlatformWindow* owner, ZKStringRef title, ZKStringRef prompt,
                               std::span<const ZKStringRef> types, ZKStringRef initialPath);
// The paths are one to a line. The type is the chosen label when there was a choice of types, and otherwise null.
ZKPlatformDialogResult ZKPlatformEndFileDialog(ZKStringRef& paths, ZKStringRef& type);

void ZKPlatformBeginColorDialog(ZKStringRef title, ZKPlatformColor initialColor);
ZKPlatformDialogResult ZKPlatformEndColorDialog(ZKPlatformColor& color);

// The print dialog chooses a printer and the settings of a job; the page setup dialog chooses the paper.
void ZKPlatformBeginPrintDialog(ZKPlatformPrintDialogKind, ZKPlatformWindow* owner, const ZKPlatformPrintChoices&);
ZKPlatformDialogResult ZKPlatformEndPrintDialog(ZKPlatformPrintChoices& choices);

// While a panel of the whole program is up (one with no owner, such as the colour panel), no window of the program
// takes the keyboard, and while a window carries a panel as its sheet, that window does not: the panel comes to the
// front instead. Answers whether it did.
bool ZKPlatformPresentPanelBefore(const ZKPlatformWindow&);

// Whether the window carries a panel that has not been answered: it takes no input until then.
bool ZKPlatformCarriesPanel(const ZKPlatformWindow&);

// Takes the latest panel away, so that its End answers Cancelled.
void ZKPlatformCancelDialog();
