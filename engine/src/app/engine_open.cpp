// Opening the engine: the command, the defaults of the system, the first objects and the display.
#include "app/engine_lifecycle.h"

#include "app/environment_variables.h"
#include "desktop/camera_controls.h"
#include "desktop/clipboard.h"
#include "desktop/screen_device.h"
#include "desktop/tooltip.h"
#include "exec/multimedia/media_globals.h"
#include "foundation/array.h"
#include "foundation/text/locale.h"
#include "graphics/library.h"
#include "lang/mode_hooks.h"
#include "lang/script_state.h"
#include "net/socket_host.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "render/font_list.h"
#include "render/native_theme.h"
#include "render/redraw.h"
#include "render/theme.h"
#include "runloop/display_connection.h"
#include "runloop/event_queue.h"
#include "stack/stack_globals.h"
#include "stack/window_settings.h"
#include "support/names.h"
#include "support/random.h"
#include "support/result.h"
#include "system/code_modules.h"
#include "system/dates.h"
#include "system/launch_globals.h"
#include "system/system_globals.h"
#include "system/system_services.h"

namespace {

// Takes the first argument as the command's name and keeps the others under their own positions:
// "kivo a b" gives the name "kivo" and an array with 1 as "a" and 2 as "b". In a mode that records
// arguments the span must hold at least one entry, since front() is read unchecked.
bool recordCommand(std::span<const ZKStringRef> arguments)
{
    if (!ZKModeRecordsCommandArguments()) {
        gZKLaunch.commandArguments.assign(kZKEmptyArray);
        return true;
    }
    gZKLaunch.commandName.assign(arguments.front());
    bool isComplete = ZKArrayCreateMutable(gZKLaunch.commandArguments.out());
    for (size_t index = 1; isComplete && index < arguments.size(); ++index)
        isComplete = ZKArrayStoreValueAtIndex(gZKLaunch.commandArguments, index, arguments[index]);
    return isComplete && gZKLaunch.commandArguments.transform(ZKArrayCopyAndRelease);
}

void applySystemDefaults()
{
    std::string program = ZKStringToStdUTF8(gZKSystem.programPath);
    // A path with no "/" makes rfind answer npos, and npos + 1 wraps to 0, so the whole path is
    // then tested. "/opt/tools/kivrun" is cut to "kivrun" and matches; the test heeds case, so
    // "Kivo" does not.
    bool hasOldName = program.substr(program.rfind('/') + 1).starts_with("kiv");
    gZKSystem.stackFileType.assign(hasOldName ? ZKSTR("ZKRDMSTK") : ZKSTR("KivoRSTK"));
    gZKSystem.fileType.assign(ZKSTR("ttxtTEXT"));
    gZKSystem.serialControlString.assign(ZKSTR("baud=9600 parity=N data=8 stop=1"));
    gZKMedia.dontUseQT = true;
}

void createObjects()
{
    ZKDeletionPoolInitialize();
    ZKStacksInitialize();
    ZKClipboardsInitialize();
    ZKEventQueueInitialize();
    gZKDispatch = new ZKDispatch;
    gZKDispatch->addInternalStack(gZKStacks.tooltip);
    // The mapper reads gZKDispatch afresh at each call, so a library asked for when there is no
    // dispatch root gets false and no null is followed.
    ZKModuleSetLibraryMapper(
        [](ZKStringRef name, ZKStringRef& path) { return gZKDispatch && gZKDispatch->mapLibrary(name, path); });
}

// The connection stays in gZKDisplay even when it fails to open. The features are asked for only
// after it has opened.
bool openDisplay()
{
    gZKDisplay = gZKSystem.noUserInterface ? new ZKDisplayConnection : ZKMacScreenDeviceCreate().release();
    if (!gZKDisplay->open())
        return false;
    ZKRedrawInitializePixelScale();
    gZKWindowSettings.systemFileSelector = gZKDisplay->hasFeature(ZKDisplayFeature::FileDialogs);
    gZKWindowSettings.systemColorSelector = gZKDisplay->hasFeature(ZKDisplayFeature::ColorDialogs);
    gZKWindowSettings.systemPrintSelector = gZKDisplay->hasFeature(ZKDisplayFeature::PrintDialogs);
    return true;
}

void loadNativeTheme()
{
    std::unique_ptr<ZKTheme> theme = ZKMacThemeCreate();
    if (theme && theme->load()) {
        // The family is read before release() empties `theme`, and the global then owns the theme.
        // One that fails to load is destroyed on return, leaving at most its Windows 95 look
        // behind.
        gZKAppearance.lookAndFeel = theme->getThemeFamilyId();
        gZKAppearance.theme = theme.release();
    } else if (theme && theme->getThemeFamilyId() == ZKLookAndFeel::Windows95) {
        gZKAppearance.lookAndFeel = ZKLookAndFeel::Windows95;
    }
}

} // namespace

// The globals are reset first, since a later reset would wipe the locales set here.
bool ZKEnginePrepare()
{
    ZKEngineResetGlobals();
    if (!ZKServicesCreate())
        return false;
    ZKInitializeNames();
    ZKLanguageInitialize();
    ZKFontInitialize();
    gZKSystem.systemLocale = ZKServicesGetLocale();
    return gZKSystem.systemLocale && ZKLocaleCreateWithName(ZKSTR("en_US"), gZKSystem.basicLocale);
}

// gZKSystem.programPath and gZKSystem.noUserInterface must be set by the time the helpers below
// read them.
bool ZKEngineOpen(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment)
{
    ZKUtilitiesInitialize();
    ZKGInitialize();
    ZKSocketSetHost(ZKEngineSocketHost());
    // A failure here returns before the objects and the display are made; the environment is
    // imported only in a mode that asks for it.
    if ((ZKModeSetsEnvironmentGlobals() && !ZKEnvironmentImport(environment)) || !recordCommand(arguments))
        return false;
    applySystemDefaults();
    ZKCameraControlsInstall();
    createObjects();
    if (!openDisplay())
        return false;
    gZKDispatch->open();
    loadNativeTheme();
    ZKResultClear();
    return true;
}
