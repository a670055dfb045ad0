// The entries of the current folder, one to a line.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;
enum class ZKFolderEntries : bool;
enum class ZKListingDetail : bool;

// For the forms with an adjective, such as `the detailed files`. A folder that cannot be listed fails the context.
void ZKFilesGetFiles(ZKExecutionContext& context, ZKFolderEntries entries, ZKListingDetail detail, ZKStringRef& result);
