// The request commands: each starts one call of the service and returns; its outcome comes later as a message to
// the controller's receiver.
#include "externals/tolvDropbox/dropbox_requests.h"

#include "externals/support/web/vx_json.h"

#include <glib.h>

#include <cstdio>
#include <memory>

using vx_values::bytesOf;
using vx_values::textOf;

namespace {

using Arguments = std::vector<VXMessageArgument>;

// Puts newlines between the items and none at the end: "/a" and "/b" give "/a\n/b", and an empty
// list gives empty text. The revisions command joins its finished lines with it too.
std::string joinedPaths(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : "\n") + path;
    return list;
}

// The paths of the records of a JSON list that are not folders.
std::string filePathsOf(JsonArray* records)
{
    std::vector<std::string> paths;
    for (size_t i = 0; i < VXJsonLength(records); ++i) {
        JsonObject* item = VXJsonObjectOf(VXJsonElement(records, i));
        // Elements that are not objects are skipped along with folders, so the list can be shorter
        // than the answer.
        if (!item || VXJsonFlagMember(item, "is_dir"))
            continue;
        paths.push_back(VXJsonTextMember(item, "path"));
    }
    return joinedPaths(paths);
}

// Sends the call and posts the success message with what the answer gives, or the failure message.
void request(DropboxController* controller, const VXDropboxCall& call, const char* failure,
             std::function<void(const VXHttpResponse&)> succeeded, std::string cancelKey = {},
             DropboxController::Progress progress = {})
{
    // The callback holds a weak pointer so that a pending request does not keep the controller
    // alive after shutdown. The failure name is captured as a bare pointer and must therefore be a
    // string literal or live as long as the request.
    std::weak_ptr<DropboxController> self = controller->weak_from_this();
    controller->send(
        call,
        [self, failure, succeeded = std::move(succeeded)](const VXHttpResponse& response) {
            auto owner = self.lock();
            if (!owner)
                return;
            // A request that failed posts its failure message and returns, so the success callback
            // never sees an unsuccessful response. The message carries one argument, the
            // description of the error.
            if (!response.succeeded()) {
                owner->post(failure, {VXMessageArgument::text(VXDropboxErrorDescription(response))});
                return;
            }
            // The strong pointer taken above lives through this call, so a poster used inside it
            // still finds the controller.
            succeeded(response);
        },
        std::move(cancelKey), std::move(progress));
}

// Posts the message with the controller's receiver of the moment.
std::function<void(Arguments)> poster(DropboxController* controller, const char* message)
{
    // The message name is kept as a pointer, not copied, so callers pass literals. When the
    // controller is gone by the time of the call, the arguments are dropped in silence.
    std::weak_ptr<DropboxController> self = controller->weak_from_this();
    return [self, message](Arguments arguments) {
        if (auto owner = self.lock())
            owner->post(message, std::move(arguments));
    };
}

std::string servicePath(DropboxController* controller, const char* call, const std::string& path)
{
    // Scripts may leave out the leading slash: with root "dropbox", both "a.txt" and "/a.txt" give
    // "/files/dropbox/a.txt" for the call "files". An empty path gives "/files/dropbox/", the root
    // folder.
    const bool slash = !path.empty() && path.front() == '/';
    return std::string("/") + call + "/" + controller->root() + (slash ? "" : "/") + path;
}

std::string joined(const std::string& folder, const std::string& name)
{
    // Avoids a doubled slash: "/" and "a.txt" give "/a.txt", as does an empty folder, while
    // "/Photos" gives "/Photos/a.txt".
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The value also serves as the index into the word table, so the entries must stay in the order of
// their values. Value 0 is sent under another word than the table's.
const char* thumbnailSize(int32_t size)
{
    return size == 0 ? "small" : kThumbnailWords[size].word;
}

// The size is part of the key, so loads of one path in two sizes can be cancelled apart. Load and
// cancel both build the key here, which keeps them in step.
std::string thumbnailKey(const std::string& path, int32_t size)
{
    return "thumbnail\n" + path + "\n" + thumbnailSize(size);
}

// The description of a successful answer whose body is not what the call answers with.
std::string unreadable(const VXHttpResponse& response)
{
    // For an answer of status 200 the text begins "Error Domain=dropbox.com Code=200", so the code
    // is that of the response although the request itself succeeded.
    return "Error Domain=dropbox.com Code=" + std::to_string(response.status) +
           " \"The service's answer could not be read.\"";
}

VXDropboxCall fileOperation(DropboxController* controller, const char* operation, VXOAuth1Parameters parameters)
{
    // File operations name the root as a parameter, put before the caller's own, and not in the
    // path as servicePath does. A copy thus goes to "/fileops/copy" with root, from_path and
    // to_path.
    parameters.emplace(parameters.begin(), "root", controller->root());
    return {VXDropboxCall::Host::Api, "POST", std::string("/fileops/") + operation, std::move(parameters)};
}

} // namespace

