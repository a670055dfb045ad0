// Fonts that scripts load from files: the files in use, each loaded once, and reloaded when it is asked for the other
// way.
#include "exec/text/font_files.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "render/font_list.h"
#include "support/global.h"
#include "system/system_services.h"

#include <vector>

namespace {

struct LoadedFontFile {
    ZKRef<ZKStringRef> path;
    bool globally = false;
};

ZK_GLOBAL std::vector<LoadedFontFile> gLoadedFontFiles;

ZKRef<ZKStringRef> resolved(ZKStringRef path)
{
    ZKRef<ZKStringRef> full;
    if (!gZKServices || !gZKServices->resolvePath(path, full.out()))
        return ZKRetain(path);
    return full;
}

std::vector<LoadedFontFile>::iterator findLoaded(ZKStringRef path)
{
    return std::find_if(gLoadedFontFiles.begin(), gLoadedFontFiles.end(), [&](const LoadedFontFile& file) {
        return ZKStringIsEqualTo(file.path.get(), path, kZKStringOptionCompareExact);
    });
}

void answer(ZKExecutionContext& context, bool succeeded, const char* failure)
{
    if (succeeded)
        return context.clearTheResult();
    ZKRef<ZKStringRef> message;
    ZKStringCreateWithCString(failure, message.out());
    context.setTheResult(message.get());
}

bool unload(std::vector<LoadedFontFile>::iterator file)
{
    if (!ZKMacUnregisterFontFile(file->path.get(), file->globally))
        return false;
    gLoadedFontFiles.erase(file);
    return true;
}

} // namespace

void ZKTextExecStartUsingFont(ZKExecutionContext& context, ZKStringRef path, bool globally)
{
    ZKRef<ZKStringRef> full = resolved(path);
    auto loaded = findLoaded(full.get());
    if (loaded != gLoadedFontFiles.end()) {
        if (loaded->globally == globally)
            return context.clearTheResult();
        if (!unload(loaded))
            return answer(context, false, "can't load font file");
    }
    bool succeeded = ZKMacRegisterFontFile(full.get(), globally);
    if (succeeded)
        gLoadedFontFiles.push_back({std::move(full), globally});
    answer(context, succeeded, "can't load font file");
}

void ZKTextExecStopUsingFont(ZKExecutionContext& context, ZKStringRef path)
{
    ZKRef<ZKStringRef> full = resolved(path);
    auto loaded = findLoaded(full.get());
    answer(context, loaded == gLoadedFontFiles.end() || unload(loaded), "can't unload font file");
}

std::vector<ZKRef<ZKStringRef>> ZKTextGetFontFilesInUse()
{
    std::vector<ZKRef<ZKStringRef>> paths;
    for (const LoadedFontFile& file : gLoadedFontFiles)
        paths.push_back(file.path);
    return paths;
}
