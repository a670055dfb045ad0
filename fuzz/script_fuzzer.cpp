// Reads arbitrary bytes as a script. Whatever the text, parsing it must end, and what it builds must describe itself
// to the syntax trace log and be deleted without fault.
#include "foundation/base.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "lang/handler_list.h"
#include "lang/script_state.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/names.h"
#include "system/system_services.h"

#include <string_view>

namespace {

bool initialize()
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate())
        return false;
    ZKInitializeNames();
    ZKLanguageInitialize();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithUTF8(std::string_view(reinterpret_cast<const char*>(data), size), text.out()))
        return 0;
    ZKHandlerList handlers;
    if (handlers.parse(nullptr, text)) {
        ZKSyntaxTraceLog log;
        handlers.compile(log);
    }
    gZKParseErrors.clear();
    return 0;
}
