// The mark of the small structs of process-wide state.
#pragma once

// Defines one of the small structs of process-wide state, which only the main thread uses. The defaults are the
// member initialisers. They are emptied when the engine closes and never destroyed, because the values they hold must
// not be released after the foundation library is gone.
#define ZK_GLOBAL [[clang::no_destroy]] inline
