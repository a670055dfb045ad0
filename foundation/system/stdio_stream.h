// Streams over a FILE of the C library. For the system layer's own use only.
#pragma once

#include "foundation/base.h"

#include <cstdio>

// On success the stream owns the FILE, and closes it when its last reference goes.
bool ZKSStdioStreamCreate(FILE* file, ZKStreamRef& result);
FILE* ZKSStdioStreamGetFile(ZKStreamRef stream);
