// The SimpleDB requests and answers of simpledb_client.h, as the service's query interface of 2009-04-15 has them.
#include "externals/tolvAWS/simpledb_client.h"

#include "externals/tolvAWS/aws_endpoints.h"
#include "externals/tolvAWS/aws_log.h"
#include "externals/tolvAWS/aws_xml.h"
#include "externals/tolvAWS/s3_client.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a SimpleDB request into a signed form and the service's answer into domains or items. On
// the way out, prepare takes the parameters of the request's kind from formOf, adds those that all
// kinds share and signs the whole. On the way back, read looks first for a transport failure, then
// at the status, and hands the body to readResult or serviceError accordingly. Both ways use the
// same table of action names, since the answer's result element is named after the action. No
// state is kept between the two calls, so read must be given the same request as prepare.
constexpr const char* kErrorKind = "SimpleDBServiceError";
constexpr const char* kVersion = "2009-04-15";
constexpr const char* kMethod = "POST";
constexpr long kFirstSuccess = 200;
// The first status past the successes: 299 still passes, 300 is taken as a refusal.
constexpr long kPastSuccess = 300;

struct ActionOf {
    SimpleDBRequestKind kind;
    const char* action;
};

// Each name serves twice: as the Action parameter and, with "Result" added, as the element that
// readResult looks for. A new kind needs a row here, or actionOf gives an empty name for it.
constexpr ActionOf kActions[] = {
    {SimpleDBRequestKind::CreateDomain, "CreateDomain"},
    {SimpleDBRequestKind::ListDomains, "ListDomains"},
    {SimpleDBRequestKind::DeleteDomain, "DeleteDomain"},
    {SimpleDBRequestKind::GetAttributes, "GetAttributes"},
    {SimpleDBRequestKind::BatchPut, "BatchPutAttributes"},
    {SimpleDBRequestKind::BatchDelete, "BatchDeleteAttributes"},
    {SimpleDBRequestKind::Select, "Select"},
};

std::string actionOf(SimpleDBRequestKind kind)
{
    for (const ActionOf& entry : kActions) {
        if (entry.kind == kind)
            return entry.action;
    }
    return {};
}

// Item.n.ItemName, Item.n.Attribute.m.Name, .Value and, for a put, .Replace; counted from 1.
void addItems(const SimpleDBRequest& request, AwsParameters& form)
{
    const bool put = request.kind == SimpleDBRequestKind::BatchPut;
    for (size_t i = 0; i < request.items.size(); ++i) {
        const SimpleDBItem& item = request.items[i];
        const std::string itemPrefix = "Item." + std::to_string(i + 1) + ".";
        form.emplace_back(itemPrefix + "ItemName", item.name);
        for (size_t j = 0; j < item.attributes.size(); ++j) {
            const SimpleDBAttribute& attribute = item.attributes[j];
            // Both counters are raised by one, so the second attribute of the first item gets the
            // prefix "Item.1.Attribute.2.".
            const std::string prefix = itemPrefix + "Attribute." + std::to_string(j + 1) + ".";
            form.emplace_back(prefix + "Name", attribute.name);
            form.emplace_back(prefix + "Value", attribute.value);
            if (put)
                form.emplace_back(prefix + "Replace", attribute.replace ? "true" : "false");
        }
    }
}

// Gives only what depends on the kind; the access key, timestamp, version and signature are added
// by prepare, as the signature has to cover these parameters too.
AwsParameters formOf(const SimpleDBRequest& request)
{
    AwsParameters form{{"Action", actionOf(request.kind)}};
    switch (request.kind) {
    case SimpleDBRequestKind::ListDomains:
        break;
    case SimpleDBRequestKind::Select:
        form.emplace_back("SelectExpression", request.expression);
        form.emplace_back("ConsistentRead", "true");
        break;
    case SimpleDBRequestKind::GetAttributes:
        form.emplace_back("DomainName", request.domain);
        form.emplace_back("ItemName", request.item);
        form.emplace_back("ConsistentRead", "true");
        break;
    // Creating and deleting a domain share this case with the batches: with no items in the
    // request, addItems adds nothing and only the domain is sent.
    default:
        form.emplace_back("DomainName", request.domain);
        addItems(request, form);
        break;
    }
    // Only these two kinds continue from an earlier answer; a token left in any other kind of
    // request is not sent.
    const bool paged = request.kind == SimpleDBRequestKind::ListDomains || request.kind == SimpleDBRequestKind::Select;
    if (paged && !request.nextToken.empty())
        form.emplace_back("NextToken", request.nextToken);
    return form;
}

