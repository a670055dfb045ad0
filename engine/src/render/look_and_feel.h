// Choosing the look of every control: the native theme, or one of the emulated looks.
#pragma once

#include "lang/enum_type.h"
#include "render/appearance_globals.h"

const ZKEnumTypeInfo& ZKEnumTypeOf(ZKLookAndFeel);

// With a native theme in use, the look is "Appearance Manager".
ZKLookAndFeel ZKAppearanceGetLookAndFeel();
// "Appearance Manager" makes the native theme; any other look lets it go. Every open stack is drawn again.
void ZKAppearanceSetLookAndFeel(ZKLookAndFeel look);
// At shutdown.
void ZKAppearanceReleaseTheme();
