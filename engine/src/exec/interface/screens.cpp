// What scripts can ask about the displays, and the conversion of points between a stack's card and the screen.
#include "exec/interface/screens.h"

#include "exec/interface/object_descriptions.h"
#include "foundation/list.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

#include <cmath>

namespace {

bool appendRect(ZKListRef list, ZKRectangle rect)
{
    return ZKListAppendFormat(list, "%d,%d,%d,%d", rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

} // namespace

void ZKInterfaceEvalScreenRect(ZKExecutionContext& context, ZKScreenRectQuery query, ZKStringRef& result)
{
    const auto [working, all, effective] = query;
    ZKRef<ZKListRef> lines;
    bool succeeded = ZKListCreateMutableWithCharDelimiter('\n', lines.out());
    for (const ZKDisplayInfo& display : gZKDisplay->getDisplays(effective)) {
        succeeded = succeeded && appendRect(lines, working ? display.workArea : display.viewport);
        if (!all)
            break;
    }
    if (!succeeded || !ZKListCopyAsString(lines, result))
        context.fail();
}

void ZKInterfaceEvalScreenLoc(ZKExecutionContext& context, ZKStringRef& result)
{
    const auto displays = gZKDisplay->getDisplays();
    const ZKRectangle rect = displays.empty() ? ZKRectangle{} : displays.front().viewport;
    ZKInterfaceFormat(context, result, "%d,%d", rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void ZKInterfaceEvalScreenDepth(ZKExecutionContext&, int32_t& result)
{
    result = gZKDisplay->getDepth();
}

void ZKInterfaceEvalScreenColors(ZKExecutionContext&, double& result)
{
    result = std::exp2(gZKDisplay->getDepth());
}

void ZKInterfaceEvalScreenName(ZKExecutionContext&, ZKNameRef& result)
{
    result = ZKValueRetain(gZKDisplay->getDisplayName());
}

void ZKInterfaceEvalColorNames(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!ZKDisplayConnection::listColorNames(result))
        context.fail();
}

void ZKInterfaceEvalGlobalLoc(ZKExecutionContext&, ZKPoint point, ZKPoint& result)
{
    const ZKStack* stack = gZKStacks.defaultStack;
    result = stack ? stack->cardToGlobalPoint(point) : point;
}

void ZKInterfaceEvalLocalLoc(ZKExecutionContext&, ZKPoint point, ZKPoint& result)
{
    const ZKStack* stack = gZKStacks.defaultStack;
    result = stack ? stack->globalToCardPoint(point) : point;
}
