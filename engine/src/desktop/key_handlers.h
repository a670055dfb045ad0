// The keys between the platform's report of a press and its delivery, shared by the key and text-input handlers.
#pragma once

#include "foundation/ref.h"
#include "foundation/string.h"
#include "platform/core/platform_types.h"

#include <vector>

struct ZKKeyRecord {
    uint32_t code = 0;
    uint32_t character = kZKPlatformNoCharacter;
    uint32_t baseCharacter = kZKPlatformNoCharacter;
    // False for a record made from text that an input method committed: its character is then a native one.
    bool fromKey = true;
};

// What the scripts see of a key: the text that it types and its key code.
struct ZKKeyMessage {
    ZKRef<ZKStringRef> text;
    uint32_t code = 0;
};

ZKKeyMessage ZKKeyMessageOf(const ZKKeyRecord& record);

// Presses that wait for the input method's decision, in the order in which they came.
std::vector<ZKKeyRecord>& ZKPendingKeys();
// Hands the press to the scripts, and remembers it for the next release.
void ZKDeliverKeyPress(ZKPlatformWindow* window, const ZKKeyRecord& record);
void ZKNoteKeyDown(const ZKKeyRecord& record);

bool ZKActiveFieldIsComposing();
