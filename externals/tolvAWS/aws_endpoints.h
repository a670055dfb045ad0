// Where the two services are: settings in the environment, so that a program, or a test, can name its own. A setting
// is a URL such as "http://127.0.0.1:9000"; without one, the services' own addresses serve.
#pragma once

#include <string>

struct AwsEndpoint {
    std::string scheme;    // "http" or "https"
    std::string authority; // the host, and the port unless it is the scheme's own: what the Host header says
    std::string basePath;  // what comes before the request's own path, without a final '/'

    std::string url(const std::string& path) const { return scheme + "://" + authority + basePath + path; }
};

AwsEndpoint AwsS3Endpoint();
AwsEndpoint AwsSimpleDBEndpoint();
// The region that S3 signatures name.
std::string AwsS3Region();
