// The settings file.
#include "externals/tolvSettings/settings_store.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

void SettingsStore::open(std::string path, SettingsPlist defaults)
{
    m_path = std::move(path);
    m_defaults = std::move(defaults);
    m_values.reset();
    std::ifstream file(m_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    plist_t read = nullptr;
    if (!bytes.empty())
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
    if (read && plist_get_node_type(read) != PLIST_DICT) {
        plist_free(read);
        read = nullptr;
    }
    m_values.reset(read ? read : plist_new_dict());
}

plist_t SettingsStore::value(const std::string& key) const
{
    if (m_values) {
        if (plist_t set = plist_dict_get_item(m_values.get(), key.c_str()))
            return set;
    }
    return m_defaults ? plist_dict_get_item(m_defaults.get(), key.c_str()) : nullptr;
}

void SettingsStore::set(const std::string& key, plist_t node)
{
    if (!m_values)
        m_values.reset(plist_new_dict());
    plist_dict_set_item(m_values.get(), key.c_str(), node);
    save();
}

void SettingsStore::save() const
{
    if (m_path.empty())
        return;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_values.get(), &xml, &length);
    if (!xml)
        return;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), error);
    const std::string temporary = m_path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(xml, length);
        file.flush();
        if (!file) {
            plist_to_xml_free(xml);
            std::remove(temporary.c_str());
            return;
        }
    }
    plist_to_xml_free(xml);
    std::filesystem::rename(temporary, m_path, error);
}