// Describes a refusal from the first Error inside Errors. When the body has none, the status
// number stands in for the code, so a bare 503 is described with the code "503" and no message.
std::string serviceError(const VXHttpResponse& reply)
{
    const std::unique_ptr<XmlDocument> document = XmlDocument::parse(reply.body);
    const XmlNode* root = document ? document->root() : nullptr;
    const XmlNode* error = XmlFirstChild(XmlFirstChild(root, "Errors"), "Error");
    if (!error)
        return AwsServiceErrorText(kErrorKind, {}, std::to_string(reply.status), {});
    // The element is looked for under both spellings, and the second is tried only when the first
    // gives no text.
    std::string requestId = XmlChildText(root, "RequestID");
    if (requestId.empty())
        requestId = XmlChildText(root, "RequestId");
    return AwsServiceErrorText(kErrorKind, requestId, XmlChildText(error, "Code"), XmlChildText(error, "Message"));
}

// Keeps the order of the answer and does not merge names, so an attribute with two values comes
// back as two entries of the same name.
std::vector<SimpleDBAttribute> attributesOf(const XmlNode* parent)
{
    std::vector<SimpleDBAttribute> attributes;
    for (const XmlNode* attribute : XmlChildren(parent, "Attribute"))
        attributes.push_back({XmlChildText(attribute, "Name"), XmlChildText(attribute, "Value"), true});
    return attributes;
}

SimpleDBReply readResult(const SimpleDBRequest& request, const XmlNode* root)
{
    SimpleDBReply reply;
    const XmlNode* result = XmlFirstChild(root, actionOf(request.kind) + "Result");
    reply.nextToken = XmlChildText(result, "NextToken");
    if (request.kind == SimpleDBRequestKind::ListDomains) {
        for (const XmlNode* name : XmlChildren(result, "DomainName"))
            reply.domains.push_back(XmlText(name));
    } else if (request.kind == SimpleDBRequestKind::GetAttributes) {
        // Gives exactly one item, named after the request because the name is taken from there and
        // not from the answer; an item without attributes gives an empty list, not an empty reply.
        reply.items.push_back({request.item, attributesOf(result)});
    } else if (request.kind == SimpleDBRequestKind::Select) {
        for (const XmlNode* item : XmlChildren(result, "Item"))
            reply.items.push_back({XmlChildText(item, "Name"), attributesOf(item)});
    }
    return reply;
}

} // namespace

VXHttpRequest SimpleDBClient::prepare(const SimpleDBRequest& request, std::chrono::system_clock::time_point now) const
{
    const AwsEndpoint endpoint = AwsSimpleDBEndpoint();
    AwsParameters form = formOf(request);
    form.emplace_back("AWSAccessKeyId", m_credentials.accessKeyId);
    form.emplace_back("SignatureMethod", "HmacSHA256");
    form.emplace_back("SignatureVersion", "2");
    form.emplace_back("Timestamp", AwsIsoTimestamp(now));
    form.emplace_back("Version", kVersion);
    // One path is used both for signing and in the URL below. If the two differed, the signature
    // would not match what the service receives.
    const std::string path = endpoint.basePath.empty() ? "/" : endpoint.basePath + "/";
    // The signature is worked out over the form as it stands, before it is itself appended. A
    // parameter added after this line would be sent unsigned.
    form.emplace_back("Signature", AwsSignV2(m_credentials, kMethod, endpoint.authority, path, form));

    VXHttpRequest http;
    http.method = kMethod;
    http.url = endpoint.scheme + "://" + endpoint.authority + path;
    http.body = AwsCanonicalQuery(std::move(form));
    http.headers.push_back("Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    http.headers.push_back("Expect:");
    // Rounded to whole seconds with a floor of 1: a timeout of 0.3 rounds to 0 and becomes 1, and
    // 2.5 becomes 3.
    http.stallSeconds = std::max(1L, std::lround(m_timeout));
    return http;
}

SimpleDBOutcome SimpleDBClient::read(const SimpleDBRequest& request, VXHttpResponse reply)
{
    // Logged before any check, so failed and refused requests are logged as well.
    AwsLogRequest(kMethod, actionOf(request.kind) + (request.domain.empty() ? "" : " " + request.domain), reply.status);
    if (!reply.failure.empty())
        return {std::nullopt, reply.failure};
    if (reply.status < kFirstSuccess || reply.status >= kPastSuccess)
        return {std::nullopt, serviceError(reply)};
    const std::unique_ptr<XmlDocument> document = XmlDocument::parse(reply.body);
    // A success status with an unreadable body is reported as an error, not as an empty reply.
    if (!document)
        return {std::nullopt, "the service's answer could not be read"};
    return {readResult(request, document->root()), {}};
}
