// The Dropbox Sync external: the files of one linked account as a folder that scripts list, read and write at once,
// which the external keeps in step with the service. Scripts hear "tolvDropboxUpdate" when the service's changes
// reach the folder.
#include "externals/support/vx_glue.h"
#include "externals/support/web/vx_dropbox.h"
#include "externals/tolvDropboxSync/sync_file_system.h"

#include <memory>
#include <optional>

namespace {

constexpr const char* kNotSetUp = "call tolvDropboxSetup first";

// The account manager of the one set-up, and the file system of the account linked last.
struct SyncController {
    VXDropboxSession session;
    std::shared_ptr<VXSharedObject> me;
    std::unique_ptr<SyncFileSystem> files;
};

std::unique_ptr<SyncController> gSync;

using vx_values::bytesOf;
using vx_values::stringOf;
using vx_values::textOf;

// Makes the file system of the linked account; with an observer, its changes reach the receiver.
void openFiles(bool observed)
{
    auto files = std::make_unique<SyncFileSystem>(gSync->session);
    if (observed) {
        files->observe([me = gSync->me] {
            if (me)
                VXPostMessage(me, "tolvDropboxUpdate");
        });
    }
    if (files->start())
        gSync->files = std::move(files);
}

void tolvDropboxSetup(VXString pAppKey, VXString pAppSecret)
{
    if (gSync)
        return;
    gSync = std::make_unique<SyncController>(
        SyncController{VXDropboxSession(textOf(pAppKey), textOf(pAppSecret)), VXShareContextMe(), nullptr});
    // Changes are told of only for an account that was linked when the application started.
    if (gSync->session.isLinked())
        openFiles(true);
}

void tolvDropboxLink()
{
    if (!gSync)
        return;
    // The sign-in page opens in the browser, which needs no view of the engine's.
    ZKExternalView view{};
    VXInterfaceQueryView(&view);
    if (!gSync->session.isLinked())
        gSync->session.link();
}

void tolvDropboxUnlink()
{
    if (!gSync || !gSync->session.isLinked())
        return;
    gSync->session.unlink();
    if (gSync->files)
        gSync->files->stopSyncing();
}

void tolvDropboxHandleOpenURL(VXString pURL)
{
    if (gSync && gSync->session.handleOpenURL(textOf(pURL)))
        openFiles(false);
}

bool tolvDropboxIsLinked()
{
    return gSync && gSync->session.isLinked();
}

bool tolvDropboxCompletedFirstSync()
{
    return gSync && gSync->files && gSync->files->completedFirstSync();
}

bool needsSetUp()
{
    return gSync || VXExceptionRaise("%s", kNotSetUp);
}

enum class Entries : bool { Files, Folders };

VXString listed(VXString pFolder, Entries entries)
{
    if (!needsSetUp() || !gSync->files)
        return {};
    return stringOf(gSync->files->list(textOf(pFolder), entries == Entries::Folders));
}

VXString tolvDropboxGetFolders(VXString pFolder)
{
    return listed(pFolder, Entries::Folders);
}

VXString tolvDropboxGetFiles(VXString pFolder)
{
    return listed(pFolder, Entries::Files);
}

// Without a file system there is nowhere to make the change, which is an error, not a success.
void tolvDropboxCreateFolder(VXString pPath)
{
    if (needsSetUp() && !(gSync->files && gSync->files->createFolder(textOf(pPath))))
        VXExceptionRaise("could not create folder");
}

void tolvDropboxDeletePath(VXString pPath)
{
    if (needsSetUp() && !(gSync->files && gSync->files->deletePath(textOf(pPath))))
        VXExceptionRaise("could not delete path");
}

void tolvDropboxWriteFile(VXString pFilePath, VXData pData)
{
    if (!needsSetUp())
        return;
    if (!gSync->files) {
        VXExceptionRaise("could not open file");
        return;
    }
    switch (gSync->files->write(textOf(pFilePath), bytesOf(pData))) {
    case SyncFileSystem::WriteResult::Written:
        return;
    case SyncFileSystem::WriteResult::CannotOpen:
        VXExceptionRaise("could not open file");
        return;
    case SyncFileSystem::WriteResult::CannotWrite:
        VXExceptionRaise("could not write data");
        return;
    }
}

VXData tolvDropboxGetFile(VXString pFilePath)
{
    const auto data = gSync && gSync->files ? gSync->files->read(textOf(pFilePath)) : std::nullopt;
    if (!data) {
        VXExceptionRaise("could not open file");
        return {};
    }
    return vx_values::dataOf(*data);
}

VXString tolvDropboxGetFileStatus(VXString pFilePath)
{
    const auto status = gSync && gSync->files ? gSync->files->status(textOf(pFilePath)) : std::nullopt;
    if (!status) {
        VXExceptionRaise("could not open file");
        return {};
    }
    return stringOf(*status);
}

void tolvDropboxSyncShutdown()
{
    gSync.reset();
}

constexpr VXParameter kSetupParameters[] = {{"pAppKey"}, {"pAppSecret"}};
constexpr VXParameter kURLParameters[] = {{"pURL"}};
constexpr VXParameter kFolderParameters[] = {{"pFolder"}};
constexpr VXParameter kPathParameters[] = {{"pPath"}};
constexpr VXParameter kFileParameters[] = {{"pFilePath"}};
constexpr VXParameter kWriteParameters[] = {{"pFilePath"}, {"pData"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvDropboxSetup, kSetupParameters, VXThread::System>("tolvDropboxSetup"),
    VXCommand<tolvDropboxLink, kVXNoParameters, VXThread::System>("tolvDropboxLink"),
    VXCommand<tolvDropboxUnlink, kVXNoParameters, VXThread::System>("tolvDropboxUnlink"),
    VXCommand<tolvDropboxHandleOpenURL, kURLParameters, VXThread::System>("tolvDropboxHandleOpenURL"),
    VXFunction<tolvDropboxIsLinked, kVXNoParameters, VXThread::System>("tolvDropboxIsLinked"),
    VXFunction<tolvDropboxCompletedFirstSync, kVXNoParameters, VXThread::System>("tolvDropboxCompletedFirstSync"),
    VXFunction<tolvDropboxGetFolders, kFolderParameters>("tolvDropboxGetFolders"),
    VXFunction<tolvDropboxGetFiles, kFolderParameters>("tolvDropboxGetFiles"),
    VXCommand<tolvDropboxCreateFolder, kPathParameters>("tolvDropboxCreateFolder"),
    VXCommand<tolvDropboxDeletePath, kPathParameters>("tolvDropboxDeletePath"),
    VXCommand<tolvDropboxWriteFile, kWriteParameters>("tolvDropboxWriteFile"),
    VXFunction<tolvDropboxGetFile, kFileParameters>("tolvDropboxGetFile"),
    VXFunction<tolvDropboxGetFileStatus, kFileParameters>("tolvDropboxGetFileStatus"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvDropboxSync", kZKExternalHandlers, nullptr, tolvDropboxSyncShutdown)