void tolvDropboxLoadAccountInfo()
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    auto loaded = poster(controller, "tolvDropboxAccountInfoLoaded");
    request(controller, {VXDropboxCall::Host::Api, "GET", "/account/info"}, "tolvDropboxAccountInfoLoadError",
            [loaded](const VXHttpResponse& response) {
                const VXJsonDocument answer(response.body);
                JsonObject* info = answer.object();
                JsonObject* quota = VXJsonObjectMember(info, "quota_info");
                // Three 64-bit numbers take at most 20 characters each, which with two commas and
                // the final zero makes 63, so the text always fits.
                char quotaText[96];
                snprintf(quotaText, sizeof quotaText, "%lld,%lld,%lld",
                         static_cast<long long>(VXJsonIntegerMember(quota, "normal")),
                         static_cast<long long>(VXJsonIntegerMember(quota, "shared")),
                         static_cast<long long>(VXJsonIntegerMember(quota, "quota")));
                // The quota text is one argument of three numbers, in the order normal, shared,
                // quota. Scripts split it by comma, so the order must stay.
                loaded({VXMessageArgument::text(VXJsonTextMember(info, "display_name")),
                        VXMessageArgument::text(VXJsonTextMember(info, "uid")),
                        VXMessageArgument::text(VXJsonTextMember(info, "country")),
                        VXMessageArgument::text(VXJsonTextMember(info, "referral_link")),
                        VXMessageArgument::text(quotaText)});
            });
}

// Starts the upload of a local file under the folder and name joined into one destination. That
// destination is what the messages report and what the cancel key is built from. The callbacks
// keep copies of the strings, because they run after this command has returned.
void tolvDropboxUpload(VXString pFileName, VXString pDropboxPath, VXString pLocalPath, VXString pParentRev)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string destination = joined(textOf(pDropboxPath), textOf(pFileName));
    const std::string local = textOf(pLocalPath);
    const std::string parentRev = textOf(pParentRev);
    VXDropboxCall call{VXDropboxCall::Host::Content,
                       "PUT",
                       servicePath(controller, "files_put", destination),
                       {{"overwrite", "false"}}};
    // An empty parent revision counts as none given, and the parameter is then left out of the
    // call.
    if (!parentRev.empty())
        call.parameters.emplace_back("parent_rev", parentRev);
    call.bodyFile = local;
    // The uploaded message carries the destination, the local path and the new revision; the
    // progress message has the fraction in the place of the revision.
    auto uploaded = poster(controller, "tolvDropboxUploaded");
    auto progressed = poster(controller, "tolvDropboxUploadProgress");
    request(
        controller, call, "tolvDropboxUploadError",
        [uploaded, destination, local](const VXHttpResponse& response) {
            const VXJsonDocument answer(response.body);
            uploaded({VXMessageArgument::text(destination), VXMessageArgument::text(local),
                      VXMessageArgument::text(VXJsonTextMember(answer.object(), "rev"))});
        },
        "upload\n" + destination,
        [progressed, destination, local](double fraction) {
            progressed({VXMessageArgument::text(destination), VXMessageArgument::text(local),
                        VXMessageArgument::real(fraction)});
        });
}

// Takes the full destination and not the folder alone: an upload of "a.txt" to "/Photos" is
// cancelled with "/Photos/a.txt". The spelling must match, since the key is compared as text.
void tolvDropboxCancelUpload(VXString pDropboxPath)
{
    if (DropboxController* controller = DropboxForRequest())
        controller->cancel("upload\n" + textOf(pDropboxPath));
}

