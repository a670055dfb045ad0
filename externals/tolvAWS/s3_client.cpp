// The S3 requests and answers of s3_client.h, as the service's REST interface has them, signed with version 4.
#include "externals/tolvAWS/s3_client.h"

#include "externals/support/vx_percent.h"
#include "externals/tolvAWS/aws_endpoints.h"
#include "externals/tolvAWS/aws_log.h"
#include "externals/tolvAWS/aws_xml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kService = "s3";
constexpr const char* kErrorKind = "S3ServiceError";
constexpr const char* kUnsignedPayload = "UNSIGNED-PAYLOAD";
constexpr const char* kRegionWithoutConstraint = "us-east-1";
// The longest that a version 4 signature may stay valid: seven days.
constexpr int64_t kLongestExpiry = 7 * 24 * 60 * 60;
constexpr long kFirstSuccess = 200;
constexpr long kPastSuccess = 300;

struct MethodOf {
    S3RequestKind kind;
    const char* method;
};

constexpr MethodOf kMethods[] = {
    {S3RequestKind::ListBuckets, "GET"},     {S3RequestKind::CreateBucket, "PUT"},
    {S3RequestKind::DeleteBucket, "DELETE"}, {S3RequestKind::ListObjects, "GET"},
    {S3RequestKind::PutObject, "PUT"},       {S3RequestKind::GetObject, "GET"},
    {S3RequestKind::DeleteObject, "DELETE"},
};

std::string methodOf(S3RequestKind kind)
{
    for (const MethodOf& entry : kMethods) {
        if (entry.kind == kind)
            return entry.method;
    }
    return "GET";
}

bool hasObject(S3RequestKind kind)
{
    return kind == S3RequestKind::PutObject || kind == S3RequestKind::GetObject || kind == S3RequestKind::DeleteObject;
}

// The bucket is the path's first segment, so that no name can change the host that the request goes to.
std::string pathOf(const AwsEndpoint& endpoint, const S3Request& request)
{
    if (request.kind == S3RequestKind::ListBuckets)
        return endpoint.basePath + "/";
    std::string path = endpoint.basePath + "/" + VXPercentEncode(request.bucket);
    if (hasObject(request.kind))
        path += "/" + VXPercentEncode(request.key, VXSlashes::Keep);
    return path;
}

AwsParameters queryOf(const S3Request& request)
{
    AwsParameters query = request.parameters;
    if (request.kind != S3RequestKind::ListObjects)
        return query;
    const std::pair<const char*, const std::string*> optional[] = {
        {"prefix", &request.prefix}, {"marker", &request.marker}, {"delimiter", &request.delimiter}};
    for (const auto& [name, value] : optional) {
        if (!value->empty())
            query.emplace_back(name, *value);
    }
    query.emplace_back("max-keys", std::to_string(request.maxKeys));
    return query;
}

std::string locationConstraint(const std::string& region)
{
    if (region == kRegionWithoutConstraint)
        return {};
    return "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><LocationConstraint>" +
           region + "</LocationConstraint></CreateBucketConfiguration>";
}

std::string describe(const S3Request& request)
{
    std::string what = "/" + request.bucket;
    if (hasObject(request.kind))
        what += "/" + request.key;
    return what;
}

std::string serviceError(const VXHttpResponse& reply)
{
    const std::unique_ptr<XmlDocument> document = XmlDocument::parse(reply.body);
    const XmlNode* error = document ? document->root() : nullptr;
    if (!XmlIsNamed(error, "Error"))
        return AwsServiceErrorText(kErrorKind, {}, std::to_string(reply.status), {});
    return AwsServiceErrorText(kErrorKind, XmlChildText(error, "RequestId"), XmlChildText(error, "Code"),
                               XmlChildText(error, "Message"));
}

S3Reply readBuckets(const XmlNode* root)
{
    S3Reply reply;
    for (const XmlNode* bucket : XmlChildren(XmlFirstChild(root, "Buckets"), "Bucket"))
        reply.buckets.push_back(XmlChildText(bucket, "Name"));
    return reply;
}

S3Reply readObjects(const XmlNode* root)
{
    S3Reply reply;
    reply.bucketName = XmlChildText(root, "Name");
    for (const XmlNode* contents : XmlChildren(root, "Contents")) {
        S3ObjectSummary summary;
        summary.key = XmlChildText(contents, "Key");
        summary.size = std::strtoll(XmlChildText(contents, "Size").c_str(), nullptr, 10);
        summary.lastModified = XmlChildText(contents, "LastModified");
        reply.objects.push_back(std::move(summary));
    }
    return reply;
}

