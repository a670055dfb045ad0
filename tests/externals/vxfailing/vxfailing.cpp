// An external whose start-up fails, which the engine must pass over.
#include "externals/support/vx_glue.h"

namespace {

int32_t never()
{
    return 0;
}

bool refuse()
{
    return false;
}

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<never, kVXNoParameters>("vxfailingNever"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("vxfailing", kZKExternalHandlers, refuse, nullptr)
