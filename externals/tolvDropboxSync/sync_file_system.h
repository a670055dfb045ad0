// The synchronised files of one linked account: a mirror folder on this machine that scripts read and write at once,
// kept in step with the service by the external's own poll thread. Local changes go up in the order they were made;
// the service's changes come down from its change list, which is asked for every few seconds.
//
// The mirror is $XDG_DATA_HOME/vexel/dropbox/<app key>/<user id>/, and what the sync knows of it is kept beside it.
// Scripts reach it on the main thread, the sync works on the poll thread, and what both read (the known files, the
// transfers and the queue of changes) is guarded by one lock.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/support/web/vx_dropbox.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class SyncFileSystem {
public:
    enum class WriteResult { Written, CannotOpen, CannotWrite };

    // Works for the session's linked user; start begins the sync.
    explicit SyncFileSystem(const VXDropboxSession& session);
    ~SyncFileSystem();
    SyncFileSystem(const SyncFileSystem&) = delete;
    SyncFileSystem& operator=(const SyncFileSystem&) = delete;

    bool start();
    // Stops talking to the service, once its user is unlinked; the files stay.
    void stopSyncing();
    // Called on the poll thread after changes from the service reached the mirror.
    void observe(std::function<void()> changed);
    bool completedFirstSync() const;

    // The names of a folder's items that are folders, or that are not, one a line; empty when it cannot be listed.
    std::string list(const std::string& folder, bool folders) const;
    bool createFolder(const std::string& path);
    bool deletePath(const std::string& path);
    WriteResult write(const std::string& path, const std::string& data);
    std::optional<std::string> read(const std::string& path) const;
    // "cached,state,progress[,error]"; none when there is no such file.
    std::optional<std::string> status(const std::string& path) const;

private:
    enum class TransferState { Downloading = 0, Idle = 1, Uploading = 2 };
    struct Change {
        enum class Kind { Upload, CreateFolder, Delete };
        Kind kind;
        std::string path;
    };
    struct ChangeName;
    static const ChangeName kChangeNames[];
    struct Known {
        std::string path;
        std::string rev;
        bool folder = false;
    };
    struct Transfer {
        TransferState state = TransferState::Idle;
        double progress = 0;
        std::string error;
    };

    // What a run knows of the service is kept beside the mirror, so that the next run goes on from the same change,
    // and what scripts changed while no run was syncing goes up.
    void loadState();
    void saveState();
    void queueOfflineChanges();

    std::optional<std::string> localPath(const std::string& servicePath) const;
    bool insideMirror(const std::string& local) const;
    void queue(Change change);
    bool hasQueuedChange(const std::string& key) const;

    // On the poll thread.
    void syncSoon(std::chrono::milliseconds delay);
    void sync();
    void sendNextChange();
    void changeSent(const Change& change, const VXHttpResponse& response);
    void knowSent(const Change& change, const std::string& answer);
    void loadChanges();
    void applyChanges(const std::string& answer);
    void applyEntry(const std::string& key, const std::optional<Known>& record);
    void removeKnown(const std::string& key);
    void downloadNext();
    void downloaded(const Known& file, const std::string& staged, const VXHttpResponse& response);
    void finishCycle();

    VXDropboxSession m_session;
    std::string m_mirror;
    std::string m_mirrorReal;
    std::string m_staging;
    std::string m_stateFile;

    mutable std::mutex m_mutex;
    std::map<std::string, Known> m_known;
    std::map<std::string, Transfer> m_transfers;
    std::deque<Change> m_changes;
    bool m_firstSyncDone = false;
    std::function<void()> m_changed;

    VXPollLoop m_loop;
    // On the poll thread.
    std::unique_ptr<VXHttpClient> m_client;
    VXPollLoop::TimerId m_timer = 0;
    bool m_busy = false;
    bool m_stopped = false;
    bool m_mirrorChanged = false;
    std::string m_cursor;
    std::deque<Known> m_downloads;
};
