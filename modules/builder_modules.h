// The builder-language modules that the program carries beside the standard library: the canvas, the engine, the
// widget library, the browser library and its widget, with the bridge that joins widget controls to their modules.
#pragma once

// Adds the modules to the registry and installs the widget bridge; the program calls it before the registry starts.
void ZKProgramModulesInstall();
