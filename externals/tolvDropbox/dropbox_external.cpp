// The Dropbox external: one account of the service, linked through the service's sign-in page, whose files scripts
// list, move, upload and download by requests that answer later with messages.
#include "externals/tolvDropbox/dropbox_requests.h"

// Holds the one controller that the handlers here and the request commands share: set-up creates
// it, shutdown drops it, and before set-up it is null. Request commands and the metadata query
// fetch it through DropboxForRequest, which raises an error on null, while link, unlink and the
// URL handler then do nothing and the linked test answers false. A script therefore sets up,
// links, starts a request and, once a metadata message has come, asks for properties from the
// cache without a new request. It is a shared pointer because pending requests watch the
// controller through weak pointers.
std::shared_ptr<DropboxController> gDropbox;

using vx_values::stringOf;
using vx_values::textOf;

// The pointer is borrowed, since gDropbox keeps the ownership. On null the script error is already
// raised, so a caller must return at once and raise no other.
DropboxController* DropboxForRequest()
{
    if (!gDropbox) {
        VXExceptionRaise("%s", kNotSetUp);
        return nullptr;
    }
    gDropbox->resetMe();
    return gDropbox.get();
}

namespace {

enum AccessType : int32_t { kAccessApp = 1, kAccessDropbox = 2 };
constexpr VXEnumWord kAccessTypeWords[] = {{"app", kAccessApp}, {"dropbox", kAccessDropbox}};

// The numbers are cast back to DropboxProperty in tolvDropboxGetMetadataProperty, so a new
// property needs an entry here and a case in DropboxPropertyText; without the case it would answer
// empty text.
constexpr VXEnumWord kMetadataWords[] = {
    {"thumbnail exists", int32_t(DropboxProperty::ThumbnailExists)},
    {"total bytes", int32_t(DropboxProperty::TotalBytes)},
    {"last modified date", int32_t(DropboxProperty::LastModifiedDate)},
    {"client modified time", int32_t(DropboxProperty::ClientModifiedTime)},
    {"path", int32_t(DropboxProperty::Path)},
    {"is folder", int32_t(DropboxProperty::IsFolder)},
    {"files", int32_t(DropboxProperty::Files)},
    {"folders", int32_t(DropboxProperty::Folders)},
    {"hash", int32_t(DropboxProperty::Hash)},
    {"human readable size", int32_t(DropboxProperty::HumanReadableSize)},
    {"root", int32_t(DropboxProperty::Root)},
    {"icon", int32_t(DropboxProperty::Icon)},
    {"rev", int32_t(DropboxProperty::Rev)},
    {"is deleted", int32_t(DropboxProperty::IsDeleted)},
    {"filename", int32_t(DropboxProperty::Filename)},
};

void tolvDropboxSetup(VXString pAppKey, VXString pAppSecret, VXEnum<kAccessTypeWords> pAccessType)
{
    // The session keeps the key, the secret and the root of the first set-up.
    if (gDropbox) {
        gDropbox->resetMe();
        return;
    }
    // The root becomes a part of request paths: with "app", the metadata of "/a.txt" is asked at
    // "/metadata/sandbox/a.txt".
    const char* root = pAccessType.value == kAccessApp ? "sandbox" : "dropbox";
    auto controller = std::make_shared<DropboxController>(VXDropboxSession(textOf(pAppKey), textOf(pAppSecret)), root);
    // The controller stays local until it has started, so a failed start leaves gDropbox null and
    // a script can call set-up again.
    if (!controller->start()) {
        VXExceptionRaise("could not start the network thread");
        return;
    }
    gDropbox = std::move(controller);
}

void tolvDropboxLink()
{
    if (!gDropbox)
        return;
    // The sign-in page opens in the browser, which needs no view of the engine's.
    ZKExternalView view{};
    VXInterfaceQueryView(&view);
    if (!gDropbox->session().isLinked())
        gDropbox->session().link();
}

void tolvDropboxUnlink()
{
    if (gDropbox && gDropbox->session().isLinked())
        gDropbox->session().unlink();
}

void tolvDropboxHandleOpenURL(VXString pURL)
{
    if (gDropbox)
        gDropbox->handleOpenURL(textOf(pURL));
}

bool tolvDropboxIsLinked()
{
    return gDropbox && gDropbox->session().isLinked();
}

VXString tolvDropboxGetMetadataProperty(VXString pDropboxPath, VXEnum<kMetadataWords> pProperty,
                                        VXString pMetadataDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return {};
    // The lookup is by exact text, letter case included, so scripts must ask with the path that
    // tolvDropboxMetadataLoaded gave them.
    const auto cached = controller->requestMetadata().find(textOf(pDropboxPath));
    if (cached == controller->requestMetadata().end()) {
        VXExceptionRaise("no metadata loaded yet for path");
        return {};
    }
    const DropboxMetadata* record = &cached->second;
    const std::string inner = textOf(pMetadataDropboxPath);
    // An empty inner path keeps the cached record itself. Otherwise the search moves the pointer
    // to an item inside that record, and here the comparison does ignore letter case.
    if (!inner.empty() && !(record = metadataFromMetadataAtPath(*record, inner))) {
        VXExceptionRaise("path not found");
        return {};
    }
    // No text comes back when "files" or "folders" is asked of a plain file. A folder without
    // items gives empty text and raises nothing.
    const auto text = DropboxPropertyText(*record, DropboxProperty(pProperty.value));
    if (!text) {
        VXExceptionRaise("not a folder");
        return {};
    }
    return stringOf(*text);
}

// Callbacks of requests still pending find their weak pointers empty once the controller is gone,
// and then post nothing.
void tolvDropboxShutdown()
{
    gDropbox.reset();
}

// The names in these lists stand in the order of the C++ parameters they are bound to, so a change
// to a signature needs the same change here.
constexpr VXParameter kSetupParameters[] = {{"pAppKey"}, {"pAppSecret"}, {"pAccessType"}};
constexpr VXParameter kURLParameters[] = {{"pURL"}};
constexpr VXParameter kPathParameters[] = {{"pDropboxPath"}};
constexpr VXParameter kUploadParameters[] = {{"pFileName"}, {"pDropboxPath"}, {"pLocalPath"}, VXOptional("pParentRev")};
constexpr VXParameter kDownloadParameters[] = {{"pDropboxPath"}, {"pLocalPath"}, VXOptional("pRev")};
constexpr VXParameter kPropertyParameters[] = {{"pDropboxPath"}, {"pProperty"}, VXOptional("pMetadataDropboxPath")};
constexpr VXParameter kFromToParameters[] = {{"pDropboxFromPath"}, {"pDropboxToPath"}};
constexpr VXParameter kRevisionsParameters[] = {{"pDropboxPath"}, VXOptional("pLimit", "10")};
constexpr VXParameter kRestoreParameters[] = {{"pDropboxPath"}, {"pRev"}};
constexpr VXParameter kSearchParameters[] = {{"pDropboxPath"}, {"pKeyword"}};
// A load without a size counts as "xs". The cancel command has no such default, so cancelling that
// load means naming "xs".
constexpr VXParameter kThumbnailParameters[] = {{"pDropboxPath"}, {"pLocalPath"}, VXOptional("pSize", "xs")};
constexpr VXParameter kCancelThumbnailParameters[] = {{"pDropboxPath"}, {"pSize"}};
constexpr VXParameter kDeltaParameters[] = {{"pCursor"}};

using vx_system_thread::command;
using vx_system_thread::function;

// An entry ties a script name to its C++ function and parameter list. Those that return a value
// are bound with function, the others with command, and the end marker must stay last.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    command<tolvDropboxSetup, kSetupParameters>("tolvDropboxSetup"),
    command<tolvDropboxLink, kVXNoParameters>("tolvDropboxLink"),
    command<tolvDropboxUnlink, kVXNoParameters>("tolvDropboxUnlink"),
    command<tolvDropboxHandleOpenURL, kURLParameters>("tolvDropboxHandleOpenURL"),
    function<tolvDropboxIsLinked, kVXNoParameters>("tolvDropboxIsLinked"),
    command<tolvDropboxLoadAccountInfo, kVXNoParameters>("tolvDropboxLoadAccountInfo"),
    command<tolvDropboxUpload, kUploadParameters>("tolvDropboxUpload"),
    command<tolvDropboxCancelUpload, kPathParameters>("tolvDropboxCancelUpload"),
    command<tolvDropboxDownload, kDownloadParameters>("tolvDropboxDownload"),
    command<tolvDropboxCancelDownload, kPathParameters>("tolvDropboxCancelDownload"),
    command<tolvDropboxLoadMetadata, kPathParameters>("tolvDropboxLoadMetadata"),
    function<tolvDropboxGetMetadataProperty, kPropertyParameters>("tolvDropboxGetMetadataProperty"),
    command<tolvDropboxCreateFolder, kPathParameters>("tolvDropboxCreateFolder"),
    command<tolvDropboxDelete, kPathParameters>("tolvDropboxDelete"),
    command<tolvDropboxCopy, kFromToParameters>("tolvDropboxCopy"),
    command<tolvDropboxMove, kFromToParameters>("tolvDropboxMove"),
    command<tolvDropboxLoadRevisions, kRevisionsParameters>("tolvDropboxLoadRevisions"),
    command<tolvDropboxRestore, kRestoreParameters>("tolvDropboxRestore"),
    command<tolvDropboxLoadSharableURL, kPathParameters>("tolvDropboxLoadSharableURL"),
    command<tolvDropboxLoadStreamableURL, kPathParameters>("tolvDropboxLoadStreamableURL"),
    command<tolvDropboxLoadSearch, kSearchParameters>("tolvDropboxLoadSearch"),
    command<tolvDropboxLoadThumbnail, kThumbnailParameters>("tolvDropboxLoadThumbnail"),
    command<tolvDropboxCancelThumbnailLoad, kCancelThumbnailParameters>("tolvDropboxCancelThumbnailLoad"),
    command<tolvDropboxLoadDelta, kDeltaParameters>("tolvDropboxLoadDelta"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvDropbox", kZKExternalHandlers, nullptr, tolvDropboxShutdown)
