// The in-app settings external: the application's settings screen, made from the settings bundle beside its main
// stack, and the settings themselves for scripts to read and write. The values live in a property list in the user's
// configuration folder, over the defaults that the bundle declares.
#include "externals/support/vx_glue.h"
#include "externals/support/vx_gobject.h"
#include "externals/tolvSettings/settings_description.h"
#include "externals/tolvSettings/settings_dialog.h"

#include <syslog.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

std::unique_ptr<SettingsBundle> gBundle;
SettingsStore gStore;

void logLine(const std::string& line)
{
    syslog(LOG_INFO, "tolvSettings: %s", line.c_str());
}

using vx_values::textOf;

// The file of the stack whose script calls, whose folder holds the application's resources. The path comes as UTF-8,
// as the file system has it.
std::filesystem::path callingStackFile()
{
    VXNativePool pool;
    VXNativeRef path = nullptr;
    if (VXContextEvaluate("the effective filename of me", kVXValueKindString, &path) != kVXErrorNone || !path)
        return {};
    return std::filesystem::path(textOf(VXString{path}));
}

std::filesystem::path configurationFolder()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return config;
    const char* home = getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config";
}

// The bundle's defaults are registered when a script first calls, since only then is it known whose they are: the
// application's, named by the stack that calls. That holds until the external is let go of.
SettingsStore& store()
{
    if (gBundle)
        return gStore;
    const std::filesystem::path stack = callingStackFile();
    const std::filesystem::path folder = stack.empty() ? std::filesystem::path(".") : stack.parent_path();
    const std::string application = stack.empty() ? std::string("Vexel") : stack.stem().string();
    gBundle = std::make_unique<SettingsBundle>((folder / "Settings.bundle").string(), logLine);
    gStore.open((configurationFolder() / "vexel" / (application + ".plist")).string(), gBundle->defaults("Root"));
    return gStore;
}

void tolvSettingsShutdown()
{
    gBundle.reset();
}

// Without a window for it, as under -ui, the screen cannot show and the command returns at once. The wait is modal:
// no script runs until it ends, while the screen still answers the user's clicks and keys.
void tolvSettings(VXString pTitle)
{
    ZKExternalView engineView{};
    SettingsStore& settings = store();
    if (VXInterfaceQueryView(&engineView) != kVXErrorNone)
        return;
    VXWaitRef wait = nullptr;
    if (VXWaitCreate(kVXWaitModal, &wait) != kVXErrorNone)
        return;
    const VXGObject<GtkWidget> view(GTK_WIDGET(
        g_object_ref_sink(SettingsDialogCreate(*gBundle, settings, textOf(pTitle), [wait] { VXWaitBreak(wait); }))));
    if (VXInterfacePresentModalViewController(view.get(), true) == kVXErrorNone) {
        VXWaitRun(wait);
        VXInterfaceDismissModalViewController(view.get(), true);
    }
    VXWaitRelease(wait);
}

VXString tolvSettingsGetValueForKey(VXString pKey)
{
    return vx_values::stringOf(SettingsDescribe(store().value(textOf(pKey))));
}

void tolvSettingsSetStringForKey(VXString pKey, VXString pVal)
{
    store().set(textOf(pKey), plist_new_string(textOf(pVal).c_str()));
}

void tolvSettingsSetBoolForKey(VXString pKey, bool pVal)
{
    store().set(textOf(pKey), plist_new_bool(pVal));
}

void tolvSettingsSetNumberForKey(VXString pKey, VXNumber pVal)
{
    // A whole number is kept as an integer, as it was given.
    const double value = VXNativeNumberRealValue(pVal.object);
    constexpr double kLargestWhole = 9007199254740992.0;
    if (!VXNativeNumberIsReal(pVal.object) || (value == std::floor(value) && std::fabs(value) < kLargestWhole))
        store().set(textOf(pKey), plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
    else
        store().set(textOf(pKey), plist_new_real(value));
}

constexpr VXParameter kShowParameters[] = {VXOptional("pTitle", "Settings")};
constexpr VXParameter kGetParameters[] = {{"pKey"}};
constexpr VXParameter kSetParameters[] = {{"pKey"}, {"pVal"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvSettings, kShowParameters>("tolvSettings"),
    VXFunction<tolvSettingsGetValueForKey, kGetParameters, VXThread::System>("tolvSettingsGetValueForKey"),
    VXCommand<tolvSettingsSetStringForKey, kSetParameters, VXThread::System>("tolvSettingsSetStringForKey"),
    VXCommand<tolvSettingsSetBoolForKey, kSetParameters, VXThread::System>("tolvSettingsSetBoolForKey"),
    VXCommand<tolvSettingsSetNumberForKey, kSetParameters, VXThread::System>("tolvSettingsSetNumberForKey"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvSettings", kZKExternalHandlers, nullptr, tolvSettingsShutdown)
