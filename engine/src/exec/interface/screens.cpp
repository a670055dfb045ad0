// What scripts can ask about the displays. It has not been built yet.
#include "exec/interface/screens.h"

#include "support/unavailable.h"

void ZKInterfaceEvalScreenRect(ZKExecutionContext& context, bool, bool, bool, ZKStringRef&)
{
    ZKUnavailable(context, "screens");
}
