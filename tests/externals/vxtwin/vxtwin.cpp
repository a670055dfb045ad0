// An external with a handler whose name, but for its case, is one of vxtest's, to show which of the two answers.
#include "externals/support/vx_glue.h"

namespace {

VXString twinEcho(VXString, VXString)
{
    return {VXAutoreleased(VXNativeStringCreateWithCString("twin"))};
}

constexpr VXParameter kTextParameter[] = {{"pText"}, VXOptional("pTimes")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<twinEcho, kTextParameter>("VXTESTECHO"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("vxtwin", kZKExternalHandlers, nullptr, nullptr)
