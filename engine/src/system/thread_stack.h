// Where the calling thread's machine stack ends, so that scripts can stop short of it.
#pragma once

#include <cstdint>

// The lowest address that the calling thread's stack may grow down to; false when it cannot be learnt.
bool ZKThreadStackLowest(uintptr_t& lowest);
