// The builder-language modules that the program carries beside the standard library: the canvas, the engine, the
// widget library, the browser library and its widget, with the bridge that joins widget controls to their modules.
#include "modules/builder_modules.h"

#include "modules/browser/browser_module.h"
#include "modules/browser/browser_widget.h"
#include "modules/canvas/canvas_module.h"
#include "modules/engine/engine_module.h"
#include "modules/widget/widget_bridge_install.h"
#include "modules/widget/widget_library.h"

void ZKProgramModulesInstall()
{
    // In dependency order: the widget library stands on the canvas and the engine modules, and the browser module
    // hooks the browser library into the engine's waits.
    static const ZKBuiltinModuleEntry kEntries[] = {kZKCanvasModuleEntry, kZKEngineModuleEntry, kZKWidgetModuleEntry,
                                                    kZKBrowserModuleEntry, kZKBrowserWidgetModuleEntry};
    ZKModulesAddEntries(kEntries);
    ZKWidgetBridgeInstall();
}
