// Both signature versions, over OpenSSL's HMAC and SHA-256.
#include "externals/tolvAWS/aws_signing.h"

#include "externals/support/vx_hex.h"
#include "externals/support/vx_percent.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <ctime>

namespace {

constexpr std::string_view kAlgorithm = "AWS4-HMAC-SHA256";
constexpr std::string_view kTerminator = "aws4_request";
constexpr std::string_view kUnsignedPayload = "UNSIGNED-PAYLOAD";
constexpr size_t kDateLength = 8; // the yyyymmdd that starts a basic timestamp

using Digest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

Digest hmac(std::string_view key, std::string_view message)
{
    Digest digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest.data(), &length);
    return digest;
}

std::string_view viewOf(const Digest& digest)
{
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::string formatTime(std::chrono::system_clock::time_point when, const char* format)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, format, &parts);
    return {text, length};
}

std::string base64(const Digest& digest)
{
    std::string encoded(4 * ((digest.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest.data(),
                                       static_cast<int>(digest.size()));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

std::string credentialScope(const std::string& date, const AwsScope& scope)
{
    return date + "/" + scope.region + "/" + scope.service + "/" + std::string(kTerminator);
}

std::string signedHeaderNames(const std::map<std::string, std::string>& headers)
{
    std::string names;
    for (const auto& [name, value] : headers)
        names += (names.empty() ? "" : ";") + name;
    return names;
}

// Trims the value and folds each run of blanks inside it to one, as the canonical headers want.
std::string trimAll(std::string_view value)
{
    std::string trimmed;
    bool blank = false;
    for (const char c : value) {
        if (c == ' ' || c == '\t') {
            blank = !trimmed.empty();
            continue;
        }
        if (blank)
            trimmed += ' ';
        blank = false;
        trimmed += c;
    }
    return trimmed;
}

std::string canonicalRequest(const AwsSignedRequest& request)
{
    std::string canonical = request.method + "\n" + request.path + "\n" + AwsCanonicalQuery(request.query) + "\n";
    for (const auto& [name, value] : request.headers)
        canonical += name + ":" + trimAll(value) + "\n";
    canonical += "\n" + signedHeaderNames(request.headers) + "\n" + request.payloadHash;
    return canonical;
}

std::string signature(const AwsCredentials& credentials, const AwsScope& scope, const std::string& timestamp,
                      const std::string& canonical)
{
    const std::string date = timestamp.substr(0, kDateLength);
    const std::string toSign = std::string(kAlgorithm) + "\n" + timestamp + "\n" + credentialScope(date, scope) + "\n" +
                               AwsSha256Hex(canonical);
    const Digest dateKey = hmac("AWS4" + credentials.secretAccessKey, date);
    const Digest regionKey = hmac(viewOf(dateKey), scope.region);
    const Digest serviceKey = hmac(viewOf(regionKey), scope.service);
    const Digest signingKey = hmac(viewOf(serviceKey), kTerminator);
    const Digest signed_ = hmac(viewOf(signingKey), toSign);
    return VXHexText(viewOf(signed_), VXHexCase::Lower);
}

} // namespace

std::string AwsSha256Hex(std::string_view bytes)
{
    Digest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return VXHexText(viewOf(digest), VXHexCase::Lower);
}

std::string AwsBasicTimestamp(std::chrono::system_clock::time_point when)
{
    return formatTime(when, "%Y%m%dT%H%M%SZ");
}

std::string AwsIsoTimestamp(std::chrono::system_clock::time_point when)
{
    return formatTime(when, "%Y-%m-%dT%H:%M:%S.000Z");
}

std::string AwsCanonicalQuery(AwsParameters parameters)
{
    for (auto& [name, value] : parameters) {
        name = VXPercentEncode(name);
        value = VXPercentEncode(value);
    }
    std::sort(parameters.begin(), parameters.end());
    std::string query;
    for (const auto& [name, value] : parameters)
        query += (query.empty() ? "" : "&") + name + "=" + value;
    return query;
}

std::string AwsSignV4(const AwsCredentials& credentials, const AwsScope& scope, const AwsSignedRequest& request)
{
    const auto found = request.headers.find("x-amz-date");
    const std::string timestamp = found == request.headers.end() ? std::string() : found->second;
    const std::string date = timestamp.substr(0, kDateLength);
    return std::string(kAlgorithm) + " Credential=" + credentials.accessKeyId + "/" + credentialScope(date, scope) +
           ", SignedHeaders=" + signedHeaderNames(request.headers) +
           ", Signature=" + signature(credentials, scope, timestamp, canonicalRequest(request));
}

void AwsPresignV4(const AwsCredentials& credentials, const AwsScope& scope, std::chrono::system_clock::time_point when,
                  int64_t expirySeconds, AwsSignedRequest& request)
{
    const std::string timestamp = AwsBasicTimestamp(when);
    const std::string date = timestamp.substr(0, kDateLength);
    std::erase_if(request.headers, [](const auto& header) { return header.first != "host"; });
    request.payloadHash = kUnsignedPayload;
    request.query.emplace_back("X-Amz-Algorithm", std::string(kAlgorithm));
    request.query.emplace_back("X-Amz-Credential", credentials.accessKeyId + "/" + credentialScope(date, scope));
    request.query.emplace_back("X-Amz-Date", timestamp);
    request.query.emplace_back("X-Amz-Expires", std::to_string(expirySeconds));
    request.query.emplace_back("X-Amz-SignedHeaders", signedHeaderNames(request.headers));
    // The signature covers every parameter before it.
    const std::string signed_ = signature(credentials, scope, timestamp, canonicalRequest(request));
    request.query.emplace_back("X-Amz-Signature", signed_);
}

std::string AwsSignV2(const AwsCredentials& credentials, std::string_view method, std::string_view host,
                      std::string_view path, const AwsParameters& form)
{
    const std::string toSign = std::string(method) + "\n" + std::string(host) + "\n" +
                               std::string(path.empty() ? "/" : path) + "\n" + AwsCanonicalQuery(form);
    return base64(hmac(credentials.secretAccessKey, toSign));
}
