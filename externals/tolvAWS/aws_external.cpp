// The AWS external: scripts reach Amazon S3 (buckets and objects) and SimpleDB (domains and items) through it. Every
// command that talks to a service starts a request on the external's poll thread and returns; the outcome comes later
// as a message to the object whose script started it. Item lists are local, and their handlers answer at once.
#include "externals/support/vx_glue.h"
#include "externals/support/web/vx_http.h"
#include "externals/tolvAWS/client_controller.h"

#include <cstdio>

namespace {

// Connects script commands for S3 and SimpleDB to one ClientController. A handler checks that
// credentials are set, copies its arguments into a request and hands it to the controller, or
// posts the signing of a URL to the loop itself. Item lists stay with the controller under text
// handles, which scripts pass back to fill, read, send or release them. The loop and the
// controller are shared by all handlers and exist from startup to shutdown, so startup must have
// succeeded before a handler runs.
VXPollLoop gLoop;
// Null before a successful startup and after shutdown. The handlers use it without a test; the two
// exported functions at the end do test it.
std::shared_ptr<ClientController> gController;

constexpr const char* kNoCredentials = "AWS credentials not set";
constexpr const char* kNoItems = "items do not exist";
constexpr const char* kNoItem = "item does not exist";

// The numbers index kCannedACLs, so both must keep one order: "public read" is 1, and entry 1
// there is "public-read". A new value goes into the enum, the words and the header values alike.
enum Acl : int32_t {
    kPrivate,
    kPublicRead,
    kPublicReadWrite,
    kAuthenticatedRead,
    kBucketOwnerRead,
    kBucketOwnerFullControl
};
constexpr VXEnumWord kAclWords[] = {
    {"private", kPrivate},
    {"public read", kPublicRead},
    {"public read write", kPublicReadWrite},
    {"authenticated read", kAuthenticatedRead},
    {"bucket owner read", kBucketOwnerRead},
    {"bucket owner full control", kBucketOwnerFullControl},
};
using AclWord = VXEnum<kAclWords>;

// The x-amz-acl value of each canned ACL, in the order of its number.
constexpr const char* kCannedACLs[] = {"private",           "public-read",
                                       "public-read-write", "authenticated-read",
                                       "bucket-owner-read", "bucket-owner-full-control"};

enum Protocol : int32_t { kHttps, kHttp };
constexpr VXEnumWord kProtocolWords[] = {{"HTTPS", kHttps}, {"HTTP", kHttp}};
enum Verb : int32_t { kGet, kPut, kHead };
constexpr VXEnumWord kVerbWords[] = {{"GET", kGet}, {"PUT", kPut}, {"HEAD", kHead}};
enum Flag : int32_t { kFalse = 0, kTrue = 1 };
constexpr VXEnumWord kBoolWords[] = {{"true", kTrue}, {"false", kFalse}};

using vx_values::bytesOf;
using vx_values::stringOf;
using vx_values::textOf;

// A canned ACL outside the list sends none.
std::string cannedACL(int32_t number)
{
    // Tested before the array is read: 0 to 5 name an entry, while -1 or 6 gives an empty string.
    if (number < 0 || number >= static_cast<int32_t>(std::size(kCannedACLs)))
        return {};
    return kCannedACLs[number];
}

bool tolvAWSStartup()
{
    // The loop comes first because the controller is built on it. If it does not start,
    // gController stays null and the external reports failure.
    if (!gLoop.start())
        return false;
    gController = std::make_shared<ClientController>(gLoop);
    return true;
}

// Running requests stop with the external, and no message follows.
void tolvAWSShutdown()
{
    // Startup in reverse: the requests are stopped while the loop still runs, then the loop, and
    // the controller goes last. After a failed startup there is no controller, and stopAll is
    // skipped.
    if (gController && gLoop.running())
        gController->stopAll();
    gLoop.stop();
    gController.reset();
}

// Until this has run, the S3 and SimpleDB commands that need a service raise kNoCredentials. The
// timeout is 240 when the script gives none.
void tolvAWSSetCredentials(VXString pAccessKeyID, VXString pSecretAccessKey, int32_t pTimeout)
{
    gController->setCredentials({textOf(pAccessKeyID), textOf(pSecretAccessKey)}, pTimeout);
}

// Tests and reports in one expression: callers rely on VXExceptionRaise answering false, so a
// false result means that the error is already raised and they simply return.
bool haveS3Client()
{
    return gController->s3Client() || VXExceptionRaise("%s", kNoCredentials);
}

// The common way for S3 requests that write no local file, which is what the empty second argument
// says. The result is the controller's number for the request, or 0 with the error raised; 0 is
// below the range that tolvAWSS3Cancel accepts.
int32_t startS3(S3Request request)
{
    if (!haveS3Client())
        return 0;
    return gController->startS3(std::move(request), {});
}

int32_t tolvAWSS3GetBuckets()
{
    return startS3({.kind = S3RequestKind::ListBuckets});
}

int32_t tolvAWSS3CreateBucket(VXString pBucket)
{
    return startS3({.kind = S3RequestKind::CreateBucket, .bucket = textOf(pBucket)});
}

int32_t tolvAWSS3DeleteBucket(VXString pBucket)
{
    return startS3({.kind = S3RequestKind::DeleteBucket, .bucket = textOf(pBucket)});
}

// Long listings come in pages: S3 lists keys in order and starts after the marker, so passing the
// last key of one answer fetches the next page. With prefix "a/" and delimiter "/", deeper keys
// are grouped instead of listed singly.
int32_t tolvAWSS3GetObjectsInBucket(VXString pBucket, VXString pPrefix, VXString pMarker, VXString pDelimiter,
                                    int32_t pMaxKeys)
{
    return startS3({.kind = S3RequestKind::ListObjects,
                    .bucket = textOf(pBucket),
                    .prefix = textOf(pPrefix),
                    .marker = textOf(pMarker),
                    .delimiter = textOf(pDelimiter),
                    .maxKeys = pMaxKeys});
}

// Only the path goes into the request, as bodyFile; tolvAWSS3PutObject fills body with the data
// instead. A request sets one of the two.
int32_t tolvAWSS3PutObjectFromFile(VXString pBucket, VXString pKey, VXString pFilePath, AclWord pACL)
{
    return startS3({.kind = S3RequestKind::PutObject,
                    .bucket = textOf(pBucket),
                    .key = textOf(pKey),
                    .bodyFile = textOf(pFilePath),
                    .cannedACL = cannedACL(pACL.value)});
}

int32_t tolvAWSS3PutObject(VXString pBucket, VXString pKey, VXData pData, AclWord pACL)
{
    return startS3({.kind = S3RequestKind::PutObject,
                    .bucket = textOf(pBucket),
                    .key = textOf(pKey),
                    .body = bytesOf(pData),
                    .cannedACL = cannedACL(pACL.value)});
}

// The file is replaced only by a whole object: until then, and after any failure, it stays as it was.
int32_t tolvAWSS3GetObjectToFile(VXString pBucket, VXString pKey, VXString pFilePath)
{
    // Checked here and not through startS3, since the path must go along to the controller.
    // Missing credentials are thus reported before a bad path.
    if (!haveS3Client())
        return 0;
    const std::string path = textOf(pFilePath);
    // Asked before the request starts, so that a path that cannot be written fails at once in the
    // command and not after a download.
    if (!VXCanReplaceFile(path)) {
        VXExceptionRaise("could not write to file");
        return 0;
    }
    S3Request request{.kind = S3RequestKind::GetObject, .bucket = textOf(pBucket), .key = textOf(pKey)};
    return gController->startS3(std::move(request), path);
}

// The same kind of request as tolvAWSS3GetObjectToFile; the empty path that startS3 passes is the
// only difference.
int32_t tolvAWSS3GetObject(VXString pBucket, VXString pKey)
{
    return startS3({.kind = S3RequestKind::GetObject, .bucket = textOf(pBucket), .key = textOf(pKey)});
}

int32_t tolvAWSS3DeleteObject(VXString pBucket, VXString pKey)
{
    return startS3({.kind = S3RequestKind::DeleteObject, .bucket = textOf(pBucket), .key = textOf(pKey)});
}

// Made on the poll thread from copies, with the client that was current when the command ran.
void tolvAWSS3GetPresignedURL(VXString pBucket, VXString pKey, VXString pContentType, int32_t pExpiry,
                              VXEnum<kProtocolWords> pProtocol, VXEnum<kVerbWords> pHTTPVerb)
{
    // Taken now, because the job below runs later on another thread, outside the script's context.
    std::shared_ptr<VXSharedObject> me = VXShareContextMe();
    // The job shares ownership of this client, so setting other credentials in the meantime
    // neither frees it nor changes what it signs with.
    std::shared_ptr<const S3Client> client = gController->s3Client();
    if (!client) {
        VXExceptionRaise("%s", kNoCredentials);
        return;
    }
    // The endpoint and region are read from the environment here, on the command's thread, and
    // travel with the request. HTTPS and GET also serve for any number that is not one of the
    // named choices.
    S3PresignedRequest request{.bucket = textOf(pBucket),
                               .key = textOf(pKey),
                               .contentType = textOf(pContentType),
                               .expirySeconds = pExpiry,
                               .scheme = pProtocol.value == kHttp ? AwsScheme::Http : AwsScheme::Https,
                               .verb = pHTTPVerb.value == kPut    ? S3PresignedVerb::Put
                                       : pHTTPVerb.value == kHead ? S3PresignedVerb::Head
                                                                  : S3PresignedVerb::Get,
                               .endpoint = AwsS3Endpoint(),
                               .region = AwsS3Region()};
    // The clock is read when the job runs, not when the command was called.
    gLoop.post([me, client, request = std::move(request)] {
        const std::optional<std::string> url = client->presignedURL(request, std::chrono::system_clock::now());
        // Without an object to receive it, neither the URL nor the error can be delivered.
        if (!me)
            return;
        if (url)
            VXPostMessage(me, "tolvAWSS3PresignedURL",
                          {VXMessageArgument::text(request.bucket), VXMessageArgument::text(request.key),
                           VXMessageArgument::text(*url)});
        else
            VXPostMessage(me, "tolvAWSError", {VXMessageArgument::text("could not create url")});
    });
}

// Answers empty text on success and "could not cancel" for a number that is not running or was
// never valid. Missing credentials raise an error instead, with an empty result.
VXString tolvAWSS3Cancel(VXNumber pID)
{
    if (!haveS3Client())
        return {};
    const double id = VXNativeNumberRealValue(pID.object);
    // The range is tested first, since converting a double outside it to int32_t is undefined. The
    // last comparison refuses fractions: 2.5 converts to 2, which is not equal. NaN fails the
    // first test.
    const bool issued = id >= 1 && id <= INT32_MAX && id == static_cast<int32_t>(id);
    if (!issued || !gController->cancelRequest(static_cast<int32_t>(id)))
        return stringOf("could not cancel");
    return {};
}

bool haveSimpleDBClient()
{
    return gController->hasSimpleDBClient() || VXExceptionRaise("%s", kNoCredentials);
}

// The SimpleDB counterpart of startS3, but it returns no number, so scripts get nothing to cancel
// by.
void startSimpleDB(SimpleDBRequest request)
{
    if (haveSimpleDBClient())
        gController->startSimpleDB(std::move(request));
}

void tolvAWSSimpleDBCreateDomain(VXString pDomain)
{
    startSimpleDB({.kind = SimpleDBRequestKind::CreateDomain, .domain = textOf(pDomain)});
}

// An empty token asks for the first page; the token from one answer asks for the next.
void tolvAWSSimpleDBListDomains(VXString pNextToken)
{
    startSimpleDB({.kind = SimpleDBRequestKind::ListDomains, .nextToken = textOf(pNextToken)});
}

void tolvAWSSimpleDBDeleteDomain(VXString pDomain)
{
    startSimpleDB({.kind = SimpleDBRequestKind::DeleteDomain, .domain = textOf(pDomain)});
}

// No attribute names are sent, so the service answers with all attributes of the item.
void tolvAWSSimpleDBGetItem(VXString pDomain, VXString pItemName)
{
    startSimpleDB({.kind = SimpleDBRequestKind::GetAttributes, .domain = textOf(pDomain), .item = textOf(pItemName)});
}

// Shared ownership keeps the list alive for the caller even if its handle is removed meanwhile.
// Null means that the error is already raised, so callers just stop.
std::shared_ptr<ItemList> itemsOf(VXString handle)
{
    std::shared_ptr<ItemList> list = gController->itemLists().find(textOf(handle));
    if (!list)
        VXExceptionRaise("%s", kNoItems);
    return list;
}

// What the script's list holds now is what the request sends.
void tolvAWSSimpleDBPut(VXString pDomain, VXString pItemsPointer)
{
    // Tested before the handle is looked up, so missing credentials are the error reported when
    // both are wrong. After that the controller is called directly, as startSimpleDB would only
    // repeat the test.
    if (!haveSimpleDBClient())
        return;
    if (const std::shared_ptr<ItemList> list = itemsOf(pItemsPointer))
        gController->startSimpleDB(
            {.kind = SimpleDBRequestKind::BatchPut, .domain = textOf(pDomain), .items = list->items()});
}

// An item without attributes is deleted whole; one with attributes loses just those name and value pairs.
void tolvAWSSimpleDBDelete(VXString pDomain, VXString pItemsPointer)
{
    if (!haveSimpleDBClient())
        return;
    if (const std::shared_ptr<ItemList> list = itemsOf(pItemsPointer))
        gController->startSimpleDB(
            {.kind = SimpleDBRequestKind::BatchDelete, .domain = textOf(pDomain), .items = list->items()});
}

// A following page needs the same query together with the token from the answer before.
void tolvAWSSimpleDBQuery(VXString pQueryString, VXString pNextToken)
{
    startSimpleDB(
        {.kind = SimpleDBRequestKind::Select, .expression = textOf(pQueryString), .nextToken = textOf(pNextToken)});
}

// Needs no credentials. The controller holds the list under the returned handle until
// tolvAWSSimpleDBReleaseItems removes it, so a script should release each list that it creates.
VXString tolvAWSSimpleDBCreateItems()
{
    return stringOf(gController->itemLists().add(std::make_shared<ItemList>()));
}

void tolvAWSSimpleDBReleaseItems(VXString pItemsPointer)
{
    // Looked up first so that an unknown handle raises an error; releasing the same list twice
    // therefore fails the second time.
    if (itemsOf(pItemsPointer))
        gController->itemLists().remove(textOf(pItemsPointer));
}

void tolvAWSSimpleDBAddItem(VXString pItemsPointer, VXString pItemName)
{
    const std::shared_ptr<ItemList> list = itemsOf(pItemsPointer);
    // The null test comes first, so an unknown handle raises just its own error and not the
    // duplicate one as well.
    if (list && !list->addItem(textOf(pItemName)))
        VXExceptionRaise("item already exists");
}

// The pointer leads into the list and owns nothing. The controller keeps the list alive once the
// local shared_ptr is gone, so use the pointer at once, before the list is changed or released.
// Null means that an error, for the list or for the item, is already raised.
SimpleDBItem* itemOf(VXString handle, VXString name)
{
    const std::shared_ptr<ItemList> list = itemsOf(handle);
    if (!list)
        return nullptr;
    SimpleDBItem* item = list->find(textOf(name));
    if (!item)
        VXExceptionRaise("%s", kNoItem);
    return item;
}

void tolvAWSSimpleDBAddAttribute(VXString pItemsPointer, VXString pItemName, VXString pAttributeName,
                                 VXString pAttributeValue, VXEnum<kBoolWords> pReplace)
{
    if (SimpleDBItem* item = itemOf(pItemsPointer, pItemName))
        item->attributes.push_back({textOf(pAttributeName), textOf(pAttributeValue), pReplace.value == kTrue});
}

VXString tolvAWSSimpleDBListItems(VXString pItemsPointer)
{
    const std::shared_ptr<ItemList> list = itemsOf(pItemsPointer);
    if (!list)
        return {};
    std::string names;
    // The separator goes before each name but the first, so items "a" and "b" give two lines
    // without a final line break, and an empty list gives empty text.
    for (const SimpleDBItem& item : list->items())
        names += (names.empty() ? "" : "\n") + item.name;
    return stringOf(names);
}

// The count is also the highest number that attributeOf accepts. 0 means no attributes, or a
// failed lookup with its error raised.
int32_t tolvAWSSimpleDBAttributeCount(VXString pItemsPointer, VXString pItemName)
{
    const SimpleDBItem* item = itemOf(pItemsPointer, pItemName);
    return item ? static_cast<int32_t>(item->attributes.size()) : 0;
}

// The attribute of the number, counted from 1, or null with the error raised.
const SimpleDBAttribute* attributeOf(VXString handle, VXString name, int32_t number)
{
    const SimpleDBItem* item = itemOf(handle, name);
    if (!item)
        return nullptr;
    // The test for less than 1 comes first, so a negative number is never cast to size_t. With
    // three attributes, 3 reads index 2, while 0 and 4 raise the error.
    if (number < 1 || static_cast<size_t>(number) > item->attributes.size()) {
        VXExceptionRaise("attribute %d does not exist", number);
        return nullptr;
    }
    return &item->attributes[static_cast<size_t>(number) - 1];
}

// Empty text comes back when the lookup failed; the error that attributeOf raised tells this from
// an empty name.
VXString tolvAWSSimpleDBAttributeName(VXString pItemsPointer, VXString pItemName, int32_t pAttributeNumber)
{
    const SimpleDBAttribute* attribute = attributeOf(pItemsPointer, pItemName, pAttributeNumber);
    return attribute ? stringOf(attribute->name) : VXString{};
}

VXString tolvAWSSimpleDBAttributeValue(VXString pItemsPointer, VXString pItemName, int32_t pAttributeNumber)
{
    const SimpleDBAttribute* attribute = attributeOf(pItemsPointer, pItemName, pAttributeNumber);
    return attribute ? stringOf(attribute->value) : VXString{};
}

// These tables name the parameters in the order of the C++ functions, and handlers with the same
// parameters share one. Defaults are written as text, also for numbers, as with "240" for the
// int32_t timeout.
constexpr VXParameter kCredentialsParameters[] = {
    {"pAccessKeyID"}, {"pSecretAccessKey"}, VXOptional("pTimeout", "240")};
constexpr VXParameter kDomainParameters[] = {{"pDomain"}};
constexpr VXParameter kNextTokenParameters[] = {VXOptional("pNextToken")};
constexpr VXParameter kItemsParameters[] = {{"pItemsPointer"}};
constexpr VXParameter kItemParameters[] = {{"pItemsPointer"}, {"pItemName"}};
constexpr VXParameter kAttributeParameters[] = {
    {"pItemsPointer"}, {"pItemName"}, {"pAttributeName"}, {"pAttributeValue"}, VXOptional("pReplace", "true")};
constexpr VXParameter kDomainItemsParameters[] = {{"pDomain"}, {"pItemsPointer"}};
constexpr VXParameter kQueryParameters[] = {{"pQueryString"}, VXOptional("pNextToken")};
constexpr VXParameter kAttributeNumberParameters[] = {{"pItemsPointer"}, {"pItemName"}, {"pAttributeNumber"}};
constexpr VXParameter kGetItemParameters[] = {{"pDomain"}, {"pItemName"}};
constexpr VXParameter kBucketParameters[] = {{"pBucket"}};
constexpr VXParameter kListObjectsParameters[] = {{"pBucket"},
                                                  VXOptional("pPrefix"),
                                                  VXOptional("pMarker"),
                                                  VXOptional("pDelimiter"),
                                                  VXOptional("pMaxKeys", "1000")};
constexpr VXParameter kPutFileParameters[] = {{"pBucket"}, {"pKey"}, {"pFilePath"}, VXOptional("pACL", "private")};
constexpr VXParameter kPutDataParameters[] = {{"pBucket"}, {"pKey"}, {"pData"}, VXOptional("pACL", "private")};
constexpr VXParameter kGetFileParameters[] = {{"pBucket"}, {"pKey"}, {"pFilePath"}};
constexpr VXParameter kObjectParameters[] = {{"pBucket"}, {"pKey"}};
// The expiry is in seconds, so the default of 86400 is one day.
constexpr VXParameter kPresignParameters[] = {{"pBucket"},
                                              {"pKey"},
                                              VXOptional("pContentType", "image/jpeg"),
                                              VXOptional("pExpiry", "86400"),
                                              VXOptional("pProtocol", "HTTPS"),
                                              VXOptional("pHTTPVerb", "GET")};
constexpr VXParameter kCancelParameters[] = {{"pID"}};

using vx_system_thread::command;
using vx_system_thread::function;

// Each entry ties a handler to its parameter table and script name. S3 requests are registered as
// commands although they return a number; the entries made with function are those that read or
// create item lists.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    command<tolvAWSSetCredentials, kCredentialsParameters>("tolvAWSSetCredentials"),
    command<tolvAWSSimpleDBCreateDomain, kDomainParameters>("tolvAWSSimpleDBCreateDomain"),
    command<tolvAWSSimpleDBListDomains, kNextTokenParameters>("tolvAWSSimpleDBListDomains"),
    command<tolvAWSSimpleDBDeleteDomain, kDomainParameters>("tolvAWSSimpleDBDeleteDomain"),
    function<tolvAWSSimpleDBCreateItems, kVXNoParameters>("tolvAWSSimpleDBCreateItems"),
    command<tolvAWSSimpleDBReleaseItems, kItemsParameters>("tolvAWSSimpleDBReleaseItems"),
    command<tolvAWSSimpleDBAddItem, kItemParameters>("tolvAWSSimpleDBAddItem"),
    command<tolvAWSSimpleDBAddAttribute, kAttributeParameters>("tolvAWSSimpleDBAddAttribute"),
    command<tolvAWSSimpleDBPut, kDomainItemsParameters>("tolvAWSSimpleDBPut"),
    command<tolvAWSSimpleDBDelete, kDomainItemsParameters>("tolvAWSSimpleDBDelete"),
    command<tolvAWSSimpleDBQuery, kQueryParameters>("tolvAWSSimpleDBQuery"),
    function<tolvAWSSimpleDBListItems, kItemsParameters>("tolvAWSSimpleDBListItems"),
    function<tolvAWSSimpleDBAttributeCount, kItemParameters>("tolvAWSSimpleDBAttributeCount"),
    function<tolvAWSSimpleDBAttributeName, kAttributeNumberParameters>("tolvAWSSimpleDBAttributeName"),
    function<tolvAWSSimpleDBAttributeValue, kAttributeNumberParameters>("tolvAWSSimpleDBAttributeValue"),
    command<tolvAWSSimpleDBGetItem, kGetItemParameters>("tolvAWSSimpleDBGetItem"),
    command<tolvAWSS3GetBuckets, kVXNoParameters>("tolvAWSS3GetBuckets"),
    command<tolvAWSS3CreateBucket, kBucketParameters>("tolvAWSS3CreateBucket"),
    command<tolvAWSS3DeleteBucket, kBucketParameters>("tolvAWSS3DeleteBucket"),
    command<tolvAWSS3GetObjectsInBucket, kListObjectsParameters>("tolvAWSS3GetObjectsInBucket"),
    command<tolvAWSS3PutObjectFromFile, kPutFileParameters>("tolvAWSS3PutObjectFromFile"),
    command<tolvAWSS3PutObject, kPutDataParameters>("tolvAWSS3PutObject"),
    command<tolvAWSS3GetObjectToFile, kGetFileParameters>("tolvAWSS3GetObjectToFile"),
    command<tolvAWSS3GetObject, kObjectParameters>("tolvAWSS3GetObject"),
    command<tolvAWSS3DeleteObject, kObjectParameters>("tolvAWSS3DeleteObject"),
    command<tolvAWSS3GetPresignedURL, kPresignParameters>("tolvAWSS3GetPresignedURL"),
    command<tolvAWSS3Cancel, kCancelParameters>("tolvAWSS3Cancel"),
    VXHandlersEnd(),
};

} // namespace

// Startup and shutdown are given here, as the handlers depend on the loop and the controller that
// they create and release.
VX_EXTERNAL("tolvAWS", kZKExternalHandlers, tolvAWSStartup, tolvAWSShutdown)

// Custom parameters copied into every S3 request, for code that loads the external itself: no handler sets them. On
// the main thread, while the external is initialised.
extern "C" __attribute__((visibility("default"))) void tolvAWSS3SetCustomParameter(const char* name, const char* value)
{
    // A call before startup or after shutdown finds no controller and does nothing, so the
    // parameter is not remembered for later. The name and value may be null, which is ignored as
    // well.
    if (gController && name && value)
        gController->addCustomParameter(name, value);
}

extern "C" __attribute__((visibility("default"))) void tolvAWSS3RemoveCustomParameter(const char* name)
{
    if (gController && name)
        gController->removeCustomParameter(name);
}
