// The request commands: each starts one call of the service and returns; its outcome comes later as a message to
// the controller's receiver.
#include "externals/tolvDropbox/dropbox_requests.h"

#include <glib.h>
#include <json-glib/json-glib.h>

#include <cstdio>
#include <memory>

namespace {

using Arguments = std::vector<VXMessageArgument>;

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};

// A parsed JSON answer, kept alive with its parser.
struct JsonAnswer {
    std::unique_ptr<JsonParser, GObjectRelease> parser{json_parser_new()};
    JsonNode* root = nullptr;

    explicit JsonAnswer(const std::string& text)
    {
        if (json_parser_load_from_data(parser.get(), text.data(), gssize(text.size()), nullptr))
            root = json_parser_get_root(parser.get());
    }
    JsonObject* object() const { return root && JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr; }
    JsonArray* array() const { return root && JSON_NODE_HOLDS_ARRAY(root) ? json_node_get_array(root) : nullptr; }
};

std::string textMember(JsonObject* object, const char* name)
{
    JsonNode* node = object ? json_object_get_member(object, name) : nullptr;
    if (!node || !JSON_NODE_HOLDS_VALUE(node))
        return {};
    if (json_node_get_value_type(node) == G_TYPE_STRING)
        return json_node_get_string(node);
    if (json_node_get_value_type(node) == G_TYPE_INT64)
        return std::to_string(json_node_get_int(node));
    return {};
}

long long integerMember(JsonObject* object, const char* name)
{
    JsonNode* node = object ? json_object_get_member(object, name) : nullptr;
    return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == G_TYPE_INT64
               ? json_node_get_int(node)
               : 0;
}

bool flagMember(JsonObject* object, const char* name)
{
    JsonNode* node = object ? json_object_get_member(object, name) : nullptr;
    return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == G_TYPE_BOOLEAN &&
           json_node_get_boolean(node);
}

std::string jsonText(JsonNode* node)
{
    std::unique_ptr<JsonGenerator, GObjectRelease> generator(json_generator_new());
    json_generator_set_root(generator.get(), node);
    std::unique_ptr<gchar, decltype(&g_free)> text(json_generator_to_data(generator.get(), nullptr), g_free);
    return text ? text.get() : "";
}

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
    for (guint i = 0; records && i < json_array_get_length(records); ++i) {
        JsonNode* item = json_array_get_element(records, i);
        if (!JSON_NODE_HOLDS_OBJECT(item) || flagMember(json_node_get_object(item), "is_dir"))
            continue;
        paths.push_back(textMember(json_node_get_object(item), "path"));
    }
    return joinedPaths(paths);
}

// Sends the call and posts the success message with what the answer gives, or the failure message.
void request(DropboxController* controller, const VXDropboxCall& call, const char* failure,
             std::function<void(const VXHttpResponse&)> succeeded, std::string cancelKey = {},
             DropboxController::Progress progress = {})
{
    std::weak_ptr<DropboxController> self = controller->weak_from_this();
    controller->send(
        call,
        [self, failure, succeeded = std::move(succeeded)](const VXHttpResponse& response) {
            auto owner = self.lock();
            if (!owner)
                return;
            if (!response.succeeded()) {
                owner->post(failure, {VXMessageArgument::text(VXDropboxErrorDescription(response))});
                return;
            }
            succeeded(response);
        },
        std::move(cancelKey), std::move(progress));
}

// Posts the message with the controller's receiver of the moment.
std::function<void(Arguments)> poster(DropboxController* controller, const char* message)
{
    std::weak_ptr<DropboxController> self = controller->weak_from_this();
    return [self, message](Arguments arguments) {
        if (auto owner = self.lock())
            owner->post(message, std::move(arguments));
    };
}

