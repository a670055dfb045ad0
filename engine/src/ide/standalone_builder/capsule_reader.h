// Reading a capsule back: the standalone engine's side of the capsule format.
#pragma once

#include "ide/standalone_builder/capsule_format.h"

#include <span>
#include <string>
#include <vector>

struct ZKCapsuleEntry {
    ZKCapsuleSection type;
    std::string bytes;
};

// `capsule` is what follows the size word: the scrambled compressed stream, its padding and the scrambler word.
// Unscrambles and inflates it, checks both digests, and answers the sections in their order, without the prologue,
// the digest and the end. False for anything damaged or cut short.
bool ZKCapsuleRead(std::span<const uint8_t> capsule, std::vector<ZKCapsuleEntry>& entries);

// `project` is the project section as far as its bytes really lie there: the size word in the host's byte order,
// counting itself, then the capsule that it counts. False when the word counts more than is there, or when
// `ZKCapsuleRead` refuses the capsule. The word of a spilled capsule is not looked at here.
bool ZKCapsuleReadProject(std::span<const uint8_t> project, std::vector<ZKCapsuleEntry>& entries);
