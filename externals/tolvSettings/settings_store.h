// The application's settings: the values that the user or a script set, kept in a property list under the user's
// configuration folder, over the defaults that the settings bundle declares.
#pragma once

#include "externals/tolvSettings/settings_bundle.h"

class SettingsStore {
public:
    // The values are read from the file, if there is one; the defaults replace any registered before.
    void open(std::string path, SettingsPlist defaults);

    // The value set for the key, else its default; null when it has neither. Borrowed.
    plist_t value(const std::string& key) const;
    // Takes the node. The file is written anew, through a file beside it, so that a failure leaves it as it was.
    void set(const std::string& key, plist_t node);

private:
    void save() const;

    std::string m_path;
    SettingsPlist m_values;
    SettingsPlist m_defaults;
};
