// The state of the sync between runs: the cursor of the service's change list, the revision of every item that the
// mirror holds and the changes still to go up, one a line as form fields.
#include "externals/support/vx_gobject.h"
#include "externals/support/web/vx_oauth1.h"
#include "externals/tolvDropboxSync/sync_file_system.h"
#include "externals/tolvDropboxSync/sync_paths.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* kWritingPrefix = ".vexel-writing-";

} // namespace

// The changes waiting to go up, by the names the state file gives them.
struct SyncFileSystem::ChangeName {
    Change::Kind kind;
    const char* name;
};

constexpr SyncFileSystem::ChangeName SyncFileSystem::kChangeNames[] = {
    {Change::Kind::Upload, "upload"},
    {Change::Kind::CreateFolder, "folder"},
    {Change::Kind::Delete, "delete"},
};

namespace {

std::string field(const VXOAuth1Parameters& fields, const char* name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace

void SyncFileSystem::loadState()
{
    gchar* contents = nullptr;
    if (!g_file_get_contents(m_stateFile.c_str(), &contents, nullptr, nullptr))
        return;
    std::istringstream lines(VXGText(contents).get());
    std::string line;
    std::getline(lines, line);
    const std::string cursor = field(VXOAuth1Decode(line), "cursor");
    std::lock_guard lock(m_mutex);
    while (std::getline(lines, line)) {
        const VXOAuth1Parameters fields = VXOAuth1Decode(line);
        const auto path = SyncServicePath(field(fields, "path"));
        if (!path || *path == "/")
            continue;
        const std::string change = field(fields, "change");
        if (change.empty()) {
            m_known[SyncPathKey(*path)] = {*path, field(fields, "rev"), field(fields, "folder") == "true"};
            continue;
        }
        // A change that the last run made and could not send goes first.
        const auto kind = std::find_if(std::begin(kChangeNames), std::end(kChangeNames),
                                       [&change](const ChangeName& name) { return change == name.name; });
        if (kind == std::end(kChangeNames))
            continue;
        m_changes.push_back({kind->kind, *path});
        if (kind->kind == Change::Kind::Upload)
            m_transfers[SyncPathKey(*path)] = {TransferState::Uploading, 0, {}};
    }
    m_loop.post([this, cursor] { m_cursor = cursor; });
}

// Written whole beside the old state and moved over it, on the poll thread.
void SyncFileSystem::saveState()
{
    std::string text = VXOAuth1Encode({{"cursor", m_cursor}}) + "\n";
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [key, known] : m_known) {
            text += VXOAuth1Encode(
                        {{"path", known.path}, {"rev", known.rev}, {"folder", known.folder ? "true" : "false"}}) +
                    "\n";
        }
        for (const Change& change : m_changes) {
            const auto kind = std::find_if(std::begin(kChangeNames), std::end(kChangeNames),
                                           [&change](const ChangeName& name) { return change.kind == name.kind; });
            text += VXOAuth1Encode({{"change", kind->name}, {"path", change.path}}) + "\n";
        }
    }
    const std::string temporary = m_stateFile + ".new";
    if (!g_file_set_contents(temporary.c_str(), text.data(), gssize(text.size()), nullptr) ||
        rename(temporary.c_str(), m_stateFile.c_str()) != 0)
        unlink(temporary.c_str());
}

// Items of the mirror that the service has not had go up; known items that are gone from it are deleted there.
void SyncFileSystem::queueOfflineChanges()
{
    std::error_code error;
    std::map<std::string, Change> found;
    for (auto item = std::filesystem::recursive_directory_iterator(m_mirror, error);
         !error && item != std::filesystem::recursive_directory_iterator(); item.increment(error)) {
        const std::string local = item->path().string();
        if (item->path().filename().string().rfind(kWritingPrefix, 0) == 0 || item->is_symlink(error))
            continue;
        const std::string servicePath = local.substr(m_mirror.size());
        const bool folder = item->is_directory(error);
        found[SyncPathKey(servicePath)] = {folder ? Change::Kind::CreateFolder : Change::Kind::Upload, servicePath};
    }
    std::vector<Change> changes;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [key, change] : found) {
            const auto known = m_known.find(key);
            if (known == m_known.end())
                changes.push_back(change);
        }
        for (const auto& [key, known] : m_known) {
            if (!found.count(key))
                changes.push_back({Change::Kind::Delete, known.path});
        }
    }
    for (Change& change : changes)
        queue(std::move(change));
}