std::string servicePath(DropboxController* controller, const char* call, const std::string& path)
{
    const bool slash = !path.empty() && path.front() == '/';
    return std::string("/") + call + "/" + controller->root() + (slash ? "" : "/") + path;
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

const char* thumbnailSize(int32_t size)
{
    return size == 0 ? "small" : kThumbnailWords[size].word;
}

std::string thumbnailKey(const std::string& path, int32_t size)
{
    return "thumbnail\n" + path + "\n" + thumbnailSize(size);
}

VXDropboxCall fileOperation(DropboxController* controller, const char* operation, VXOAuth1Parameters parameters)
{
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
                JsonAnswer answer(response.body);
                JsonObject* info = answer.object();
                JsonNode* quotaNode = info ? json_object_get_member(info, "quota_info") : nullptr;
                JsonObject* quota =
                    quotaNode && JSON_NODE_HOLDS_OBJECT(quotaNode) ? json_node_get_object(quotaNode) : nullptr;
                char quotaText[96];
                snprintf(quotaText, sizeof quotaText, "%lld,%lld,%lld", integerMember(quota, "normal"),
                         integerMember(quota, "shared"), integerMember(quota, "quota"));
                loaded({VXMessageArgument::text(textMember(info, "display_name")),
                        VXMessageArgument::text(textMember(info, "uid")),
                        VXMessageArgument::text(textMember(info, "country")),
                        VXMessageArgument::text(textMember(info, "referral_link")),
                        VXMessageArgument::text(quotaText)});
            });
}

void tolvDropboxUpload(VXString pFileName, VXString pDropboxPath, VXString pLocalPath, VXString pParentRev)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string destination = joined(DropboxText(pDropboxPath), DropboxText(pFileName));
    const std::string local = DropboxText(pLocalPath);
    const std::string parentRev = DropboxText(pParentRev);
    VXDropboxCall call{VXDropboxCall::Host::Content,
                       "PUT",
                       servicePath(controller, "files_put", destination),
                       {{"overwrite", "false"}}};
    if (!parentRev.empty())
        call.parameters.emplace_back("parent_rev", parentRev);
    call.bodyFile = local;
    auto uploaded = poster(controller, "tolvDropboxUploaded");
    auto progressed = poster(controller, "tolvDropboxUploadProgress");
    request(
        controller, call, "tolvDropboxUploadError",
        [uploaded, destination, local](const VXHttpResponse& response) {
            JsonAnswer answer(response.body);
            uploaded({VXMessageArgument::text(destination), VXMessageArgument::text(local),
                      VXMessageArgument::text(textMember(answer.object(), "rev"))});
        },
        "upload\n" + destination,
        [progressed, destination, local](double fraction) {
            progressed({VXMessageArgument::text(destination), VXMessageArgument::text(local),
                        VXMessageArgument::real(fraction)});
        });
}

void tolvDropboxCancelUpload(VXString pDropboxPath)
{
    if (DropboxController* controller = DropboxForRequest())
        controller->cancel("upload\n" + DropboxText(pDropboxPath));
}

void tolvDropboxDownload(VXString pDropboxPath, VXString pLocalPath, VXString pRev)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = DropboxText(pDropboxPath);
    const std::string local = DropboxText(pLocalPath);
    const std::string rev = DropboxText(pRev);
    VXDropboxCall call{VXDropboxCall::Host::Content, "GET", servicePath(controller, "files", path)};
    if (!rev.empty())
        call.parameters.emplace_back("rev", rev);
    call.outputFile = local;
    auto downloaded = poster(controller, "tolvDropboxDownloaded");
    auto progressed = poster(controller, "tolvDropboxDownloadProgress");
    request(
        controller, call, "tolvDropboxDownloadError",
        [downloaded, local](const VXHttpResponse& response) {
            const auto metadata = DropboxParseMetadata(response.header("x-dropbox-metadata"));
            std::string type = response.header("content-type");
            if (metadata && !metadata->mimeType.empty())
                type = metadata->mimeType;
            downloaded({VXMessageArgument::text(local), VXMessageArgument::text(type),
                        VXMessageArgument::text(metadata ? metadata->rev : std::string())});
        },
        "download\n" + path,
        [progressed, local](double fraction) {
            progressed({VXMessageArgument::text(local), VXMessageArgument::real(fraction)});
        });
}

