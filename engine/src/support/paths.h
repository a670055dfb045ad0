// Tests and edits of path text. They never look at the file system.
#pragma once

#include "foundation/base.h"

// Whether the text names something to fetch: it begins with "http://", "https://" or "ftp://" in any case.
bool ZKStringIsURL(ZKStringRef text);

// A bare drive such as "c:" counts too.
bool ZKPathEndsWithSeparator(ZKStringRef path);

// Joins a folder and a leaf with one separator between them: the leaf's leading slashes give way to one that the
// folder ends with. An empty leaf gives the folder, and an empty folder the leaf. False only when no string can be
// made.
bool ZKPathAppend(ZKStringRef folder, ZKStringRef leaf, ZKStringRef& result);

// The text before the last slash, or all of it when there is none.
bool ZKPathCopyFolder(ZKStringRef path, ZKStringRef& folder);

// Removes doubled slashes, and the "." and ".." components that a slash follows.
bool ZKPathNormalize(ZKStringRef path, ZKStringRef& result);
