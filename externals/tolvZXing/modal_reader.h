// The modal scan: the camera's picture in a window of its own above the stack's window, with a Cancel button, until a
// code is read or the user cancels.
#pragma once

#include "externals/tolvZXing/reader_view.h"

#include <string>

// The code's text, the cancel text, or the camera text when there is no camera to scan with. Without a window to
// show the scanner over, as under -ui, the cancel text at once.
std::string ModalBarcodeScan();