void tolvDropboxDownload(VXString pDropboxPath, VXString pLocalPath, VXString pRev)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = textOf(pDropboxPath);
    const std::string local = textOf(pLocalPath);
    const std::string rev = textOf(pRev);
    // The call gets no rev parameter unless the script gave a revision.
    VXDropboxCall call{VXDropboxCall::Host::Content, "GET", servicePath(controller, "files", path)};
    if (!rev.empty())
        call.parameters.emplace_back("rev", rev);
    // The answer's body is meant for this file, so the success callback reads what it needs from
    // the headers.
    call.outputFile = local;
    auto downloaded = poster(controller, "tolvDropboxDownloaded");
    auto progressed = poster(controller, "tolvDropboxDownloadProgress");
    request(
        controller, call, "tolvDropboxDownloadError",
        [downloaded, local](const VXHttpResponse& response) {
            // The record of the file comes as JSON in a response header. When it cannot be read,
            // the message still goes out, with an empty revision.
            const auto metadata = DropboxParseMetadata(response.header("x-dropbox-metadata"));
            std::string type = response.header("content-type");
            // The record's own type goes before the content-type header, which serves when the
            // record is missing or names no type.
            if (metadata && !metadata->mimeType.empty())
                type = metadata->mimeType;
            // Reports the local path and not the one on the service, so scripts tell downloads
            // apart by where they are saved, while cancelling goes by the service's path.
            downloaded({VXMessageArgument::text(local), VXMessageArgument::text(type),
                        VXMessageArgument::text(metadata ? metadata->rev : std::string())});
        },
        "download\n" + path,
        [progressed, local](double fraction) {
            progressed({VXMessageArgument::text(local), VXMessageArgument::real(fraction)});
        });
}

// The key uses the path just as it was given to the download, so "a.txt" does not cancel a
// download started with "/a.txt".
void tolvDropboxCancelDownload(VXString pDropboxPath)
{
    if (DropboxController* controller = DropboxForRequest())
        controller->cancel("download\n" + textOf(pDropboxPath));
}

void tolvDropboxLoadMetadata(VXString pDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    // This callback needs the controller itself, to write to its cache, where the other commands
    // do with a poster. It locks a weak pointer of its own for that.
    std::weak_ptr<DropboxController> self = controller->weak_from_this();
    request(controller, {VXDropboxCall::Host::Api, "GET", servicePath(controller, "metadata", textOf(pDropboxPath))},
            "tolvDropboxLoadMetadataError", [self](const VXHttpResponse& response) {
                auto owner = self.lock();
                if (!owner)
                    return;
                // An answer that is no record still ends the request, as the failure it is.
                const auto record = DropboxParseMetadata(response.body);
                if (!record) {
                    owner->post("tolvDropboxLoadMetadataError", {VXMessageArgument::text(unreadable(response))});
                    return;
                }
                // Kept under the path the service reports, which scripts then ask with.
                owner->requestMetadata()[record->path] = *record;
                // The record is stored before the message is posted, so a script that handles the
                // message finds it in the cache. A later load that reports the same path replaces
                // the record, with all its contents.
                owner->post("tolvDropboxMetadataLoaded", {VXMessageArgument::text(record->path)});
            });
}

void tolvDropboxCreateFolder(VXString pDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    auto created = poster(controller, "tolvDropboxFolderCreated");
    request(controller, fileOperation(controller, "create_folder", {{"path", textOf(pDropboxPath)}}),
            "tolvDropboxCreateFolderError", [created](const VXHttpResponse& response) {
                // The document is a temporary that lives to the end of this expression. Keep the
                // parsing and the reading together, as an object pointer saved from it would
                // outlast its document.
                created({VXMessageArgument::text(VXJsonTextMember(VXJsonDocument(response.body).object(), "path"))});
            });
}

void tolvDropboxDelete(VXString pDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = textOf(pDropboxPath);
    auto deleted = poster(controller, "tolvDropboxDeleted");
    // The answer is not read here: the message gives back the path as the script wrote it, unlike
    // folder creation, which reports the service's path.
    request(controller, fileOperation(controller, "delete", {{"path", path}}), "tolvDropboxDeleteError",
            [deleted, path](const VXHttpResponse&) { deleted({VXMessageArgument::text(path)}); });
}

namespace {

// Shared by copy and move, which differ in the operation's name and their two messages. The
// message names are passed on to callbacks that run later, so they must be literals.
void copyOrMove(const char* operation, VXString from, VXString to, const char* done, const char* failure)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string source = textOf(from);
    auto finished = poster(controller, done);
    request(controller, fileOperation(controller, operation, {{"from_path", source}, {"to_path", textOf(to)}}), failure,
            [finished, source](const VXHttpResponse& response) {
                // The first argument is the source as the script wrote it, the second the path the
                // service reports for the result.
                finished({VXMessageArgument::text(source),
                          VXMessageArgument::text(VXJsonTextMember(VXJsonDocument(response.body).object(), "path"))});
            });
}

