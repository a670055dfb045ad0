// Where text that is put into the message box goes, and where it last came from.
#pragma once

#include "foundation/ref.h"
#include "object/object_handle.h"
#include "support/global.h"

#include <cstdint>

struct ZKMessageBoxState {
    // Receives the text in place of the message box.
    ZKObjectHandle redirect;
    ZKObjectHandle stack;

    ZKObjectHandle lastSender;
    ZKRef<ZKNameRef> lastHandler;
    uint16_t lastLine = 0;
};
ZK_GLOBAL ZKMessageBoxState gZKMessageBox;
