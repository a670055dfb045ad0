// The keys that stack protection builds on. Each can be replaced through the environment variable named beside it;
// stacks that were saved with another key than the one in force may not unlock.
#pragma once

#include "support/global.h"

#include <string>

struct ZKProtectionSettings {
    // ZKKEYSTRING: stored with every newly protected stack.
    std::string defaultKeyString = "TQVMXRKJ";
    // ZKKEYSTRINGKEY: scrambles a key string of nine characters in the file.
    std::string keyStringKey = "w4Rn7eLd";
    // ZKSTANDALONESEED: goes into the password of a standalone application's stacks.
    std::string standaloneSeed = "vX3q";
};
ZK_GLOBAL ZKProtectionSettings gZKProtectionSettings;
