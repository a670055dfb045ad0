// Writes the user's program into a standalone engine file: the capsule in the project section, and an installer's
// payload in the payload section. Every executable writer calls these for its own format.
#pragma once

#include <cstdint>

class ZKIOHandle;
struct ZKDeployParameters;
enum class ZKDeployByteOrder : bool;

// Writes the size word at `offset` and the capsule after it, or into the spill file that the parameters name.
// `length` is what the executable now uses from `offset` on: 4 when the capsule was spilled. The size word is in the
// target's byte order.
bool ZKDeployWriteProject(const ZKDeployParameters& parameters, ZKDeployByteOrder order, ZKIOHandle& executable,
                          uint64_t offset, uint32_t& length);

// Writes the payload file's size plus 4 at `offset` and the file after it. `length` is 4 plus its size, rounded up to
// a multiple of 4.
bool ZKDeployWritePayload(const ZKDeployParameters& parameters, ZKDeployByteOrder order, ZKIOHandle& executable,
                          uint64_t offset, uint32_t& length);

// Builds the capsule from the parameters and writes it, compressed and scrambled, from `position` on (or to the spill
// file). `position` ends after what was written to the executable.
bool ZKDeployWriteCapsule(const ZKDeployParameters& parameters, ZKIOHandle& executable, uint64_t& position);
