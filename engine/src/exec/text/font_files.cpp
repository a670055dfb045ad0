// Fonts that scripts load from files. Fonts have not been built yet.
#include "exec/text/font_files.h"

#include "support/unavailable.h"

void ZKTextExecStartUsingFont(ZKExecutionContext& context, ZKStringRef, bool)
{
    ZKUnavailable(context, "font files");
}

void ZKTextExecStopUsingFont(ZKExecutionContext& context, ZKStringRef)
{
    ZKUnavailable(context, "font files");
}
