// The main screen's backlight under /sys/class/backlight: finding it and setting its level, by file or login manager.
#include "externals/tolvScreen/backlight.h"
#include "externals/support/vx_gobject.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr const char* kBacklightClass = "/sys/class/backlight";

// The kinds of backlight in the order of preference: a firmware interface knows the panel best, a raw one least.
constexpr std::array<const char*, 3> kTypesByPreference = {"firmware", "platform", "raw"};

// How long the login manager may take to answer before the level is left as it was.
constexpr int kLoginManagerTimeoutMilliseconds = 2000;

std::optional<int64_t> readNumber(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    int64_t number = 0;
    if (!(stream >> number))
        return std::nullopt;
    return number;
}

std::string readWord(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::string word;
    stream >> word;
    return word;
}

size_t preferenceOf(const std::string& type)
{
    const auto found = std::find(kTypesByPreference.begin(), kTypesByPreference.end(), type);
    return size_t(found - kTypesByPreference.begin());
}

std::optional<Backlight> readBacklight(const std::filesystem::path& folder)
{
    const std::optional<int64_t> level = readNumber(folder / "brightness");
    const std::optional<int64_t> maximum = readNumber(folder / "max_brightness");
    if (!level || !maximum || *maximum <= 0)
        return std::nullopt;
    return Backlight{folder.filename().string(), std::clamp<int64_t>(*level, 0, *maximum), *maximum};
}

bool writeLevel(const Backlight& backlight, int64_t level)
{
    std::ofstream stream(std::filesystem::path(kBacklightClass) / backlight.name / "brightness");
    stream << level;
    stream.flush();
    return bool(stream);
}

// The login manager sets the backlight of the caller's session for a user who may not write the file.
bool askLoginManager(const Backlight& backlight, int64_t level)
{
    GError* error = nullptr;
    const VXGObject<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error));
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    const VXOwned<GVariant, g_variant_unref> reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
        "SetBrightness", g_variant_new("(ssu)", "backlight", backlight.name.c_str(), guint32(level)), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kLoginManagerTimeoutMilliseconds, nullptr, &error));
    g_clear_error(&error);
    return reply != nullptr;
}

} // namespace

std::optional<Backlight> BacklightOfMainScreen()
{
    std::error_code error;
    std::optional<Backlight> best;
    size_t bestPreference = kTypesByPreference.size() + 1;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(kBacklightClass, error))
        folders.push_back(entry.path());
    // In name order, so that of two of one kind the same one is always taken.
    std::sort(folders.begin(), folders.end());
    for (const std::filesystem::path& folder : folders) {
        const size_t preference = preferenceOf(readWord(folder / "type"));
        if (preference >= bestPreference)
            continue;
        if (std::optional<Backlight> backlight = readBacklight(folder)) {
            best = std::move(backlight);
            bestPreference = preference;
        }
    }
    return best;
}

int64_t BacklightLevelOf(const Backlight& backlight, float fraction)
{
    const auto level = std::llround(double(fraction) * double(backlight.maximum));
    return std::clamp<int64_t>(level, 0, backlight.maximum);
}

bool BacklightSetLevel(const Backlight& backlight, int64_t level)
{
    return writeLevel(backlight, level) || askLoginManager(backlight, level);
}
