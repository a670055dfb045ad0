// Reads arbitrary bytes as the path data of a canvas path. Nothing may crash, leak or hang; a path that builds must
// write path data that builds again, and what that writes must be the same text: the writer's text is its own fixed
// point.
#include "foundation/error.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzzer_signals.h"
#include "graphics/geometry/vector_path.h"
#include "graphics/graphics_ref.h"
#include "modules/builder_modules.h"
#include "modules/canvas/svg_path.h"
#include "script/stdlib/startup.h"
#include "script/vm/script.h"

#include <cstdlib>

namespace {

bool initialize()
{
    // The canvas module's error types are made when the registry starts it.
    ZKFuzzerSignalsKept signals;
    if (!ZKInitialize() || !ZKSInitialize())
        return false;
    ZKProgramModulesInstall();
    return ZKModulesInitialize() && ZKScriptInitialize();
}

// The path that the text builds, written back; false when it does not build.
bool buildAndWrite(ZKStringRef text, ZKRef<ZKStringRef>& written)
{
    ZKGOwnedPath path;
    bool built = ZKGPathCreateMutable(path.out()) && ZKCanvasPathBuildFromInstructions(text, path.get()) &&
                 ZKGPathIsValid(path.get());
    ZKErrorReset();
    if (!built)
        return false;
    if (!ZKCanvasPathWriteInstructions(path.get(), written.out()))
        abort();
    return true;
}

void roundTrip(ZKStringRef text)
{
    ZKRef<ZKStringRef> first;
    if (!buildAndWrite(text, first))
        return;
    ZKRef<ZKStringRef> second;
    if (!buildAndWrite(first, second) || !ZKStringIsEqualTo(first, second, kZKStringOptionCompareExact))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    ZKRef<ZKStringRef> text;
    if (ZKStringCreateWithBytes(data, uint32_t(size), kZKStringEncodingUTF8, text.out()))
        roundTrip(text);
    ZKErrorReset();
    return 0;
}
