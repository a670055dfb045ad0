// Camera controls: named cameras that show a live preview in a stack's window, take still pictures and record movies,
// reached by scripts through the built-in handlers "cameraControlCreate" and its siblings.
#pragma once

#include "support/geometry.h"

class ZKGraphicsContext;
class ZKStack;

// Gives the engine's hooks the seven handlers. Called when the engine opens.
void ZKCameraControlsInstall();
// Closes and forgets every camera. Called when the engine closes.
void ZKCameraControlsRemoveAll();

// Whether a camera shows its preview in the stack's window.
bool ZKCameraHasPreviews(const ZKStack& stack);
// Draws those previews over the card, in window coordinates.
void ZKCameraDrawPreviews(ZKStack& stack, ZKGraphicsContext& context, const ZKRectangle& dirty);
