// Reading a settings bundle with libplist.
#include "externals/tolvSettings/settings_bundle.h"
#include "externals/support/vx_owned.h"
#include "externals/tolvSettings/settings_description.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a string node as text. A missing node or one of another kind gives an empty string, so
// callers can pass the result of a dictionary lookup straight in and test for emptiness.
std::string stringOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    char* text = nullptr;
    plist_get_string_val(node, &text);
    // libplist allocates the text, so it is held here until the copy is returned.
    const VXMalloced<char> owned(text);
    return text ? text : "";
}

// Anything but a boolean node counts as false, even an integer 1.
bool boolOf(plist_t node)
{
    uint8_t value = 0;
    if (node && plist_get_node_type(node) == PLIST_BOOLEAN)
        plist_get_bool_val(node, &value);
    return value != 0;
}

// Accepts both number kinds, since a bound may be written as an integer: 10 comes back as 10.0. A
// missing node, or one that is not a number, gives the fallback.
double realOf(plist_t node, double fallback)
{
    if (!node)
        return fallback;
    if (plist_get_node_type(node) == PLIST_REAL) {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    if (plist_get_node_type(node) == PLIST_UINT) {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return static_cast<double>(value);
    }
    return fallback;
}

// A pane's name is a file name of the bundle itself: no folder, no way up.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

} // namespace

// Checks the folder, then the name, then the file and its contents. Each failure logs its own
// message and returns nothing, so the caller needs no report of its own.
std::optional<SettingsPane> SettingsBundle::pane(const std::string& name) const
{
    struct stat info {};
    if (stat(m_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        m_log("Could not find Settings.bundle while loading defaults.");
        return std::nullopt;
    }
    if (access(m_folder.c_str(), R_OK | X_OK) != 0) {
        m_log("Could not load Settings.bundle while loading defaults.");
        return std::nullopt;
    }
    // Only composed here; nothing is opened under this path until the name has passed the check
    // below.
    const std::string path = m_folder + "/" + name + ".plist";
    if (!isPlainName(name)) {
        m_log("Could not find plist '" + name + "' while loading defaults.");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        m_log("Could not find plist '" + name + "' while loading defaults.");
        return std::nullopt;
    }
    // Read whole and in binary mode, so that a property list in the binary format reaches libplist
    // unchanged.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // The pane takes the root before it is checked, so each early return below also frees it. If
    // parsing fails the root is still null, which the next test catches.
    SettingsPane pane{SettingsPlist(root), {}};
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        m_log("Could not load plist '" + path + "' while loading defaults.");
        return std::nullopt;
    }
    plist_t specifiers = plist_dict_get_item(root, "PreferenceSpecifiers");
    if (!specifiers || plist_get_node_type(specifiers) != PLIST_ARRAY) {
        m_log("Could not find preferences entry in plist '" + path + "' while loading defaults.");
        return std::nullopt;
    }
    for (uint32_t i = 0; i < plist_array_get_size(specifiers); ++i) {
        plist_t item = plist_array_get_item(specifiers, i);
        if (plist_get_node_type(item) != PLIST_DICT)
            continue;
        // The values follow the field order of SettingsSpecifier, so a change there must be made
        // here too. The node pointers stay valid when the pane is moved, because only the owner of
        // the list moves and not the nodes.
        pane.specifiers.push_back(
            {stringOf(plist_dict_get_item(item, "Type")), stringOf(plist_dict_get_item(item, "Title")),
             stringOf(plist_dict_get_item(item, "Key")), boolOf(plist_dict_get_item(item, "IsSecure")),
             plist_dict_get_item(item, "DefaultValue"), plist_dict_get_item(item, "Titles"),
             plist_dict_get_item(item, "Values"), realOf(plist_dict_get_item(item, "MinimumValue"), 0),
             realOf(plist_dict_get_item(item, "MaximumValue"), 1), stringOf(plist_dict_get_item(item, "File"))});
    }
    return pane;
}

// When no pane can be read, the result is an empty dictionary.
SettingsPlist SettingsBundle::defaults(const std::string& name) const
{
    SettingsPlist all(plist_new_dict());
    std::vector<std::string> read;
    collectDefaults(name, all.get(), read);
    return all;
}

// Walks depth first in row order, and the last row to set a key decides it. If Root sets a key to
// 1 and then links to a pane that sets it to 2, the result is 2.
void SettingsBundle::collectDefaults(const std::string& name, plist_t into, std::vector<std::string>& read) const
{
    // Panes that name one another are each read once.
    if (std::find(read.begin(), read.end(), name) != read.end())
        return;
    // Noted before the pane is read, so a pane that links to itself ends at once and an unreadable
    // one is tried and logged only once.
    read.push_back(name);
    const std::optional<SettingsPane> found = pane(name);
    if (!found)
        return;
    for (const SettingsSpecifier& specifier : found->specifiers) {
        if (!specifier.key.empty() && specifier.defaultValue) {
            // The dictionary takes ownership of the node it is given, while the original belongs
            // to the pane's list, which is freed when this call returns.
            plist_dict_set_item(into, specifier.key.c_str(), plist_copy(specifier.defaultValue));
            // The default of a secure field is a secret of a kind, and stays out of the log.
            m_log("setting " + specifier.key + " = " +
                  (specifier.secure ? "(secure)" : SettingsDescribe(specifier.defaultValue)));
        }
        if (specifier.type != "PSChildPaneSpecifier")
            continue;
        if (specifier.file.empty())
            m_log("Unable to get child plist name from plist '" + m_folder + "/" + name + ".plist'");
        else
            collectDefaults(specifier.file, into, read);
    }
}
