// The delegates of running requests: each hears its request's progress and end on the main thread and turns them into
// messages to the object whose script started it. A delegate lives until its request ends, by completion, failure or
// cancellation, exactly one of which happens; after it, the delegate tells nothing more.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvAWS/s3_client.h"
#include "externals/tolvAWS/simpledb_client.h"

#include <memory>
#include <string>
#include <vector>

class ClientController;

class RequestDelegate : public std::enable_shared_from_this<RequestDelegate> {
public:
    RequestDelegate(std::weak_ptr<ClientController> controller, std::shared_ptr<VXSharedObject> me)
        : m_controller(std::move(controller)), m_me(std::move(me))
    {}
    virtual ~RequestDelegate() = default;
    RequestDelegate(const RequestDelegate&) = delete;
    RequestDelegate& operator=(const RequestDelegate&) = delete;

    // Has the request's counts, told on the poll thread, handed to this delegate on the main thread while it is
    // attached; the answer goes the same way through the callback made here.
    void observe(VXHttpRequest& request);
    VXHttpClient::Done answerCallback();
    void setTransfer(VXHttpClient::RequestId transfer) { m_transfer = transfer; }
    VXHttpClient::RequestId transfer() const { return m_transfer; }

    // The main thread's side of the events.
    void headersReceived(int64_t expectedLength) { m_expectedLength = expectedLength; }
    virtual void dataReceived(int64_t bytes);
    virtual void bodySent(int64_t sent, int64_t total);
    virtual void finished(VXHttpResponse reply) = 0;

    // Ends the request without a message; the transfer itself is stopped by the controller.
    void cancel();
    bool attached() const { return m_attached && !m_controller.expired(); }

protected:
    void post(const char* message, std::vector<VXMessageArgument> arguments) const;
    // Tells the script of a failure, and ends the request.
    void fail(const std::string& description);
    // Detaches and asks the controller to let the request go; the delegate may be freed by it.
    void end();

    std::shared_ptr<ClientController> controllerOf() const { return m_controller.lock(); }
    std::string expectedLengthText() const { return std::to_string(m_expectedLength); }

private:
    std::weak_ptr<ClientController> m_controller;
    std::shared_ptr<VXSharedObject> m_me;
    VXHttpClient::RequestId m_transfer = 0;
    int64_t m_expectedLength = 0;
    bool m_attached = true;
};

class S3RequestDelegate : public RequestDelegate {
public:
    S3RequestDelegate(std::weak_ptr<ClientController> controller, std::shared_ptr<VXSharedObject> me, S3Request request,
                      std::string filePath)
        : RequestDelegate(std::move(controller), std::move(me)), m_request(std::move(request)),
          m_filePath(std::move(filePath))
    {}

    void dataReceived(int64_t bytes) override;
    void bodySent(int64_t sent, int64_t total) override;
    void finished(VXHttpResponse reply) override;

private:
    void postResult(S3Reply reply);

    S3Request m_request;
    std::string m_filePath; // of a download into a file
};

class SimpleDBRequestDelegate : public RequestDelegate {
public:
    SimpleDBRequestDelegate(std::weak_ptr<ClientController> controller, std::shared_ptr<VXSharedObject> me,
                            SimpleDBRequest request)
        : RequestDelegate(std::move(controller), std::move(me)), m_request(std::move(request))
    {}

    void finished(VXHttpResponse reply) override;

private:
    void postResult(SimpleDBReply reply);

    SimpleDBRequest m_request;
};

// A count of bytes as a message argument: an integer while it fits in one, else a real, so that a body past 2 GiB is
// told truly.
VXMessageArgument AwsByteCount(int64_t bytes);
