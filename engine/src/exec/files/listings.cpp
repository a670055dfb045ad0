// The entries of the current folder. They have not been built yet.
#include "exec/files/listings.h"

#include "support/unavailable.h"

void ZKFilesGetFiles(ZKExecutionContext& context, bool, bool, ZKStringRef&)
{
    ZKUnavailable(context, "listing files");
}