// A call whose answer gives one member of a JSON object, posted after the requested path.
void loadLink(VXString pDropboxPath, const char* call, VXOAuth1Parameters parameters, const char* done,
              const char* failure)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = textOf(pDropboxPath);
    auto loaded = poster(controller, done);
    // The parameters may be empty, as they are for the streamable link. The answer's "url" member
    // is posted after the path, so scripts can match links to their requests.
    request(controller, {VXDropboxCall::Host::Api, "POST", servicePath(controller, call, path), std::move(parameters)},
            failure, [loaded, path](const VXHttpResponse& response) {
                loaded({VXMessageArgument::text(path),
                        VXMessageArgument::text(VXJsonTextMember(VXJsonDocument(response.body).object(), "url"))});
            });
}

} // namespace

void tolvDropboxCopy(VXString pDropboxFromPath, VXString pDropboxToPath)
{
    copyOrMove("copy", pDropboxFromPath, pDropboxToPath, "tolvDropboxCopied", "tolvDropboxCopyError");
}

void tolvDropboxMove(VXString pDropboxFromPath, VXString pDropboxToPath)
{
    copyOrMove("move", pDropboxFromPath, pDropboxToPath, "tolvDropboxMoved", "tolvDropboxMoveError");
}

// Asks for at most pLimit revisions, which the parameter list sets to 10 when the script gives
// none, and posts one line for each revision that is a file.
void tolvDropboxLoadRevisions(VXString pDropboxPath, int32_t pLimit)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = textOf(pDropboxPath);
    auto loaded = poster(controller, "tolvDropboxRevisionsLoaded");
    request(controller,
            {VXDropboxCall::Host::Api,
             "GET",
             servicePath(controller, "revisions", path),
             {{"rev_limit", std::to_string(pLimit)}}},
            "tolvDropboxLoadRevisionsError", [loaded, path](const VXHttpResponse& response) {
                const VXJsonDocument answer(response.body);
                JsonArray* records = answer.array();
                std::vector<std::string> lines;
                for (size_t i = 0; i < VXJsonLength(records); ++i) {
                    // The element is written back to text so that DropboxParseMetadata can read
                    // it, which keeps the date handling in one place.
                    const auto record = DropboxParseMetadata(VXJsonWritten(VXJsonElement(records, i)));
                    if (!record || record->isFolder)
                        continue;
                    char line[512];
                    // A line holds the revision, the date in seconds and the size in bytes:
                    // revision "1f" of 2048 bytes gives "1f,1282429880.000000,2048". A record
                    // without a date shows 0.000000.
                    snprintf(line, sizeof line, "%s,%f,%lld", record->rev.c_str(), record->lastModified,
                             static_cast<long long>(record->totalBytes));
                    lines.emplace_back(line);
                }
                loaded({VXMessageArgument::text(path), VXMessageArgument::text(joinedPaths(lines))});
            });
}

void tolvDropboxRestore(VXString pDropboxPath, VXString pRev)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    // The message carries the path from the service's answer and not the revision, so a script
    // that needs the revision has to remember it.
    auto restored = poster(controller, "tolvDropboxRestored");
    request(controller,
            {VXDropboxCall::Host::Api,
             "POST",
             servicePath(controller, "restore", textOf(pDropboxPath)),
             {{"rev", textOf(pRev)}}},
            "tolvDropboxRestoreError", [restored](const VXHttpResponse& response) {
                restored({VXMessageArgument::text(VXJsonTextMember(VXJsonDocument(response.body).object(), "path"))});
            });
}

void tolvDropboxLoadSharableURL(VXString pDropboxPath)
{
    loadLink(pDropboxPath, "shares", {{"short_url", "true"}}, "tolvDropboxSharableURLLoaded",
             "tolvDropboxLoadSharableURLError");
}

void tolvDropboxLoadStreamableURL(VXString pDropboxPath)
{
    loadLink(pDropboxPath, "media", {}, "tolvDropboxStreamableURLLoaded", "tolvDropboxLoadStreamableURLError");
}

