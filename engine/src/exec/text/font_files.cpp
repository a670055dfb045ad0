// Fonts that scripts load from files. Each is loaded once, and loaded again when it is asked for the other way; after
// a change every font is found again.
#include "exec/text/font_files.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "render/font.h"
#include "system/system_services.h"

namespace {

ZKRef<ZKStringRef> resolved(ZKStringRef path)
{
    ZKRef<ZKStringRef> full;
    if (!gZKServices || !gZKServices->resolvePath(path, full.out()))
        return ZKRetain(path);
    return full;
}

void answer(ZKExecutionContext& context, bool succeeded, const char* failure)
{
    if (succeeded)
        return context.clearTheResult();
    ZKRef<ZKStringRef> message;
    ZKStringCreateWithCString(failure, message.out());
    context.setTheResult(message.get());
}

} // namespace

void ZKTextExecStartUsingFont(ZKExecutionContext& context, ZKStringRef path, bool globally)
{
    const ZKFontFileScope scope = globally ? ZKFontFileScope::Global : ZKFontFileScope::Program;
    answer(context, ZKFontLoadFile(resolved(path).get(), scope), "can't load font file");
}

void ZKTextExecStopUsingFont(ZKExecutionContext& context, ZKStringRef path)
{
    answer(context, ZKFontUnloadFile(resolved(path).get()), "can't unload font file");
}

std::vector<ZKRef<ZKStringRef>> ZKTextGetFontFilesInUse()
{
    return ZKFontListLoadedFiles();
}