void tolvDropboxCancelDownload(VXString pDropboxPath)
{
    if (DropboxController* controller = DropboxForRequest())
        controller->cancel("download\n" + DropboxText(pDropboxPath));
}

void tolvDropboxLoadMetadata(VXString pDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    std::weak_ptr<DropboxController> self = controller->weak_from_this();
    request(controller,
            {VXDropboxCall::Host::Api, "GET", servicePath(controller, "metadata", DropboxText(pDropboxPath))},
            "tolvDropboxLoadMetadataError", [self](const VXHttpResponse& response) {
                auto owner = self.lock();
                const auto record = DropboxParseMetadata(response.body);
                if (!owner || !record)
                    return;
                // Kept under the path the service reports, which scripts then ask with.
                owner->requestMetadata()[record->path] = *record;
                owner->post("tolvDropboxMetadataLoaded", {VXMessageArgument::text(record->path)});
            });
}

void tolvDropboxCreateFolder(VXString pDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    auto created = poster(controller, "tolvDropboxFolderCreated");
    request(controller, fileOperation(controller, "create_folder", {{"path", DropboxText(pDropboxPath)}}),
            "tolvDropboxCreateFolderError", [created](const VXHttpResponse& response) {
                created({VXMessageArgument::text(textMember(JsonAnswer(response.body).object(), "path"))});
            });
}

void tolvDropboxDelete(VXString pDropboxPath)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = DropboxText(pDropboxPath);
    auto deleted = poster(controller, "tolvDropboxDeleted");
    request(controller, fileOperation(controller, "delete", {{"path", path}}), "tolvDropboxDeleteError",
            [deleted, path](const VXHttpResponse&) { deleted({VXMessageArgument::text(path)}); });
}

namespace {

void copyOrMove(const char* operation, VXString from, VXString to, const char* done, const char* failure)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string source = DropboxText(from);
    auto finished = poster(controller, done);
    request(controller, fileOperation(controller, operation, {{"from_path", source}, {"to_path", DropboxText(to)}}),
            failure, [finished, source](const VXHttpResponse& response) {
                finished({VXMessageArgument::text(source),
                          VXMessageArgument::text(textMember(JsonAnswer(response.body).object(), "path"))});
            });
}

