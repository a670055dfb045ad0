// Makes the program's widget bridge the one that widget controls use.
#pragma once

void ZKWidgetBridgeInstall();
