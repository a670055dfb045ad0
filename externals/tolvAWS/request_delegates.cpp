// The request delegates and the messages they send.
#include "externals/tolvAWS/request_delegates.h"

#include "externals/tolvAWS/client_controller.h"

#include <limits>

namespace {

using Argument = VXMessageArgument;

// Runs the event with the delegate on the main thread, unless its request has ended meanwhile.
template <typename Event>
void onMainThread(const std::shared_ptr<RequestDelegate>& delegate, Event event)
{
    VXPostBlockOnMainThread([delegate, event] {
        if (delegate->attached())
            event(*delegate);
    });
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

} // namespace

VXMessageArgument AwsByteCount(int64_t bytes)
{
    if (bytes <= std::numeric_limits<int32_t>::max())
        return Argument::integer(static_cast<int32_t>(bytes));
    return Argument::real(static_cast<double>(bytes));
}

void RequestDelegate::observe(VXHttpRequest& request)
{
    const std::shared_ptr<RequestDelegate> self = shared_from_this();
    request.counts.answered = [self](int64_t expected) {
        onMainThread(self, [expected](RequestDelegate& delegate) { delegate.headersReceived(expected); });
    };
    request.counts.received = [self](int64_t bytes) {
        onMainThread(self, [bytes](RequestDelegate& delegate) { delegate.dataReceived(bytes); });
    };
    request.counts.sent = [self](int64_t sent, int64_t total) {
        onMainThread(self, [sent, total](RequestDelegate& delegate) { delegate.bodySent(sent, total); });
    };
}

VXHttpClient::Done RequestDelegate::answerCallback()
{
    return [self = shared_from_this()](const VXHttpResponse& response) {
        auto held = std::make_shared<VXHttpResponse>(response);
        onMainThread(self, [held](RequestDelegate& delegate) { delegate.finished(std::move(*held)); });
    };
}

void RequestDelegate::post(const char* message, std::vector<VXMessageArgument> arguments) const
{
    // With no object to tell, the request still runs to its end.
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

void RequestDelegate::dataReceived(int64_t bytes)
{
    post("tolvAWSProgress", {Argument::text("downloading"), AwsByteCount(bytes), Argument::text(expectedLengthText())});
}

void RequestDelegate::bodySent(int64_t sent, int64_t total)
{
    post("tolvAWSProgress", {Argument::text("uploading"), AwsByteCount(sent), AwsByteCount(total)});
}

void RequestDelegate::cancel()
{
    m_attached = false;
}

void RequestDelegate::fail(const std::string& description)
{
    post("tolvAWSProgress", {Argument::text("error"), Argument::text(description)});
    end();
}

void RequestDelegate::end()
{
    m_attached = false;
    if (const std::shared_ptr<ClientController> controller = m_controller.lock())
        controller->releaseObject(*this);
}

void S3RequestDelegate::dataReceived(int64_t bytes)
{
    post("tolvAWSProgress", {Argument::text("downloading"), AwsByteCount(bytes), Argument::text(expectedLengthText()),
                             Argument::text(m_request.bucket), Argument::text(m_request.key)});
}

void S3RequestDelegate::bodySent(int64_t sent, int64_t total)
{
    post("tolvAWSProgress", {Argument::text("uploading"), AwsByteCount(sent), AwsByteCount(total),
                             Argument::text(m_request.bucket), Argument::text(m_request.key)});
}

void S3RequestDelegate::finished(VXHttpResponse reply)
{
    S3Outcome outcome = S3Client::read(m_request, std::move(reply));
    if (!outcome.reply) {
        fail(outcome.error);
        return;
    }
    postResult(std::move(*outcome.reply));
    end();
}

void S3RequestDelegate::postResult(S3Reply reply)
{
    const Argument bucket = Argument::text(m_request.bucket);
    const Argument key = Argument::text(m_request.key);
    switch (m_request.kind) {
    case S3RequestKind::PutObject:
        return post("tolvAWSS3ObjectPut", {bucket, key});
    case S3RequestKind::GetObject:
        if (!m_filePath.empty())
            return post("tolvAWSS3Object", {bucket, key, Argument::text(m_filePath)});
        return post("tolvAWSS3Object", {bucket, key, Argument::data(std::move(reply.body))});
    case S3RequestKind::DeleteObject:
        return post("tolvAWSS3ObjectDeleted", {bucket, key});
    case S3RequestKind::ListObjects: {
        std::vector<std::string> lines;
        for (const S3ObjectSummary& summary : reply.objects)
            lines.push_back(summary.key + "\t" + std::to_string(summary.size) + "\t" + summary.lastModified);
        return post("tolvAWSS3ObjectsInBucket", {Argument::text(reply.bucketName), Argument::text(joinLines(lines))});
    }
    case S3RequestKind::ListBuckets:
        return post("tolvAWSS3Buckets", {Argument::text(joinLines(reply.buckets))});
    case S3RequestKind::CreateBucket:
        return post("tolvAWSS3BucketCreated", {bucket});
    case S3RequestKind::DeleteBucket:
        return post("tolvAWSS3BucketDeleted", {bucket});
    }
}

void SimpleDBRequestDelegate::finished(VXHttpResponse reply)
{
    SimpleDBOutcome outcome = SimpleDBClient::read(m_request, std::move(reply));
    if (!outcome.reply) {
        fail(outcome.error);
        return;
    }
    postResult(std::move(*outcome.reply));
    end();
}

void SimpleDBRequestDelegate::postResult(SimpleDBReply reply)
{
    const Argument domain = Argument::text(m_request.domain);
    switch (m_request.kind) {
    case SimpleDBRequestKind::ListDomains:
        return post("tolvAWSSimpleDBDomains",
                    {Argument::text(joinLines(reply.domains)), Argument::text(reply.nextToken)});
    case SimpleDBRequestKind::CreateDomain:
        return post("tolvAWSSimpleDBDomainCreated", {domain});
    case SimpleDBRequestKind::DeleteDomain:
        return post("tolvAWSSimpleDBDomainDeleted", {domain});
    case SimpleDBRequestKind::BatchPut:
        return post("tolvAWSSimpleDBPutCompleted", {domain});
    case SimpleDBRequestKind::BatchDelete:
        return post("tolvAWSSimpleDBDeleteCompleted", {domain});
    case SimpleDBRequestKind::GetAttributes:
    case SimpleDBRequestKind::Select:
        break;
    }
    const std::shared_ptr<ClientController> controller = controllerOf();
    if (!controller)
        return;
    const std::string handle = controller->itemLists().add(std::make_shared<ItemList>(std::move(reply.items)));
    if (m_request.kind == SimpleDBRequestKind::GetAttributes)
        return post("tolvAWSSimpleDBGetItemCompleted",
                    {domain, Argument::text(m_request.item), Argument::text(handle)});
    post("tolvAWSSimpleDBQueryCompleted", {Argument::text(handle), Argument::text(reply.nextToken)});
}
