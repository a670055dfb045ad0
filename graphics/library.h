// Start-up and shutdown of the graphics library. Starting is cheap: the font system is brought up on first use.
#pragma once

void ZKGInitialize();
void ZKGFinalize();