// A call whose answer gives one member of a JSON object, posted after the requested path.
void loadLink(VXString pDropboxPath, const char* call, VXOAuth1Parameters parameters, const char* done,
              const char* failure)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = DropboxText(pDropboxPath);
    auto loaded = poster(controller, done);
    request(controller, {VXDropboxCall::Host::Api, "POST", servicePath(controller, call, path), std::move(parameters)},
            failure, [loaded, path](const VXHttpResponse& response) {
                loaded({VXMessageArgument::text(path),
                        VXMessageArgument::text(textMember(JsonAnswer(response.body).object(), "url"))});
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

void tolvDropboxLoadRevisions(VXString pDropboxPath, int32_t pLimit)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = DropboxText(pDropboxPath);
    auto loaded = poster(controller, "tolvDropboxRevisionsLoaded");
    request(controller,
            {VXDropboxCall::Host::Api,
             "GET",
             servicePath(controller, "revisions", path),
             {{"rev_limit", std::to_string(pLimit)}}},
            "tolvDropboxLoadRevisionsError", [loaded, path](const VXHttpResponse& response) {
                JsonAnswer answer(response.body);
                JsonArray* records = answer.array();
                std::vector<std::string> lines;
                for (guint i = 0; records && i < json_array_get_length(records); ++i) {
                    const auto record = DropboxParseMetadata(jsonText(json_array_get_element(records, i)));
                    if (!record || record->isFolder)
                        continue;
                    char line[512];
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
    auto restored = poster(controller, "tolvDropboxRestored");
    request(controller,
            {VXDropboxCall::Host::Api,
             "POST",
             servicePath(controller, "restore", DropboxText(pDropboxPath)),
             {{"rev", DropboxText(pRev)}}},
            "tolvDropboxRestoreError", [restored](const VXHttpResponse& response) {
                restored({VXMessageArgument::text(textMember(JsonAnswer(response.body).object(), "path"))});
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
    const std::string path = DropboxText(pDropboxPath);
    auto loaded = poster(controller, "tolvDropboxSearchLoaded");
    request(
        controller,
        {VXDropboxCall::Host::Api, "GET", servicePath(controller, "search", path), {{"query", DropboxText(pKeyword)}}},
        "tolvDropboxLoadSearchError", [loaded, path](const VXHttpResponse& response) {
            loaded({VXMessageArgument::text(path),
                    VXMessageArgument::text(filePathsOf(JsonAnswer(response.body).array()))});
        });
}

void tolvDropboxLoadThumbnail(VXString pDropboxPath, VXString pLocalPath, VXEnum<kThumbnailWords> pSize)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string path = DropboxText(pDropboxPath);
    const std::string local = DropboxText(pLocalPath);
    std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : extension)
        c = char(g_ascii_toupper(c));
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
            loaded({VXMessageArgument::text(metadata ? metadata->path : path), VXMessageArgument::text(local)});
        },
        thumbnailKey(path, pSize.value));
}

void tolvDropboxCancelThumbnailLoad(VXString pDropboxPath, VXEnum<kThumbnailWords> pSize)
{
    if (DropboxController* controller = DropboxForRequest())
        controller->cancel(thumbnailKey(DropboxText(pDropboxPath), pSize.value));
}

namespace {

// The paths of the changed entries that carry a file's record.
std::string changedFiles(JsonArray* entries)
{
    std::vector<std::string> paths;
    for (guint i = 0; entries && i < json_array_get_length(entries); ++i) {
        JsonNode* entry = json_array_get_element(entries, i);
        if (!JSON_NODE_HOLDS_ARRAY(entry) || json_array_get_length(json_node_get_array(entry)) < 2)
            continue;
        JsonNode* record = json_array_get_element(json_node_get_array(entry), 1);
        if (!JSON_NODE_HOLDS_OBJECT(record) || flagMember(json_node_get_object(record), "is_dir"))
            continue;
        paths.push_back(textMember(json_node_get_object(record), "path"));
    }
    return joinedPaths(paths);
}

} // namespace

void tolvDropboxLoadDelta(VXData pCursor)
{
    DropboxController* controller = DropboxForRequest();
    if (!controller)
        return;
    const std::string cursor = DropboxBytes(pCursor);
    VXDropboxCall call{VXDropboxCall::Host::Api, "POST", "/delta"};
    if (g_utf8_validate(cursor.data(), gssize(cursor.size()), nullptr))
        call.parameters.emplace_back("cursor", cursor);
    auto loaded = poster(controller, "tolvDropboxDeltaLoaded");
    request(controller, call, "tolvDropboxDeltaError", [loaded](const VXHttpResponse& response) {
        JsonAnswer answer(response.body);
        JsonObject* delta = answer.object();
        JsonNode* entries = delta ? json_object_get_member(delta, "entries") : nullptr;
        loaded({VXMessageArgument::text(
                    changedFiles(entries && JSON_NODE_HOLDS_ARRAY(entries) ? json_node_get_array(entries) : nullptr)),
                VXMessageArgument::data(textMember(delta, "cursor")),
                VXMessageArgument::text(flagMember(delta, "reset") ? "true" : "false"),
                VXMessageArgument::text(flagMember(delta, "has_more") ? "true" : "false")});
    });
}
