// The client controller's requests and tables.
#include "externals/tolvAWS/client_controller.h"

#include "externals/tolvAWS/aws_log.h"

#include <chrono>

void ClientController::setCredentials(const AwsCredentials& credentials, double timeoutSeconds)
{
    m_s3Client = std::make_shared<S3Client>(credentials, timeoutSeconds);
    m_simpleDBClient = std::make_unique<SimpleDBClient>(credentials, timeoutSeconds);
    AwsSetVerboseLogging(true);
}

ClientController::ClientController(VXPollLoop& loop) : m_loop(loop)
{
    m_loop.call([this] { m_client = std::make_unique<VXHttpClient>(m_loop); });
}

ClientController::~ClientController()
{
    stopAll();
}

void ClientController::startTransfer(const std::shared_ptr<RequestDelegate>& delegate, VXHttpRequest request)
{
    delegate->observe(request);
    VXHttpClient::RequestId transfer = 0;
    m_loop.call([&] { transfer = m_client->start(std::move(request), delegate->answerCallback()); });
    delegate->setTransfer(transfer);
}

int32_t ClientController::startS3(S3Request request, std::string filePath)
{
    for (const auto& [name, value] : m_customParameters)
        request.parameters.emplace_back(name, value);
    VXHttpRequest http = m_s3Client->prepare(request, std::chrono::system_clock::now());
    http.outputFile = filePath;
    // What was sent need not be kept for the answer.
    request.body.clear();
    auto delegate = std::make_shared<S3RequestDelegate>(weak_from_this(), VXShareContextMe(), std::move(request),
                                                        std::move(filePath));
    startTransfer(delegate, std::move(http));
    const int32_t id = m_counter++;
    m_requests.emplace(id, delegate);
    return id;
}

void ClientController::startSimpleDB(SimpleDBRequest request)
{
    VXHttpRequest http = m_simpleDBClient->prepare(request, std::chrono::system_clock::now());
    request.items.clear();
    auto delegate = std::make_shared<SimpleDBRequestDelegate>(weak_from_this(), VXShareContextMe(), std::move(request));
    startTransfer(delegate, std::move(http));
}

bool ClientController::cancelRequest(int32_t id)
{
    const auto found = m_requests.find(id);
    if (found == m_requests.end())
        return false;
    const std::shared_ptr<RequestDelegate> delegate = found->second;
    m_requests.erase(found);
    delegate->cancel();
    m_loop.post([client = m_client.get(), transfer = delegate->transfer()] { client->cancel(transfer); });
    return true;
}

void ClientController::releaseObject(RequestDelegate& delegate)
{
    std::erase_if(m_requests, [&delegate](const auto& entry) { return entry.second.get() == &delegate; });
}

void ClientController::stopAll()
{
    for (const auto& [id, delegate] : m_requests)
        delegate->cancel();
    m_requests.clear();
    // The client goes on the loop's thread, as it came, after what was posted to it.
    if (m_client)
        m_loop.call([this] { m_client.reset(); });
    m_itemLists.clear();
}
