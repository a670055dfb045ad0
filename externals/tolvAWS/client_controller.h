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
    ClientController(VXPollLoop& loop, HttpTransfers& transfers) : m_loop(loop), m_transfers(transfers) {}

    // Replaces both clients; running requests go on with what they were signed with.
    void setCredentials(const AwsCredentials& credentials, double timeoutSeconds);
    std::shared_ptr<const S3Client> s3Client() const { return m_s3Client; }
    bool hasSimpleDBClient() const { return m_simpleDBClient != nullptr; }

    // Starts the request and answers its id, from 1 up. A download into a file writes to the output given.
    int32_t startS3(S3Request request, std::unique_ptr<ReplacingFile> output, std::string filePath);
    void startSimpleDB(SimpleDBRequest request);
    // False when the id names no running request; else the request ends without a message.
    bool cancelRequest(int32_t id);
    // Called by a delegate whose request has ended.
    void releaseObject(RequestDelegate& delegate);

    void addCustomParameter(const std::string& name, const std::string& value) { m_customParameters[name] = value; }
    void removeCustomParameter(const std::string& name) { m_customParameters.erase(name); }

    ItemListTable& itemLists() { return m_itemLists; }

    // Stops every request, with no message; on the main thread, while the poll thread runs.
    void stopAll();

private:
    void startTransfer(const std::shared_ptr<RequestDelegate>& delegate, HttpRequest request);

    VXPollLoop& m_loop;
    HttpTransfers& m_transfers;
    std::shared_ptr<const S3Client> m_s3Client;
    std::unique_ptr<SimpleDBClient> m_simpleDBClient;
    std::map<int32_t, std::shared_ptr<RequestDelegate>> m_requests;
    std::map<std::string, std::string> m_customParameters;
    ItemListTable m_itemLists;
    int32_t m_counter = 1;
    HttpTransfers::Id m_nextTransfer = 1;
};
