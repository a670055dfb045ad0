// Tests and edits of path text. They never look at the file system.
#pragma once

#include "foundation/base.h"

// A bare drive such as "c:" counts too.
bool ZKPathEndsWithSeparator(ZKStringRef path);

// The text before the last slash, or all of it when there is none.
bool ZKPathCopyFolder(ZKStringRef path, ZKStringRef& folder);

// Removes doubled slashes, and the "." and ".." components that a slash follows.
bool ZKPathNormalize(ZKStringRef path, ZKStringRef& result);
