// The mirror folder: what scripts do to it at once, and how the poll thread keeps it in step with the service.
#include "externals/tolvDropboxSync/sync_file_system.h"
#include "externals/support/vx_gobject.h"
#include "externals/support/web/vx_json.h"
#include "externals/tolvDropboxSync/sync_paths.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How often the service is asked for its changes while nothing is under way.
constexpr std::chrono::milliseconds kSyncInterval{2000};
// Files being written in the mirror carry this prefix until they are whole; listings pass over them.
constexpr const char* kWritingPrefix = ".vexel-writing-";

// Empty when any part of the path is missing or cannot be resolved. start takes that as failure,
// and insideMirror never matches it, since m_mirrorReal is not empty once start has succeeded.
std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isFolder(const std::string& local)
{
    struct stat status {};
    return stat(local.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isFile(const std::string& local)
{
    struct stat status {};
    return stat(local.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Asks about the item itself, not what a link points to, so a broken link counts as existing.
// insideMirror relies on this: such a link then fails to resolve and is refused, where following
// it would have judged the path by its parent instead.
bool exists(const std::string& local)
{
    struct stat status {};
    return lstat(local.c_str(), &status) == 0;
}

// The service's paths and revisions are strings; anything else reads as empty.
std::string memberText(JsonObject* object, const char* name)
{
    return VXJsonStringMember(object, name).value_or("");
}

// Writes the whole of the data beside the file and moves it over the file, so that no reader sees half of it.
bool writeWhole(const std::string& local, const std::string& data)
{
    const size_t slash = local.find_last_of('/');
    // The temporary file lies in the target's own folder because rename only works within one file
    // system. For "/m/a/b.txt" the template is "/m/a/.vexel-writing-XXXXXX", and mkstemp replaces
    // the X's in place, so the string then holds the real name.
    std::string temporary = local.substr(0, slash + 1) + kWritingPrefix + "XXXXXX";
    VXDescriptor descriptor(mkstemp(temporary.data()));
    if (!descriptor)
        return false;
    size_t written = 0;
    // One call may take only part of the data, so the loop goes on from where the last one ended.
    // Empty data skips the loop and still counts as whole, which leaves an empty file.
    while (written < data.size()) {
        const ssize_t count = ::write(descriptor.get(), data.data() + written, data.size() - written);
        if (count <= 0)
            break;
        written += size_t(count);
    }
    // The data has to be on the disk before the rename gives it the final name; otherwise a crash
    // could leave the new name on a file without its contents.
    const bool whole = written == data.size() && fsync(descriptor.get()) == 0;
    descriptor.reset();
    if (!whole || rename(temporary.c_str(), local.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

SyncFileSystem::SyncFileSystem(const VXDropboxSession& session) : m_session(session)
{
    // For app key "k" and user "7" the mirror is ".../k/7", with ".../k/.7-incoming" and
    // ".../k/.7-state" beside it. Both lie outside the mirror, so listings and path checks never
    // meet them, yet near enough for a fetched file to be moved in with a rename.
    const std::string base = std::string(g_get_user_data_dir()) + "/vexel/dropbox/" + session.appKey() + "/";
    m_mirror = base + session.userId();
    m_staging = base + "." + session.userId() + "-incoming";
    m_stateFile = base + "." + session.userId() + "-state";
}

SyncFileSystem::~SyncFileSystem()
{
    // The loop is not running if start failed or was never called. Otherwise the client goes
    // first, on the thread that uses it, and the state is saved after it. The loop stops before
    // the members are destroyed, because its callbacks hold this object's pointer.
    if (m_loop.running())
        m_loop.call([this] {
            m_client.reset();
            saveState();
        });
    m_loop.stop();
}

bool SyncFileSystem::start()
{
    if (g_mkdir_with_parents(m_mirror.c_str(), 0700) != 0 || g_mkdir_with_parents(m_staging.c_str(), 0700) != 0)
        return false;
    // Resolved only after the folder has been made, since a missing path has no resolved form.
    // insideMirror compares against this, so it must be set before any path is looked up.
    m_mirrorReal = realPath(m_mirror);
    if (m_mirrorReal.empty() || !m_loop.start())
        return false;
    // The client has to exist before the first cycle: sendNextChange and loadChanges use it
    // without a check.
    m_loop.call([this] { m_client = std::make_unique<VXHttpClient>(m_loop); });
    loadState();
    queueOfflineChanges();
    m_loop.post([this] { syncSoon(std::chrono::milliseconds(0)); });
    return true;
}

void SyncFileSystem::stopSyncing()
{
    // Posted because the flag and the client belong to the poll thread. Needs a start that
    // succeeded, as the client is used unchecked.
    m_loop.post([this] {
        m_stopped = true;
        m_client->cancelAll();
    });
}

void SyncFileSystem::observe(std::function<void()> changed)
{
    std::lock_guard lock(m_mutex);
    m_changed = std::move(changed);
}

bool SyncFileSystem::completedFirstSync() const
{
    std::lock_guard lock(m_mutex);
    return m_firstSyncDone;
}

// Maps "/" to the mirror itself and "/a/b" to the mirror's path followed by "/a/b". The argument
// must already have the form that SyncServicePath gives. The link check is made anew at each call,
// because the folders on disk may have changed since the path was stored.
std::optional<std::string> SyncFileSystem::localPath(const std::string& servicePath) const
{
    const std::string local = servicePath == "/" ? m_mirror : m_mirror + servicePath;
    return insideMirror(local) ? std::optional(local) : std::nullopt;
}

// The text has no ".." by now, but a link inside the mirror could still lead out of it: the deepest part of the path
// that exists has to resolve to the mirror or below it.
bool SyncFileSystem::insideMirror(const std::string& local) const
{
    std::string existing = local;
    // With the mirror at "/d/7" and only "a" in it, "/d/7/a/b/c.txt" is cut to "/d/7/a/b" and then
    // to "/d/7/a", which exists. The length test ends the search at the mirror even if that is
    // gone.
    while (!exists(existing) && existing.size() > m_mirror.size())
        existing = existing.substr(0, existing.find_last_of('/'));
    const std::string resolved = realPath(existing);
    // The added slash keeps a neighbour out: "/d/77" begins with "/d/7" but not with "/d/7/".
    return resolved == m_mirrorReal || resolved.rfind(m_mirrorReal + "/", 0) == 0;
}

std::string SyncFileSystem::list(const std::string& folder, bool folders) const
{
    const auto path = SyncServicePath(folder);
    const auto local = path ? localPath(*path) : std::nullopt;
    if (!local)
        return {};
    std::unique_ptr<DIR, decltype(&closedir)> directory(opendir(local->c_str()), closedir);
    if (!directory)
        return {};
    std::vector<std::string> names;
    while (const dirent* item = readdir(directory.get())) {
        const std::string name = item->d_name;
        if (name == "." || name == ".." || name.rfind(kWritingPrefix, 0) == 0)
            continue;
        // Links are followed here, so a link to a folder is listed among the folders; whatever is
        // not a folder falls into the other list.
        if (isFolder(*local + "/" + name) == folders)
            names.push_back(name);
    }
    // readdir gives no particular order; sorting by byte value makes the answer the same each
    // time, with capitals before small letters.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : "\n") + name;
    return joined;
}

// Called after the change was made in the mirror. If a cycle is under way, the posted sync returns
// at once, and the change is picked up by that cycle or by finishCycle, which finds the queue
// filled and starts another without delay.
void SyncFileSystem::queue(Change change)
{
    {
        std::lock_guard lock(m_mutex);
        const std::string key = SyncPathKey(change.path);
        if (change.kind == Change::Kind::Upload)
            m_transfers[key] = {TransferState::Uploading, 0, {}};
        m_changes.push_back(std::move(change));
    }
    m_loop.post([this] { sync(); });
}

// The caller must hold m_mutex, which cannot be locked twice by one thread. A change being sent
// still counts, as it leaves the queue only when its answer arrives.
bool SyncFileSystem::hasQueuedChange(const std::string& key) const
{
    return std::any_of(m_changes.begin(), m_changes.end(),
                       [&key](const Change& change) { return SyncPathKey(change.path) == key; });
}

bool SyncFileSystem::createFolder(const std::string& path)
{
    const auto servicePath = SyncServicePath(path);
    const auto local = servicePath && *servicePath != "/" ? localPath(*servicePath) : std::nullopt;
    // An item already there, file or folder, is a failure. Missing parents are made along with the
    // folder, but only the folder itself is queued.
    if (!local || exists(*local) || g_mkdir_with_parents(local->c_str(), 0700) != 0)
        return false;
    queue({Change::Kind::CreateFolder, *servicePath});
    return true;
}

bool SyncFileSystem::deletePath(const std::string& path)
{
    const auto servicePath = SyncServicePath(path);
    const auto local = servicePath && *servicePath != "/" ? localPath(*servicePath) : std::nullopt;
    if (!local || !exists(*local))
        return false;
    std::error_code error;
    std::filesystem::remove_all(*local, error);
    if (error)
        return false;
    {
        std::lock_guard lock(m_mutex);
        const std::string key = SyncPathKey(*servicePath);
        // Forgets the item and all below it: for "/a" the entry "/a/b" goes too, while "/ab"
        // stays. When the service later reports the deletion, removeKnown finds nothing under the
        // key and leaves the mirror alone.
        std::erase_if(m_known,
                      [&key](const auto& entry) { return entry.first == key || entry.first.rfind(key + "/", 0) == 0; });
        m_transfers.erase(key);
    }
    // The block above has released the lock by now; queue takes the same one and would otherwise
    // wait for itself.
    queue({Change::Kind::Delete, *servicePath});
    return true;
}

SyncFileSystem::WriteResult SyncFileSystem::write(const std::string& path, const std::string& data)
{
    const auto servicePath = SyncServicePath(path);
    const auto local = servicePath && *servicePath != "/" ? localPath(*servicePath) : std::nullopt;
    if (!local || isFolder(*local))
        return WriteResult::CannotOpen;
    const std::string parent = local->substr(0, local->find_last_of('/'));
    if (g_mkdir_with_parents(parent.c_str(), 0700) != 0)
        return WriteResult::CannotOpen;
    if (!writeWhole(*local, data))
        return WriteResult::CannotWrite;
    // Queued only once the file is in place, because the upload carries no data of its own: the
    // body is read from the mirror when the request is sent. Two quick writes thus queue two
    // uploads, and both may send the later contents.
    queue({Change::Kind::Upload, *servicePath});
    return WriteResult::Written;
}

std::optional<std::string> SyncFileSystem::read(const std::string& path) const
{
    const auto servicePath = SyncServicePath(path);
    const auto local = servicePath ? localPath(*servicePath) : std::nullopt;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!local || !isFile(*local) || !g_file_get_contents(local->c_str(), &contents, &length, nullptr))
        return std::nullopt;
    const VXGText owned(contents);
    // The length is passed so that a zero byte in the file does not end the string.
    return std::string(contents, length);
}

std::optional<std::string> SyncFileSystem::status(const std::string& path) const
{
    const auto servicePath = SyncServicePath(path);
    const auto local = servicePath ? localPath(*servicePath) : std::nullopt;
    if (!local)
        return std::nullopt;
    const bool cached = isFile(*local);
    std::lock_guard lock(m_mutex);
    const std::string key = SyncPathKey(*servicePath);
    const auto known = m_known.find(key);
    // A file that is not in the mirror still has a status if the service is known to hold it. A
    // known folder does not count as a file.
    if (!cached && (known == m_known.end() || known->second.folder))
        return std::nullopt;
    Transfer transfer;
    if (const auto found = m_transfers.find(key); found != m_transfers.end())
        transfer = found->second;
    // Indexed by the value of TransferState, so the order here must follow the enum. A cached file
    // without a transfer gives "true,idle,0.000000"; an upload just queued gives
    // "true,uploading,0.000000".
    static constexpr const char* kStates[] = {",downloading", ",idle", ",uploading"};
    char progress[64];
    snprintf(progress, sizeof progress, ",%f", transfer.progress);
    std::string text = std::string(cached ? "true" : "false") + kStates[int(transfer.state)] + progress;
    if (!transfer.error.empty())
        text += "," + transfer.error;
    return text;
}

void SyncFileSystem::syncSoon(std::chrono::milliseconds delay)
{
    // At most one timer is pending: a new delay replaces the old one.
    if (m_timer)
        m_loop.cancelTimer(m_timer);
    m_timer = m_loop.addTimer(VXPollLoop::Clock::now() + delay, [this] {
        // Cleared before the cycle runs, so that syncSoon does not later cancel a timer that has
        // already fired.
        m_timer = 0;
        sync();
    });
}

void SyncFileSystem::sync()
{
    // One cycle at a time: it sends the queued changes, asks for the service's, fetches the files
    // and ends in finishCycle, which clears m_busy. Once stopped, this returns without setting a
    // timer, so the regular polling ends too.
    if (m_busy || m_stopped)
        return;
    m_busy = true;
    m_mirrorChanged = false;
    sendNextChange();
}

void SyncFileSystem::sendNextChange()
{
    std::optional<Change> change;
    {
        std::lock_guard lock(m_mutex);
        // Copied, not taken out, so that hasQueuedChange still sees it while it is being sent. The
        // lock is not held during the request, and scripts can go on queueing.
        if (!m_changes.empty())
            change = m_changes.front();
    }
    if (!change) {
        // The service's changes are asked for only when the queue is empty, so that its answer
        // already reflects what was sent from here.
        loadChanges();
        return;
    }
    VXDropboxCall call;
    switch (change->kind) {
    case Change::Kind::Upload:
        call = {VXDropboxCall::Host::Content, "PUT", "/files_put/sandbox" + change->path, {{"overwrite", "true"}}};
        call.bodyFile = m_mirror + change->path;
        break;
    case Change::Kind::CreateFolder:
        call = {
            VXDropboxCall::Host::Api, "POST", "/fileops/create_folder", {{"root", "sandbox"}, {"path", change->path}}};
        break;
    case Change::Kind::Delete:
        call = {VXDropboxCall::Host::Api, "POST", "/fileops/delete", {{"root", "sandbox"}, {"path", change->path}}};
        break;
    }
    m_client->start(m_session.signedRequest(call),
                    [this, change = *change](const VXHttpResponse& response) { changeSent(change, response); });
}

void SyncFileSystem::changeSent(const Change& change, const VXHttpResponse& response)
{
    {
        std::lock_guard lock(m_mutex);
        // The change leaves the queue whether or not the service accepted it, so a refused one
        // does not hold up those behind it. This has to come before hasQueuedChange below, which
        // would otherwise find the very change that was just answered.
        if (!m_changes.empty())
            m_changes.pop_front();
        const std::string key = SyncPathKey(change.path);
        // If the same path was changed again meanwhile, its transfer keeps the state that the
        // later change gave it.
        if (change.kind == Change::Kind::Upload && !hasQueuedChange(key)) {
            Transfer& transfer = m_transfers[key];
            transfer = {TransferState::Idle, 0, {}};
            if (!response.succeeded())
                transfer.error = VXDropboxErrorDescription(response);
        }
        if (response.succeeded() && change.kind != Change::Kind::Delete)
            knowSent(change, response.body);
    }
    // What went up is known from now on, also to a run that follows this one before the cycle ends.
    saveState();
    sendNextChange();
}

// A file that went up is known at the service's new revision, so that it is not fetched back, and so are the folders
// that the service made to hold it.
void SyncFileSystem::knowSent(const Change& change, const std::string& answer)
{
    // Runs with m_mutex held by changeSent. When the upload comes back in the change list,
    // applyEntry finds this same revision and skips the download.
    const std::string rev = memberText(VXJsonDocument(answer).object(), "rev");
    const bool folder = change.kind == Change::Kind::CreateFolder;
    m_known[SyncPathKey(change.path)] = {change.path, rev, folder};
    // For "/a/b/c.txt" this adds "/a/b" and then "/a", and stops at "/". Their revision is left
    // empty as the answer does not give it; folders already known keep theirs.
    for (std::string parent = SyncPathParent(change.path); parent != "/"; parent = SyncPathParent(parent)) {
        const std::string key = SyncPathKey(parent);
        if (!m_known.count(key))
            m_known[key] = {parent, {}, true};
    }
}

void SyncFileSystem::loadChanges()
{
    VXDropboxCall call{VXDropboxCall::Host::Api, "POST", "/delta"};
    // Without a cursor the service lists everything from the beginning, which is how a first sync
    // fills the mirror.
    if (!m_cursor.empty())
        call.parameters.emplace_back("cursor", m_cursor);
    m_client->start(m_session.signedRequest(call), [this](const VXHttpResponse& response) {
        if (!response.succeeded()) {
            // The cursor is unchanged, so the next cycle asks for the same changes again.
            finishCycle();
            return;
        }
        applyChanges(response.body);
    });
}

void SyncFileSystem::applyChanges(const std::string& answer)
{
    const VXJsonDocument document(answer);
    JsonObject* delta = document.object();
    if (!delta) {
        finishCycle();
        return;
    }
    JsonArray* entries = VXJsonArrayMember(delta, "entries");
    for (size_t i = 0; i < VXJsonLength(entries); ++i) {
        // Each change is a pair: the path in lower case, and the record, or null for a path that has gone.
        JsonArray* pair = VXJsonArrayOf(VXJsonElement(entries, i));
        const std::optional<std::string> key = VXJsonStringOf(VXJsonElement(pair, 0));
        // A pair with no second element must not pass for a deletion, which is what an empty
        // record means to applyEntry.
        if (VXJsonLength(pair) < 2 || !key)
            continue;
        std::optional<Known> known;
        if (JsonObject* fields = VXJsonObjectOf(VXJsonElement(pair, 1)))
            known = Known{memberText(fields, "path"), memberText(fields, "rev"), VXJsonFlagMember(fields, "is_dir")};
        applyEntry(SyncPathKey(*key), known);
    }
    // Moved on only after the whole page has been gone through. Further pages add to m_downloads,
    // and fetching starts after the last one.
    m_cursor = memberText(delta, "cursor");
    if (VXJsonFlagMember(delta, "has_more")) {
        loadChanges();
        return;
    }
    downloadNext();
}

// One change of the service. What scripts changed here and has not gone up yet wins over it.
void SyncFileSystem::applyEntry(const std::string& key, const std::optional<Known>& record)
{
    std::lock_guard lock(m_mutex);
    if (hasQueuedChange(key))
        return;
    if (!record) {
        removeKnown(key);
        return;
    }
    const auto servicePath = SyncServicePath(record->path);
    const auto local = servicePath && *servicePath != "/" ? localPath(*servicePath) : std::nullopt;
    // The record's path keeps its capitals and must still lead to the key it came under; otherwise
    // the item would be known under a name that later deletions do not use.
    if (!local || SyncPathKey(*servicePath) != key)
        return;
    if (record->folder) {
        if (!isFolder(*local) && g_mkdir_with_parents(local->c_str(), 0700) == 0)
            m_mirrorChanged = true;
        m_known[key] = {*servicePath, record->rev, true};
        return;
    }
    const auto known = m_known.find(key);
    // The file's presence is checked as well as its revision, so a file missing from the mirror is
    // fetched again.
    if (known != m_known.end() && known->second.rev == record->rev && isFile(*local))
        return;
    m_transfers[key] = {TransferState::Downloading, 0, {}};
    m_downloads.push_back({*servicePath, record->rev, false});
}

// A deletion names the path in lower case: the mirror's item is the one known under it, with all that it held.
void SyncFileSystem::removeKnown(const std::string& key)
{
    const auto known = m_known.find(key);
    if (known == m_known.end())
        return;
    // Worked out before the entries are erased, since that makes the iterator invalid. The lock is
    // held by applyEntry.
    const auto local = localPath(known->second.path);
    std::erase_if(m_known,
                  [&key](const auto& entry) { return entry.first == key || entry.first.rfind(key + "/", 0) == 0; });
    std::error_code error;
    if (local && exists(*local) && std::filesystem::remove_all(*local, error) > 0)
        m_mirrorChanged = true;
}

void SyncFileSystem::downloadNext()
{
    // The first sync counts as done once the list has been worked through, even if some downloads
    // failed; those errors stand in their transfers.
    if (m_downloads.empty()) {
        {
            std::lock_guard lock(m_mutex);
            m_firstSyncDone = true;
        }
        finishCycle();
        return;
    }
    const Known file = m_downloads.front();
    m_downloads.pop_front();
    // Fetched one at a time, each into the same place outside the mirror.
    const std::string staged = m_staging + "/download";
    VXDropboxCall call{VXDropboxCall::Host::Content, "GET", "/files/sandbox" + file.path, {{"rev", file.rev}}};
    call.outputFile = staged;
    VXHttpRequest request = m_session.signedRequest(call);
    const std::string key = SyncPathKey(file.path);
    request.progress = [this, key](double fraction) {
        std::lock_guard lock(m_mutex);
        m_transfers[key].progress = fraction;
    };
    m_client->start(std::move(request),
                    [this, file, staged](const VXHttpResponse& response) { downloaded(file, staged, response); });
}

// Moves the fetched file into the mirror, unless a script changed it meanwhile.
void SyncFileSystem::downloaded(const Known& file, const std::string& staged, const VXHttpResponse& response)
{
    {
        std::lock_guard lock(m_mutex);
        const std::string key = SyncPathKey(file.path);
        const auto local = localPath(file.path);
        Transfer& transfer = m_transfers[key];
        // Replaces the downloading state and its progress in every case, so that a failed fetch
        // does not appear to be still running.
        transfer = {TransferState::Idle, 0, {}};
        if (!response.succeeded()) {
            transfer.error = VXDropboxErrorDescription(response);
        } else if (!hasQueuedChange(key) && local) {
            const std::string parent = local->substr(0, local->find_last_of('/'));
            if (g_mkdir_with_parents(parent.c_str(), 0700) == 0 && rename(staged.c_str(), local->c_str()) == 0) {
                // Recorded only after the move succeeded, so m_known does not claim a revision
                // that the mirror lacks.
                m_known[key] = file;
                m_mirrorChanged = true;
            }
        }
        // After a successful rename nothing is left under this name and the call does nothing;
        // otherwise it discards the fetched copy before the next download uses the same place.
        unlink(staged.c_str());
    }
    downloadNext();
}

void SyncFileSystem::finishCycle()
{
    m_busy = false;
    saveState();
    std::function<void()> changed;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock but called without it, so that the observer may call methods that
        // lock, such as status, without a deadlock.
        if (m_mirrorChanged)
            changed = m_changed;
    }
    m_mirrorChanged = false;
    if (changed)
        changed();
    // Changes made while this cycle ran go up at once; otherwise the service is asked again in a while.
    bool waiting = false;
    {
        std::lock_guard lock(m_mutex);
        waiting = !m_changes.empty();
    }
    syncSoon(waiting ? std::chrono::milliseconds(0) : kSyncInterval);
}
