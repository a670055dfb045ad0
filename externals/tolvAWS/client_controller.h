// The client controller: the one object of the loaded external that holds the two service clients, the S3 requests
// that are running by id, the custom S3 parameters and the item lists. It is used on the main thread; the transfers
// themselves run on the poll thread that it is given.
#pragma once

#include "externals/tolvAWS/item_lists.h"
#include "externals/tolvAWS/request_delegates.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ClientController : public std::enable_shared_from_this<ClientController> {
public:
    // The loop runs while the controller is used; the controller's HTTP client lives on its thread.
    explicit ClientController(VXPollLoop& loop);
    ~ClientController();
    ClientController(const ClientController&) = delete;
    ClientController& operator=(const ClientController&) = delete;

    // Replaces both clients; running requests go on with what they were signed with.
    void setCredentials(const AwsCredentials& credentials, double timeoutSeconds);
    std::shared_ptr<const S3Client> s3Client() const { return m_s3Client; }
    bool hasSimpleDBClient() const { return m_simpleDBClient != nullptr; }

    // Starts the request and answers its id, from 1 up. A download into a file replaces the file of the path given,
    // once the whole object has come.
    int32_t startS3(S3Request request, std::string filePath);
    void startSimpleDB(SimpleDBRequest request);
    // False when the id names no running request; else the request ends without a message.
    bool cancelRequest(int32_t id);
    // Called by a delegate whose request has ended.
    void releaseObject(RequestDelegate& delegate);

    void addCustomParameter(const std::string& name, const std::string& value) { m_customParameters[name] = value; }
    void removeCustomParameter(const std::string& name) { m_customParameters.erase(name); }

    ItemListTable& itemLists() { return m_itemLists; }

    // Stops every request, with no message; on the main thread, while the poll thread runs. The controller serves
    // no more requests afterwards.
    void stopAll();

private:
    void startTransfer(const std::shared_ptr<RequestDelegate>& delegate, VXHttpRequest request);

    VXPollLoop& m_loop;
    std::unique_ptr<VXHttpClient> m_client;
    std::shared_ptr<const S3Client> m_s3Client;
    std::unique_ptr<SimpleDBClient> m_simpleDBClient;
    std::map<int32_t, std::shared_ptr<RequestDelegate>> m_requests;
    std::map<std::string, std::string> m_customParameters;
    ItemListTable m_itemLists;
    int32_t m_counter = 1;
};