S3Outcome readListing(const S3Request& request, const VXHttpResponse& reply)
{
    const std::unique_ptr<XmlDocument> document = XmlDocument::parse(reply.body);
    if (!document)
        return {std::nullopt, "the service's answer could not be read"};
    if (request.kind == S3RequestKind::ListBuckets)
        return {readBuckets(document->root()), {}};
    return {readObjects(document->root()), {}};
}

} // namespace

std::string AwsServiceErrorText(const std::string& kind, const std::string& requestId, const std::string& code,
                                const std::string& message)
{
    return kind + " { RequestId:" + requestId + ", ErrorCode:" + code + ", Message:" + message + " }";
}

VXHttpRequest S3Client::prepare(const S3Request& request, std::chrono::system_clock::time_point now) const
{
    const AwsEndpoint endpoint = AwsS3Endpoint();
    const std::string region = AwsS3Region();
    VXHttpRequest http;
    http.method = methodOf(request.kind);
    if (request.kind == S3RequestKind::CreateBucket)
        http.body = locationConstraint(region);
    else if (request.kind == S3RequestKind::PutObject)
        http.body = request.body;
    http.bodyFile = request.kind == S3RequestKind::PutObject ? request.bodyFile : std::string();
    http.stallSeconds = std::max(1L, std::lround(m_timeout));
    // An object fetched into memory is the script's to hold, however large.
    http.longestBody = SIZE_MAX;

    AwsSignedRequest signing{http.method, pathOf(endpoint, request), queryOf(request), {}, {}};
    // A file is not read twice: its body goes unsigned, as the service allows.
    signing.payloadHash = http.bodyFile.empty() ? AwsSha256Hex(http.body) : kUnsignedPayload;
    signing.headers = {{"host", endpoint.authority},
                       {"x-amz-content-sha256", signing.payloadHash},
                       {"x-amz-date", AwsBasicTimestamp(now)}};
    if (request.kind == S3RequestKind::PutObject && !request.cannedACL.empty())
        signing.headers.emplace("x-amz-acl", request.cannedACL);

    const std::string query = AwsCanonicalQuery(signing.query);
    http.url = endpoint.scheme + "://" + endpoint.authority + signing.path + (query.empty() ? "" : "?" + query);
    for (const auto& [name, value] : signing.headers) {
        if (name != "host")
            http.headers.push_back(name + ": " + value);
    }
    http.headers.push_back("Authorization: " + AwsSignV4(m_credentials, {region, kService}, signing));
    // The service answers at once; waiting for a "100 Continue" only delays each body.
    http.headers.push_back("Expect:");
    return http;
}

S3Outcome S3Client::read(const S3Request& request, VXHttpResponse reply)
{
    AwsLogRequest(methodOf(request.kind), describe(request), reply.status);
    if (!reply.failure.empty())
        return {std::nullopt, reply.failure};
    if (reply.status < kFirstSuccess || reply.status >= kPastSuccess)
        return {std::nullopt, serviceError(reply)};
    if (request.kind == S3RequestKind::ListBuckets || request.kind == S3RequestKind::ListObjects)
        return readListing(request, reply);
    S3Reply answer;
    answer.body = std::move(reply.body);
    return {std::move(answer), {}};
}

std::optional<std::string> S3Client::presignedURL(const S3PresignedRequest& request,
                                                  std::chrono::system_clock::time_point now) const
{
    if (request.expirySeconds < 1 || request.expirySeconds > kLongestExpiry)
        return std::nullopt;
    S3Request object;
    object.kind = S3RequestKind::GetObject;
    object.bucket = request.bucket;
    object.key = request.key;
    constexpr const char* kVerbs[] = {"GET", "PUT", "HEAD"};
    AwsSignedRequest signing{kVerbs[static_cast<int>(request.verb)], pathOf(request.endpoint, object), {}, {}, {}};
    signing.query.emplace_back("response-content-type", request.contentType);
    signing.headers = {{"host", request.endpoint.authority}};
    AwsPresignV4(m_credentials, {request.region, kService}, now, request.expirySeconds, signing);
    const char* scheme = request.scheme == AwsScheme::Http ? "http" : "https";
    return std::string(scheme) + "://" + request.endpoint.authority + signing.path + "?" +
           AwsCanonicalQuery(signing.query);
}
