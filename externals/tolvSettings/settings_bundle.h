// The settings bundle of an application: "Settings.bundle", a folder of property lists whose "PreferenceSpecifiers"
// describe the settings screen's rows and the defaults of the settings. Child panes are other lists of the same
// folder, named by their "File".
#pragma once

#include <plist/plist.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Owns a property list node.
struct SettingsPlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using SettingsPlist = std::unique_ptr<std::remove_pointer_t<plist_t>, SettingsPlistFree>;

struct SettingsSpecifier {
    std::string type;
    std::string title;
    std::string key;
    bool secure = false;
    // Borrowed from the pane's list.
    plist_t defaultValue = nullptr;
    plist_t titles = nullptr;
    plist_t values = nullptr;
    double minimum = 0;
    double maximum = 1;
    std::string file;
};

struct SettingsPane {
    SettingsPlist list;
    std::vector<SettingsSpecifier> specifiers;
};

class SettingsBundle {
public:
    using Log = std::function<void(const std::string&)>;

    SettingsBundle(std::string folder, Log log) : m_folder(std::move(folder)), m_log(std::move(log)) {}

    // The pane of that name; nothing, and the reason logged, when it cannot be read. A name that would lead out of
    // the bundle names no pane.
    std::optional<SettingsPane> pane(const std::string& name) const;

    // The defaults of the pane and of every child pane it reaches, each list read once however panes name one
    // another; a child's default replaces its parent's. A dictionary, never null.
    SettingsPlist defaults(const std::string& name) const;

private:
    void collectDefaults(const std::string& name, plist_t into, std::vector<std::string>& read) const;

    std::string m_folder;
    Log m_log;
};