void tolvDropboxLoadSearch(VXString pDropboxPath, VXString pKeyword)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = textOf(pDropboxPath);
    auto loaded = poster(controller, "tolvDropboxSearchLoaded");
    request(controller,
            {VXDropboxCall::Host::Api, "GET", servicePath(controller, "search", path), {{"query", textOf(pKeyword)}}},
            "tolvDropboxLoadSearchError", [loaded, path](const VXHttpResponse& response) {
                // Folders that match the keyword are left out by filePathsOf. A search that finds
                // no files still posts its message, with an empty list.
                loaded({VXMessageArgument::text(path),
                        VXMessageArgument::text(filePathsOf(VXJsonDocument(response.body).array()))});
            });
}

void tolvDropboxLoadThumbnail(VXString pDropboxPath, VXString pLocalPath, VXEnum<kThumbnailWords> pSize)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = textOf(pDropboxPath);
    const std::string local = textOf(pLocalPath);
    // Takes the last four characters, dot included, so "/a.png" gives ".png". A path of four
    // characters or fewer gives an empty extension and so a JPEG.
    std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : extension)
        c = char(g_ascii_toupper(c));
    // PNG and GIF files get PNG thumbnails, and other files JPEG. The letters were raised to upper
    // case above, so ".gif" and ".GIF" are treated alike.
    const char* format = extension == ".PNG" || extension == ".GIF" ? "PNG" : "JPEG";
    VXDropboxCall call{VXDropboxCall::Host::Content,
                       "GET",
                       servicePath(controller, "thumbnails", path),
                       {{"size", thumbnailSize(pSize.value)}, {"format", format}}};
    call.outputFile = local;
    auto loaded = poster(controller, "tolvDropboxThumbnailLoaded");
    request(
        controller, call, "tolvDropboxThumbnailLoadError",
        [loaded, path, local](const VXHttpResponse& response) {
            const auto metadata = DropboxParseMetadata(response.header("x-dropbox-metadata"));
            // The service's path is preferred when the header could be read, so it may be spelled
            // differently from the requested one. Cancelling still goes by the requested spelling.
            loaded({VXMessageArgument::text(metadata ? metadata->path : path), VXMessageArgument::text(local)});
        },
        thumbnailKey(path, pSize.value));
}

void tolvDropboxCancelThumbnailLoad(VXString pDropboxPath, VXEnum<kThumbnailWords> pSize)
{
    // Both the path and the size must match those of the load, or the key names another request.
    if (DropboxController* controller = DropboxForRequest())
        controller->cancel(thumbnailKey(textOf(pDropboxPath), pSize.value));
}

namespace {

// The paths of the changed entries that carry a file's record.
std::string changedFiles(JsonArray* entries)
{
    std::vector<std::string> paths;
    for (size_t i = 0; i < VXJsonLength(entries); ++i) {
        // An entry is an array whose second element, at index 1, is the record. Entries that have
        // no object there, such as those of removed items, are skipped and so do not show in the
        // list.
        JsonObject* record = VXJsonObjectOf(VXJsonElement(VXJsonArrayOf(VXJsonElement(entries, i)), 1));
        if (!record || VXJsonFlagMember(record, "is_dir"))
            continue;
        paths.push_back(VXJsonTextMember(record, "path"));
    }
    return joinedPaths(paths);
}

} // namespace

void tolvDropboxLoadDelta(VXData pCursor)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string cursor = bytesOf(pCursor);
    VXDropboxCall call{VXDropboxCall::Host::Api, "POST", "/delta"};
    // The cursor is raw data from the script but has to travel as text, so bytes that are not
    // valid UTF-8 are left out of the call. An empty cursor is valid and is sent as an empty
    // parameter.
    if (g_utf8_validate(cursor.data(), gssize(cursor.size()), nullptr))
        call.parameters.emplace_back("cursor", cursor);
    auto loaded = poster(controller, "tolvDropboxDeltaLoaded");
    request(controller, call, "tolvDropboxDeltaError", [loaded](const VXHttpResponse& response) {
        const VXJsonDocument answer(response.body);
        JsonObject* delta = answer.object();
        // The arguments are the changed files, the new cursor as data, and two flags as "true" or
        // "false". A script passes the cursor to the next call, and has_more tells it that further
        // changes are waiting.
        loaded({VXMessageArgument::text(changedFiles(VXJsonArrayMember(delta, "entries"))),
                VXMessageArgument::data(VXJsonTextMember(delta, "cursor")),
                VXMessageArgument::text(VXJsonFlagMember(delta, "reset") ? "true" : "false"),
                VXMessageArgument::text(VXJsonFlagMember(delta, "has_more") ? "true" : "false")});
    });
}
