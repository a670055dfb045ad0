// The properties that only the development environment reads and sets: which handlers and variables a script offers,
// where the message box goes, and the listeners' settings. They are looked up after the ordinary ones.
// They are declared here, below the tables that lead on to them, and defined in ide/.
#pragma once

#include "lang/property_entry.h"

// Of every object; a stack's mode table leads on to it.
extern const ZKPropertyTable kZKModeObjectPropertyTable;
// Searched after the engine's global properties.
extern const ZKPropertyTable kZKModeGlobalProperties;
