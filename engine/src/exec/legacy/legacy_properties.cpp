// The global properties that old scripts read and set, and that have no other effect.
#include "exec/legacy/legacy_globals.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "runloop/input_globals.h"
#include "stack/group.h"
#include "stack/stack_globals.h"
#include "stack_file/hypercard/hypercard_import.h"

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

// Settings of old systems that this one does not have: each reads as it always answers, and setting it is ignored.
ZKStringRef ZKLegacyGetEmpty()
{
    return kZKEmptyString;
}

void ZKLegacyIgnoreText(ZKStringRef) {}

void ZKLegacyIgnoreFlag(bool) {}

bool ZKLegacyGetEditMenus()
{
    return true;
}

bool ZKLegacyGetMultiEffect()
{
    return false;
}

void ZKLegacyGetBufferMode(ZKStringRef& result)
{
    ZKStringCreateWithCString("millions", result);
}

void ZKLegacyGetColormap(ZKStringRef& result)
{
    ZKStringCreateWithCString("fixed", result);
}

// The group that serves as the menu bar is chosen by a stack's own property; this one only names it.
void ZKLegacyGetMenuBar(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKGroup* menuBar = gZKStacks.menuBar;
    if (!menuBar)
        return void(result = ZKValueRetain(kZKEmptyString));
    menuBar->getPropertyAs<ZKStringRef>(context, 0, ZKPropertyCode::LongName, ZKPropertyForm::Plain, result);
}

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKLegacy, &Legacy::runtimeBehaviour>(KivRuntimeBehaviour),
    setting<gZKHyperCardImport, &ZKHyperCardImportGlobals::log>(HcImportStat),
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
    setting<gZKLegacy, &Legacy::lzwKey>(LzwKey),
    setting<gZKPaint, &ZKPaintGlobals::multiple>(Multiple),
    setting<gZKPaint, &ZKPaintGlobals::multiSpace>(MultiSpace),
    readWrite<ZKLegacyGetMenuBar, ZKLegacyIgnoreText>(Menubar),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(StackFiles),
    readWrite<ZKLegacyGetEditMenus, ZKLegacyIgnoreFlag>(EditMenus),
    readWrite<ZKLegacyGetBufferMode, ZKLegacyIgnoreText>(BufferMode),
    readWrite<ZKLegacyGetMultiEffect, ZKLegacyIgnoreFlag>(MultiEffect),
    readWrite<ZKLegacyGetColormap, ZKLegacyIgnoreText>(Colormap),
    // The engine-wide text settings, which each shares with its printing twin; the alignment can only be read.
    readOnly<ZKLegacyGetEmpty>(TextAlign),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(TextFont),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(TextHeight),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(TextSize),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(TextStyle),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(PrintTextAlign),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(PrintTextFont),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(PrintTextHeight),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(PrintTextSize),
    readWrite<ZKLegacyGetEmpty, ZKLegacyIgnoreText>(PrintTextStyle),
};

} // namespace

constinit const ZKPropertyTable kZKLegacyProperties = {nullptr, kRows};
