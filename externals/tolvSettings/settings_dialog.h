// The settings screen, a GTK view made from the settings bundle's panes: a row for each specifier, edits written to
// the store at once, child panes as pages of their own, and a "Done" button.
#pragma once

#include "externals/tolvSettings/settings_store.h"

#include <gtk/gtk.h>

#include <functional>

// A new view with a floating reference; `done` runs when the user presses "Done".
GtkWidget* SettingsDialogCreate(const SettingsBundle& bundle, SettingsStore& store, const std::string& title,
                                std::function<void()> done);
