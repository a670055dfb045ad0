// The global properties that old scripts read and set, and that have no other effect.
#include "exec/legacy/legacy_globals.h"
#include "image/paint_globals.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "runloop/input_globals.h"

namespace {

using enum ZKPropertyCode;
using Legacy = ZKLegacyGlobals;

// Scripts can turn it on, never off.
void ZKLegacySetUserModify(bool)
{
    gZKLegacy.userModify = true;
}

bool ZKLegacyGetUserModify()
{
    return gZKLegacy.userModify;
}

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKLegacy, &Legacy::runtimeBehaviour>(KivRuntimeBehaviour),
    setting<gZKLegacy, &Legacy::hcImportStat>(HcImportStat),
    setting<gZKLegacy, &Legacy::scriptTextFont>(ScriptTextFont),
    setting<gZKLegacy, &Legacy::scriptTextSize>(ScriptTextSize),
    setting<gZKLegacy, &Legacy::userLevel>(UserLevel),
    readWrite<ZKLegacyGetUserModify, ZKLegacySetUserModify>(UserModify),
    setting<gZKLegacy, &Legacy::longWindowTitles>(LongWindowTitles),
    setting<gZKLegacy, &Legacy::blindTyping>(BlindTyping),
    setting<gZKLegacy, &Legacy::powerKeys>(PowerKeys),
    setting<gZKInputSettings, &ZKInputSettings::textArrows>(TextArrows),
    setting<gZKLegacy, &Legacy::screenNoPixmaps>(ScreenNoPixmaps),
    setting<gZKLegacy, &Legacy::lowResolutionTimers>(LowResolutionTimers),
    setting<gZKLegacy, &Legacy::screenVCSharedMemory>(ScreenVcSharedMemory),
    setting<gZKLegacy, &Legacy::videoClipPlayer>(VideoClipPlayer),
    setting<gZKLegacy, &Legacy::soundChannel>(SoundChannel),
    setting<gZKPaint, &ZKPaintGlobals::multiple>(Multiple),
    setting<gZKPaint, &ZKPaintGlobals::multiSpace>(MultiSpace),
};

} // namespace

constinit const ZKPropertyTable kZKLegacyProperties = {nullptr, kRows};
