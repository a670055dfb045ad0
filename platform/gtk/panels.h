// The file, colour, print and message dialogs.
#pragma once

#include "platform/gtk/input_queue.h"

// The parent may be null.
std::unique_ptr<ZKToolkitPanel> ZKGtkShowFilePanel(ZKGtkEventQueue&, GtkWindow* parent,
                                                   const ZKToolkitFilePanelRequest&);
std::unique_ptr<ZKToolkitPanel> ZKGtkShowColorPanel(ZKGtkEventQueue&, GtkWindow* parent, const std::string& title,
                                                    ZKPlatformColor);
std::unique_ptr<ZKToolkitPanel> ZKGtkShowMessagePanel(ZKGtkEventQueue&, GtkWindow* parent, const std::string& title,
                                                      const std::string& text);
std::unique_ptr<ZKToolkitPanel> ZKGtkShowPrintPanel(ZKGtkEventQueue&, GtkWindow* parent, ZKPlatformPrintDialogKind,
                                                    const ZKPlatformPrintChoices&);
