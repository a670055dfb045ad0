// Choosing the look of every control: the native theme, or one of the emulated looks.
#include "render/look_and_feel.h"

#include "lang/enum_type.h"
#include "render/native_theme.h"
#include "render/redraw.h"
#include "render/theme.h"

namespace {

// Two states share gZKAppearance: a loaded native theme, or a plain look value. The theme pointer
// decides, so the getter tests it before it reads the stored look. The setter changes both and
// then redraws.
constexpr ZKEnumTypeElement kLooks[] = {
    {"Appearance Manager", ZKLookAndFeel::AppearanceManager},
    {"Motif", ZKLookAndFeel::Motif},
    {"Macintosh", ZKLookAndFeel::Macintosh},
    {"Windows 95", ZKLookAndFeel::Windows95},
};

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKLookAndFeel, "Interface.LookAndFeel", kLooks)

ZKLookAndFeel ZKAppearanceGetLookAndFeel()
{
    return gZKAppearance.theme ? ZKLookAndFeel::AppearanceManager : gZKAppearance.lookAndFeel;
}

void ZKAppearanceReleaseTheme()
{
    // The global is emptied before unload runs, so nothing reached from there finds a theme that
    // is going away. A second call finds null and does nothing.
    if (ZKTheme* theme = std::exchange(gZKAppearance.theme, nullptr)) {
        theme->unload();
        delete theme;
    }
}

void ZKAppearanceSetLookAndFeel(ZKLookAndFeel look)
{
    if (look == ZKLookAndFeel::AppearanceManager) {
        if (!gZKAppearance.theme) {
            // If the theme cannot be made or loaded, the previous look stays and nothing is
            // redrawn.
            std::unique_ptr<ZKTheme> theme = ZKMacThemeCreate();
            if (!theme || !theme->load())
                return;
            gZKAppearance.lookAndFeel = theme->getThemeFamilyId();
            gZKAppearance.theme = theme.release();
        }
    } else {
        ZKAppearanceReleaseTheme();
        gZKAppearance.lookAndFeel = look;
    }
    ZKRedrawAllStacks();
}
