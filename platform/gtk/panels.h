// The file, colour, print and message dialogs.
#pragma once

#include "platform/gtk/input_queue.h"

// A panel of the whole program keeps every window of the program from the user. One of its owner window is that
// window's sheet: only the owner is kept from the user, and the engine keeps it from taking input meanwhile.
enum class ZKGtkPanelScope { Program, Owner };

// The parent may be null.
std::unique_ptr<ZKToolkitPanel> ZKGtkShowFilePanel(ZKGtkEventQueue&, GtkWindow* parent, ZKGtkPanelScope,
                                                   const ZKToolkitFilePanelRequest&);
std::unique_ptr<ZKToolkitPanel> ZKGtkShowColorPanel(ZKGtkEventQueue&, GtkWindow* parent, const std::string& title,
                                                    ZKPlatformColor);
std::unique_ptr<ZKToolkitPanel> ZKGtkShowMessagePanel(ZKGtkEventQueue&, GtkWindow* parent, const std::string& title,
                                                      const std::string& text);
std::unique_ptr<ZKToolkitPanel> ZKGtkShowPrintPanel(ZKGtkEventQueue&, GtkWindow* parent, ZKGtkPanelScope,
                                                    ZKPlatformPrintDialogKind, const ZKPlatformPrintChoices&);
