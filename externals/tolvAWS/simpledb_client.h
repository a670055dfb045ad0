// The SimpleDB client: each kind of request becomes a form posted to the SimpleDB address of the settings, signed
// with version 2, and the service's answer is read back into items.
#pragma once

#include "externals/support/web/vx_http.h"
#include "externals/tolvAWS/aws_signing.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

enum class SimpleDBRequestKind {
    CreateDomain,
    ListDomains,
    DeleteDomain,
    GetAttributes,
    BatchPut,
    BatchDelete,
    Select
};

struct SimpleDBAttribute {
    std::string name;
    std::string value;
    bool replace = true;
};

struct SimpleDBItem {
    std::string name;
    std::vector<SimpleDBAttribute> attributes;
};

struct SimpleDBRequest {
    SimpleDBRequestKind kind = SimpleDBRequestKind::ListDomains;
    std::string domain;
    std::string item;
    // A batch put sends each attribute's replace flag; a batch delete sends none.
    std::vector<SimpleDBItem> items;
    std::string expression;
    std::string nextToken; // sent only when not empty
};

struct SimpleDBReply {
    std::vector<std::string> domains;
    std::vector<SimpleDBItem> items;
    std::string nextToken;
};

struct SimpleDBOutcome {
    std::optional<SimpleDBReply> reply;
    std::string error;
};

class SimpleDBClient {
public:
    SimpleDBClient(AwsCredentials credentials, double timeoutSeconds)
        : m_credentials(std::move(credentials)), m_timeout(timeoutSeconds)
    {}

    void setTimeout(double seconds) { m_timeout = seconds; }

    VXHttpRequest prepare(const SimpleDBRequest& request, std::chrono::system_clock::time_point now) const;
    static SimpleDBOutcome read(const SimpleDBRequest& request, VXHttpResponse reply);

private:
    AwsCredentials m_credentials;
    double m_timeout;
};
