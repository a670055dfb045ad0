// The S3 client: it makes each kind of request into a signed HTTP request to the S3 address of the settings, with the
// bucket in the path and never in the host, and reads the service's answer to it.
#pragma once

#include "externals/support/web/vx_http.h"
#include "externals/tolvAWS/aws_endpoints.h"
#include "externals/tolvAWS/aws_signing.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class S3RequestKind { ListBuckets, CreateBucket, DeleteBucket, ListObjects, PutObject, GetObject, DeleteObject };

struct S3Request {
    S3RequestKind kind = S3RequestKind::ListBuckets;
    std::string bucket;
    std::string key;
    // Listing: each sent only when not empty; the maximum always.
    std::string prefix;
    std::string marker;
    std::string delimiter;
    int32_t maxKeys = 1000;
    // Storing: the body is the data unless bodyFile names a file; the canned ACL is sent when not empty.
    std::string body;
    std::string bodyFile;
    std::string cannedACL;
    // Extra query parameters, by name and value.
    AwsParameters parameters;
};

struct S3ObjectSummary {
    std::string key;
    int64_t size = 0;
    std::string lastModified;
};

// What a successful answer says, as its kind gives it.
struct S3Reply {
    std::vector<std::string> buckets;
    std::string bucketName;
    std::vector<S3ObjectSummary> objects;
    std::string body;
};

// A successful answer, or the description of the failure.
struct S3Outcome {
    std::optional<S3Reply> reply;
    std::string error;
};

enum class AwsScheme { Https, Http };
enum class S3PresignedVerb { Get, Put, Head };

// What a pre-signed URL is for, with the address and region of the settings taken when it was asked for.
struct S3PresignedRequest {
    std::string bucket;
    std::string key;
    std::string contentType; // of the answer
    int64_t expirySeconds = 0;
    AwsScheme scheme = AwsScheme::Https;
    S3PresignedVerb verb = S3PresignedVerb::Get;
    AwsEndpoint endpoint;
    std::string region;
};

class S3Client {
public:
    S3Client(AwsCredentials credentials, double timeoutSeconds)
        : m_credentials(std::move(credentials)), m_timeout(timeoutSeconds)
    {}

    void setTimeout(double seconds) { m_timeout = seconds; }

    // Signed at the time given.
    VXHttpRequest prepare(const S3Request& request, std::chrono::system_clock::time_point now) const;
    static S3Outcome read(const S3Request& request, VXHttpResponse reply);

    // A URL valid from the time given for the request's seconds; none when they are more than a signature may cover.
    std::optional<std::string> presignedURL(const S3PresignedRequest& request,
                                            std::chrono::system_clock::time_point now) const;

private:
    AwsCredentials m_credentials;
    double m_timeout;
};

// The description of a refusal that a service answered, in the form that both clients give.
std::string AwsServiceErrorText(const std::string& kind, const std::string& requestId, const std::string& code,
                                const std::string& message);
