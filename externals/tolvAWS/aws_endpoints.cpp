// The settings that name the services.
#include "externals/tolvAWS/aws_endpoints.h"

#include <cstdlib>
#include <string_view>

namespace {

// Finds the addresses of S3 and SimpleDB and the S3 region from environment variables, falling
// back to built-in values. Each call reads the environment anew and parses the URL into the parts
// that requests need, so nothing is cached.
constexpr const char* kS3Setting = "TOLV_AWS_S3_URL";
constexpr const char* kSimpleDBSetting = "TOLV_AWS_SIMPLEDB_URL";
constexpr const char* kRegionSetting = "TOLV_AWS_REGION";
constexpr const char* kS3Default = "https://s3.amazonaws.com";
constexpr const char* kSimpleDBDefault = "https://sdb.amazonaws.com";
constexpr const char* kRegionDefault = "us-east-1";

std::string setting(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : fallback;
}

AwsEndpoint parse(std::string_view url)
{
    AwsEndpoint endpoint;
    const size_t schemeEnd = url.find("://");
    endpoint.scheme = schemeEnd == std::string_view::npos ? "https" : std::string(url.substr(0, schemeEnd));
    // Anything but exactly "http" becomes "https", also a URL without a scheme.
    if (endpoint.scheme != "http")
        endpoint.scheme = "https";
    const std::string_view rest = schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
    const size_t pathStart = rest.find('/');
    // Without a path, pathStart is npos and the whole rest is the authority.
    endpoint.authority = std::string(rest.substr(0, pathStart));
    if (pathStart != std::string_view::npos)
        endpoint.basePath = std::string(rest.substr(pathStart));
    // Request paths are appended to the base path, so "/base/" is kept as "/base" and a lone "/"
    // as nothing.
    while (endpoint.basePath.ends_with('/'))
        endpoint.basePath.pop_back();
    // The Host header leaves out the scheme's own port, and so does the signature that covers it.
    const std::string ownPort = endpoint.scheme == "http" ? ":80" : ":443";
    if (endpoint.authority.ends_with(ownPort))
        endpoint.authority.resize(endpoint.authority.size() - ownPort.size());
    return endpoint;
}

} // namespace

AwsEndpoint AwsS3Endpoint()
{
    return parse(setting(kS3Setting, kS3Default));
}

AwsEndpoint AwsSimpleDBEndpoint()
{
    return parse(setting(kSimpleDBSetting, kSimpleDBDefault));
}

std::string AwsS3Region()
{
    return setting(kRegionSetting, kRegionDefault);
}
