// The spreadsheet controller: the service, signed with the first authorization it is given, the spreadsheet,
// worksheet and cell lists of the last loads, the requests that scripts ask for, and the messages that tell their
// outcome to the object that first used the external. It lives on the main thread; requests run on the external's
// poll loop and answer here.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/support/web/vx_http.h"
#include "externals/tolvGoogle/google_auth.h"
#include "externals/tolvGoogle/spreadsheet_entries.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The poll loop and the HTTP client on it, which every request of the external shares.
struct GoogleNetwork {
    VXPollLoop loop;
    // On the loop's thread.
    std::unique_ptr<VXHttpClient> client;

    bool start();
    ~GoogleNetwork();
};

class SpreadsheetController : public std::enable_shared_from_this<SpreadsheetController> {
public:
    // Takes the calling handler's object as the receiver of every message.
    explicit SpreadsheetController(GoogleNetwork& network);

    void auth(const GoogleAuthorization& authorization);
    bool isAuthorized() const;
    bool isFetchingSpreadsheets() const { return m_isFetchingSpreadsheets; }
    bool isFetchingWorksheets() const { return m_isFetchingWorksheets; }
    bool isFetchingCells() const { return m_isFetchingCells; }

    void fetchSpreadsheetFeed();
    void fetchWorksheetFeed(const std::string& spreadsheet);
    void fetchCellFeed(const std::string& worksheet);
    void setValue(const std::string& worksheet, int32_t column, int32_t row, const std::string& value);
    std::optional<std::string> getValueForCell(int32_t column, int32_t row, bool input) const;
    std::string getAllCellValues(bool input) const;
    void createWorksheet(const std::string& spreadsheet, const std::string& title, int32_t columns, int32_t rows);
    void updateWorksheet(const std::string& worksheet, const std::string& title, int32_t columns, int32_t rows);
    void deleteWorksheet(const std::string& worksheet);

private:
    using Done = std::function<void(const VXHttpResponse&)>;
    struct Service {
        GoogleAuthorization authorization;
        std::string base;
    };
    // A feed as the service last sent it, which it need not send again while it has not changed.
    struct CachedAnswer {
        std::string etag;
        std::string body;
    };

    // A link of the service's that may be followed with the user's token: only one to the service itself.
    bool ours(const std::string& url) const;
    void send(const std::string& method, const std::string& url, const std::string& body, Done done);
    void sendSigned(const std::string& method, const std::string& url, const std::string& body, Done done);
    VXHttpResponse cached(const std::string& url, VXHttpResponse response);
    template <typename Entry>
    void fetchFeed(const std::string& url, std::optional<FeedPage<Entry>> (*parse)(const std::string&),
                   std::function<void(std::optional<std::vector<Entry>>, std::string)> done,
                   std::vector<Entry> before = {});
    void post(const char* message, std::vector<VXMessageArgument> arguments) const;
    const SpreadsheetEntry* spreadsheet(const std::string& identifier) const;
    WorksheetEntry* worksheet(const std::string& identifier);
    const WorksheetEntry* worksheet(const std::string& identifier) const;
    // The entry that a request names: the one given, or else the one fetched last; null where there is none.
    const SpreadsheetEntry* namedSpreadsheet(const std::string& identifier) const;
    const WorksheetEntry* namedWorksheet(const std::string& identifier) const;
    void keepCells(const std::vector<CellEntry>& cells);

    GoogleNetwork& m_network;
    std::shared_ptr<VXSharedObject> m_me;
    std::optional<Service> m_service;
    std::map<std::string, CachedAnswer> m_cache;
    bool m_isFetchingSpreadsheets = false;
    std::optional<std::vector<SpreadsheetEntry>> m_spreadsheets;
    bool m_isFetchingWorksheets = false;
    std::optional<std::vector<WorksheetEntry>> m_worksheets;
    std::optional<std::string> m_lastFetchedSpreadsheetID;
    bool m_isFetchingCells = false;
    // By row and column; a feed that names one cell twice keeps the first.
    std::optional<std::map<std::pair<int32_t, int32_t>, CellEntry>> m_cells;
    std::optional<std::string> m_lastFetchedWorksheetID;
};

// The description of a failed request, as scripts are told it.
std::string SpreadsheetErrorDescription(const VXHttpResponse& response);
