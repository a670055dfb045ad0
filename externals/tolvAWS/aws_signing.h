// Request signing for the two services: S3 signs each request with an HMAC-SHA256 chain over a canonical form of the
// request (signature version 4, in a header or in the query of a pre-signed URL), and SimpleDB signs the sorted
// parameters of its form (signature version 2). The texts made here hold secrets and are never logged.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AwsCredentials {
    std::string accessKeyId;
    std::string secretAccessKey;
};

std::string AwsSha256Hex(std::string_view bytes);

// The form of the time that each signature version names.
std::string AwsBasicTimestamp(std::chrono::system_clock::time_point when); // 20261230T010203Z
std::string AwsIsoTimestamp(std::chrono::system_clock::time_point when);   // 2026-12-30T01:02:03.000Z

// Parameters in the order of their encoded names, then values, as both canonical forms sort them.
using AwsParameters = std::vector<std::pair<std::string, std::string>>;
std::string AwsCanonicalQuery(AwsParameters parameters);

// What a version 4 signature covers. The path is the encoded path as it is sent; headers are lower-case names with
// their values, and all of them are signed.
struct AwsSignedRequest {
    std::string method;
    std::string path;
    AwsParameters query;
    std::map<std::string, std::string> headers;
    std::string payloadHash;
};

struct AwsScope {
    std::string region;
    std::string service;
};

// The value of the Authorization header for the request, signed at the time given in its x-amz-date header.
std::string AwsSignV4(const AwsCredentials& credentials, const AwsScope& scope, const AwsSignedRequest& request);

// Adds the query parameters that make the request valid for the given seconds from the time, signature included;
// only the host header is signed.
void AwsPresignV4(const AwsCredentials& credentials, const AwsScope& scope, std::chrono::system_clock::time_point when,
                  int64_t expirySeconds, AwsSignedRequest& request);

// The version 2 signature of a form sent by the method to the host (with its port, as the Host header says it) and
// path; the form holds every parameter but Signature.
std::string AwsSignV2(const AwsCredentials& credentials, std::string_view method, std::string_view host,
                      std::string_view path, const AwsParameters& form);
