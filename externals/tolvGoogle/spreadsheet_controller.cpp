// The spreadsheet controller's requests and the lists they keep.
#include "externals/tolvGoogle/spreadsheet_controller.h"
#include "externals/support/web/vx_json.h"

#include <syslog.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>

namespace {

// Loads lists of spreadsheets, worksheets and cells from the service, keeps the last ones loaded,
// and sends changes to worksheets and cells. A public call finds the kept entry for an identifier
// and takes the request's link from it, so lists are loaded from the top down: spreadsheets, then
// worksheets, then cells. Requests pass through send, which may renew the token, and sendSigned,
// which runs them on the loop's thread. Answers come back to the main thread, where the lists,
// cache and flags change and the outcome is posted as a message. Until auth has set the service,
// the public requests return without doing anything.
constexpr const char* kSpreadsheetsFeed = "/feeds/spreadsheets/private/full";

// An unset and an empty variable both give the default. The value must not end in a slash, because
// ours and the feed path each add their own.
std::string serviceBase()
{
    const char* value = getenv("TOLV_GOOGLE_SPREADSHEETS");
    return value && *value ? value : "https://spreadsheets.google.com";
}

// Newlines stand only between items, so an empty list gives an empty text and a reader can split
// the text without a blank last line.
std::string lines(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "\n" : "") + items[i];
    return text;
}

// The text as a decimal number in the user's locale: its grouping separators are passed over, its decimal separator
// read as such, and the whole text must be the number.
std::optional<double> localNumber(const std::string& text)
{
    // The empty name takes the locale from the user's environment, whatever locale the process has
    // set. If none can be made, the number is read with a point and no grouping.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    // Both separators are copied into strings because nl_langinfo_l points into the locale, which
    // is freed below.
    const std::string radix = locale ? nl_langinfo_l(RADIXCHAR, locale) : ".";
    const std::string grouping = locale ? nl_langinfo_l(THOUSEP, locale) : "";
    if (locale)
        freelocale(locale);
    // Rewrites the text in the form that the C locale reads. Where the point groups and the comma
    // is the decimal separator, "1.234,5" becomes "1234.5".
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        if (!grouping.empty() && text.compare(i, grouping.size(), grouping) == 0) {
            i += grouping.size();
        } else if (!radix.empty() && text.compare(i, radix.size(), radix) == 0) {
            plain += '.';
            i += radix.size();
        } else {
            plain += text[i++];
        }
    }
    // strtod_l alone would also take leading spaces, "inf", "nan" and hexadecimal such as "0x1F".
    // This filter turns them away, so such cell text stays text.
    if (plain.empty() || plain.find_first_not_of("+-0123456789.eE") != std::string::npos)
        return std::nullopt;
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    // strtod_l sets errno only on a range error and never clears it, so an older value would look
    // like a failure here.
    errno = 0;
    const double number = strtod_l(plain.c_str(), &end, c);
    freelocale(c);
    // The filter still lets through "1-2", where reading stops at the second sign, and "e", where
    // it does not begin. Both leave end short of the terminator. "1e999" overflows and sets errno.
    if (errno != 0 || !end || *end != '\0')
        return std::nullopt;
    return number;
}

// The entry of a fetched list whose identifier is the one given; null when the list was never fetched or lacks it.
template <typename List>
auto entryWithIdentifier(List& entries, const std::string& identifier) -> decltype(&entries->front())
{
    // The pointer returned leads into the vector itself and is const when the list is. It holds
    // only until the list is replaced, grows or loses an entry, so callbacks search again instead
    // of keeping it.
    if (!entries)
        return nullptr;
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&](const auto& entry) { return entry.identifier == identifier; });
    return found == entries->end() ? nullptr : &*found;
}

const std::string& lastFetched(const std::optional<std::string>& identifier)
{
    static const std::string kNone;
    return identifier ? *identifier : kNone;
}

} // namespace

bool GoogleNetwork::start()
{
    if (!loop.start())
        return false;
    // The client belongs to the loop's thread and is therefore created there, which needs the loop
    // to be running already.
    loop.call([this] { client = std::make_unique<VXHttpClient>(loop); });
    return true;
}

GoogleNetwork::~GoogleNetwork()
{
    // The client is destroyed on its own thread while the loop still runs. Left to the member's
    // destructor, it would go on whichever thread destroys this object. If start failed, there is
    // no client to reset.
    if (loop.running())
        loop.call([this] { client.reset(); });
    loop.stop();
}

// Status 0 stands for a request that got no HTTP answer, so the transport's failure text is used.
// Otherwise the service's own words are added if the body has them: status 403 with {"error":
// {"message": "Denied"}} ends in "status 403 (Denied)".
std::string SpreadsheetErrorDescription(const VXHttpResponse& response)
{
    if (response.status == 0)
        return "The operation couldn't be completed: " + response.failure;
    std::string message;
    const VXJsonDocument answer(response.body);
    message = VXJsonTextMember(VXJsonObjectMember(answer.object(), "error"), "message");
    return "The operation couldn't be completed: the service answered with status " + std::to_string(response.status) +
           (message.empty() ? "" : " (" + message + ")");
}

SpreadsheetController::SpreadsheetController(GoogleNetwork& network) : m_network(network), m_me(VXShareContextMe()) {}

// The first authorization stays for the controller's life, apart from refreshed tokens; a later
// call changes nothing. The service's base is read at this moment too.
void SpreadsheetController::auth(const GoogleAuthorization& authorization)
{
    if (m_service)
        return;
    m_service = Service{authorization, serviceBase()};
}

bool SpreadsheetController::isAuthorized() const
{
    return m_service && m_service->authorization.canSign();
}

// Tests for a prefix only, at position 0. The added slash closes the host name, so a longer host
// that merely begins with the same letters does not match. An empty link, which is what a missing
// one is read as, never matches either.
bool SpreadsheetController::ours(const std::string& url) const
{
    return m_service && url.rfind(m_service->base + "/", 0) == 0;
}

// Without a receiver the message is dropped, while the lists are still updated as usual.
void SpreadsheetController::post(const char* message, std::vector<VXMessageArgument> arguments) const
{
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

// Refreshes an expired access token first, so that the request goes out signed with a good one.
void SpreadsheetController::send(const std::string& method, const std::string& url, const std::string& body, Done done)
{
    // Needs m_service to be set, which the public methods check first. An expired token without a
    // refresh token is sent as it is, and the service's answer then decides the outcome.
    if (!m_service->authorization.expired() || m_service->authorization.refreshToken.empty()) {
        sendSigned(method, url, body, std::move(done));
        return;
    }
    // weak_from_this gives a usable pointer only if a shared_ptr owns the controller. With any
    // other ownership the lock in the callback fails and the answer is dropped.
    std::weak_ptr<SpreadsheetController> self = weak_from_this();
    // A copy goes to the loop's thread, since m_service is changed on the main thread.
    const GoogleAuthorization authorization = m_service->authorization;
    m_network.loop.post([this, self, authorization, method, url, body, done = std::move(done)]() mutable {
        GoogleRefresh(*m_network.client, authorization,
                      [self, method, url, body, done = std::move(done)](std::optional<GoogleAuthorization> fresh) {
                          VXPostBlockOnMainThread([self, fresh, method, url, body, done] {
                              auto controller = self.lock();
                              if (!controller)
                                  return;
                              // If the refresh brought nothing, the request still goes out with
                              // the old token, so that done hears of a result instead of waiting
                              // without end.
                              if (fresh)
                                  controller->m_service->authorization = *fresh;
                              controller->sendSigned(method, url, body, done);
                          });
                      });
    });
}

void SpreadsheetController::sendSigned(const std::string& method, const std::string& url, const std::string& body,
                                       Done done)
{
    VXHttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.headers = {"Authorization: Bearer " + m_service->authorization.accessToken, "GData-Version: 3.0",
                       "Accept: application/json"};
    if (!body.empty())
        request.headers.emplace_back("Content-Type: application/json");
    // Only reads take part in the cache; the answer to a POST, PUT or DELETE is passed on
    // untouched.
    const bool cacheable = method == "GET";
    // Sending the kept tag lets the service answer 304 without a body, which cached then turns
    // back into the full feed.
    if (const auto found = m_cache.find(url); cacheable && found != m_cache.end())
        request.headers.push_back("If-None-Match: " + found->second.etag);
    std::weak_ptr<SpreadsheetController> self = weak_from_this();
    m_network.loop.post([this, self, cacheable, url, request = std::move(request), done = std::move(done)]() mutable {
        m_network.client->start(std::move(request),
                                [self, cacheable, url, done = std::move(done)](const VXHttpResponse& response) {
                                    VXPostBlockOnMainThread([self, cacheable, url, done, response] {
                                        // The lock is held while done runs, so the bare this that
                                        // the callers' lambdas capture stays valid for the whole
                                        // callback. If the controller is gone, done is not called.
                                        auto controller = self.lock();
                                        if (controller)
                                            done(cacheable ? controller->cached(url, response) : response);
                                    });
                                });
    });
}

// Keeps a feed with its tag, and answers the kept one when the service says that it has not changed.
VXHttpResponse SpreadsheetController::cached(const std::string& url, VXHttpResponse response)
{
    constexpr long kNotModified = 304;
    constexpr long kOK = 200;
    const auto found = m_cache.find(url);
    // The status becomes 200 as well as the body being filled in, so callers see an ordinary
    // success and need not know of the cache. A 304 for a URL with nothing kept passes through
    // unchanged.
    if (response.failure.empty() && response.status == kNotModified && found != m_cache.end()) {
        response.status = kOK;
        response.body = found->second.body;
        return response;
    }
    // An answer without a tag is not kept, since there would be nothing to send in If-None-Match
    // next time.
    if (const std::string etag = response.header("etag"); response.succeeded() && !etag.empty())
        m_cache[url] = {etag, response.body};
    return response;
}

// Fetches every page of a feed, following its next links, and answers all of their entries together.
template <typename Entry>
void SpreadsheetController::fetchFeed(const std::string& url,
                                      std::optional<FeedPage<Entry>> (*parse)(const std::string&),
                                      std::function<void(std::optional<std::vector<Entry>>, std::string)> done,
                                      std::vector<Entry> before)
{
    // The entries read so far travel along in before. With pages of 2 and 3 entries, before grows
    // from 0 to 2 to 5, and done is called once, with all 5. Each page is a request of its own
    // through send, so it may renew the token and has its own place in the cache.
    send("GET", url, {}, [this, parse, done, before = std::move(before)](const VXHttpResponse& response) mutable {
        auto page = response.succeeded() ? parse(response.body) : std::nullopt;
        // A failure on a later page gives up the entries of the earlier ones too: done gets either
        // the whole feed or none of it.
        if (!page) {
            done(std::nullopt, response.succeeded() ? "The operation couldn't be completed: the feed could not be read"
                                                    : SpreadsheetErrorDescription(response));
            return;
        }
        before.insert(before.end(), page->entries.begin(), page->entries.end());
        // A next link that leads outside the service is not followed; the feed then ends here and
        // the entries so far count as complete.
        if (!page->nextURL.empty() && ours(page->nextURL)) {
            fetchFeed<Entry>(page->nextURL, parse, std::move(done), std::move(before));
            return;
        }
        done(std::move(before), {});
    });
}

const SpreadsheetEntry* SpreadsheetController::spreadsheet(const std::string& identifier) const
{
    return entryWithIdentifier(m_spreadsheets, identifier);
}

WorksheetEntry* SpreadsheetController::worksheet(const std::string& identifier)
{
    return entryWithIdentifier(m_worksheets, identifier);
}

const WorksheetEntry* SpreadsheetController::worksheet(const std::string& identifier) const
{
    return entryWithIdentifier(m_worksheets, identifier);
}

const SpreadsheetEntry* SpreadsheetController::namedSpreadsheet(const std::string& identifier) const
{
    const std::string& wanted = identifier.empty() ? lastFetched(m_lastFetchedSpreadsheetID) : identifier;
    // An entry without an id is read with an empty identifier, so an empty name must not reach the
    // search, where it could match such an entry. A name that is not in the present list gives
    // null as well.
    return wanted.empty() ? nullptr : spreadsheet(wanted);
}

const WorksheetEntry* SpreadsheetController::namedWorksheet(const std::string& identifier) const
{
    const std::string& wanted = identifier.empty() ? lastFetched(m_lastFetchedWorksheetID) : identifier;
    return wanted.empty() ? nullptr : worksheet(wanted);
}

void SpreadsheetController::fetchSpreadsheetFeed()
{
    // A second call during a load is ignored, and the message of the running load serves both.
    if (!m_service || m_isFetchingSpreadsheets)
        return;
    m_isFetchingSpreadsheets = true;
    fetchFeed<SpreadsheetEntry>(m_service->base + kSpreadsheetsFeed + "?alt=json", ParseSpreadsheetFeed,
                                [this](std::optional<std::vector<SpreadsheetEntry>> entries, std::string error) {
                                    // Cleared before either message is posted, on failure as on
                                    // success; otherwise the guard above would block every later
                                    // load.
                                    m_isFetchingSpreadsheets = false;
                                    if (!entries) {
                                        // The list of the last successful load stays in place
                                        // after an error.
                                        post("tolvGoogleLoadSpreadsheetsError", {VXMessageArgument::text(error)});
                                        return;
                                    }
                                    m_spreadsheets = std::move(entries);
                                    std::vector<std::string> items;
                                    // One line for each spreadsheet: identifier, tab, title.
                                    for (const SpreadsheetEntry& entry : *m_spreadsheets)
                                        items.push_back(entry.identifier + "\t" + entry.title);
                                    post("tolvGoogleSpreadsheetsLoaded", {VXMessageArgument::text(lines(items))});
                                });
}

void SpreadsheetController::fetchWorksheetFeed(const std::string& identifier)
{
    if (!m_service)
        return;
    const SpreadsheetEntry* entry = namedSpreadsheet(identifier);
    if (!entry)
        return;
    // Remembered before the request goes out, so later calls with an empty identifier mean this
    // spreadsheet even if its load fails.
    m_lastFetchedSpreadsheetID = entry->identifier;
    syslog(LOG_USER | LOG_INFO, "spreadsheet: %s \"%s\"", entry->identifier.c_str(), entry->title.c_str());
    if (!ours(entry->worksheetsURL))
        return;
    m_isFetchingWorksheets = true;
    fetchFeed<WorksheetEntry>(entry->worksheetsURL, ParseWorksheetFeed,
                              [this](std::optional<std::vector<WorksheetEntry>> entries, std::string error) {
                                  m_isFetchingWorksheets = false;
                                  const std::string spreadsheet = m_lastFetchedSpreadsheetID.value_or("");
                                  if (!entries) {
                                      post("tolvGoogleLoadWorksheetsError",
                                           {VXMessageArgument::text(spreadsheet), VXMessageArgument::text(error)});
                                      return;
                                  }
                                  m_worksheets = std::move(entries);
                                  std::vector<std::string> items;
                                  // One line for each worksheet, with four fields parted by tabs:
                                  // identifier, title, columns, rows. A count the feed did not
                                  // give appears as 0.
                                  for (const WorksheetEntry& sheet : *m_worksheets) {
                                      items.push_back(sheet.identifier + "\t" + sheet.title + "\t" +
                                                      std::to_string(sheet.columnCount) + "\t" +
                                                      std::to_string(sheet.rowCount));
                                  }
                                  post("tolvGoogleWorksheetsLoaded",
                                       {VXMessageArgument::text(spreadsheet), VXMessageArgument::text(lines(items))});
                              });
}

void SpreadsheetController::keepCells(const std::vector<CellEntry>& cells)
{
    // Starts from an empty map, so no cell of the previous load remains. This also makes the list
    // present when the feed has no cells, which getValueForCell and getAllCellValues tell apart
    // from never loaded.
    m_cells.emplace();
    for (const CellEntry& cell : cells)
        m_cells->emplace(std::make_pair(cell.row, cell.column), cell);
}

void SpreadsheetController::fetchCellFeed(const std::string& identifier)
{
    if (!m_service)
        return;
    const WorksheetEntry* entry = namedWorksheet(identifier);
    if (!entry)
        return;
    // getAllCellValues uses this identifier to find the size of the sheet that the cells belong
    // to.
    m_lastFetchedWorksheetID = entry->identifier;
    if (!ours(entry->cellsURL))
        return;
    m_isFetchingCells = true;
    fetchFeed<CellEntry>(
        entry->cellsURL, ParseCellFeed, [this](std::optional<std::vector<CellEntry>> entries, std::string error) {
            m_isFetchingCells = false;
            const std::string worksheet = m_lastFetchedWorksheetID.value_or("");
            if (!entries) {
                post("tolvGoogleLoadCellsError", {VXMessageArgument::text(worksheet), VXMessageArgument::text(error)});
                return;
            }
            keepCells(*entries);
            // The number counts the feed's entries, so a cell named twice counts twice here though
            // the map holds it once.
            post("tolvGoogleCellsLoaded",
                 {VXMessageArgument::text(worksheet), VXMessageArgument::integer(int32_t(entries->size()))});
        });
}

void SpreadsheetController::setValue(const std::string& identifier, int32_t column, int32_t row,
                                     const std::string& value)
{
    if (!m_service)
        return;
    const WorksheetEntry* entry = namedWorksheet(identifier);
    if (!entry || !ours(entry->cellsURL))
        return;
    // The entry takes row before column, the reverse of this method's parameters. The typed text
    // always goes along, and a number only if localNumber reads one: with a decimal comma, "12,5"
    // is sent as the text "12,5" and the number 12.5.
    const CellEntry cell{row, column, value, localNumber(value), std::nullopt};
    send("POST", entry->cellsURL + "?alt=json", CellEntryJSON(cell), [this](const VXHttpResponse& response) {
        const auto written = response.succeeded() ? ParseCellEntry(response.body) : std::nullopt;
        if (!written) {
            post("tolvGoogleSetCellValueError", {VXMessageArgument::text(SpreadsheetErrorDescription(response))});
            return;
        }
        // An absent list takes no additions.
        if (m_cells)
            (*m_cells)[{written->row, written->column}] = *written;
        post("tolvGoogleCellValueSet",
             {VXMessageArgument::integer(written->column), VXMessageArgument::integer(written->row)});
    });
}

// Gives no value both when no cells are loaded and when the feed did not name the cell. The map's
// key is row first, while the parameters are column first.
std::optional<std::string> SpreadsheetController::getValueForCell(int32_t column, int32_t row, bool input) const
{
    if (!m_cells)
        return std::nullopt;
    const auto found = m_cells->find({row, column});
    if (found == m_cells->end())
        return std::nullopt;
    return CellValueText(found->second, input);
}

std::string SpreadsheetController::getAllCellValues(bool input) const
{
    if (!m_cells)
        return {};
    const WorksheetEntry* sheet = worksheet(m_lastFetchedWorksheetID.value_or(""));
    // The size comes from the worksheet's entry when it is known. The second test matters because
    // the lookup above uses an empty identifier if no worksheet was fetched, and that could match
    // an entry without an id.
    int32_t columns = sheet && m_lastFetchedWorksheetID ? sheet->columnCount : 0;
    int32_t rows = sheet && m_lastFetchedWorksheetID ? sheet->rowCount : 0;
    // With a size missing, for instance because the worksheet is no longer in the list, the grid
    // reaches to the furthest cell. Cells at row 1, column 1 and row 2, column 3 give 2 rows of 3
    // columns.
    if (columns <= 0 || rows <= 0) {
        for (const auto& [place, cell] : *m_cells) {
            columns = std::max(columns, cell.column);
            rows = std::max(rows, cell.row);
        }
    }
    if (columns <= 0 || rows <= 0)
        return {};
    std::vector<std::vector<std::string>> grid(static_cast<size_t>(rows),
                                               std::vector<std::string>(static_cast<size_t>(columns)));
    for (const auto& [place, cell] : *m_cells) {
        // Cells count from 1 and the grid from 0. The test is needed because a place that could
        // not be read is 0, and a cell may lie beyond the size the worksheet's entry gives.
        if (cell.row >= 1 && cell.row <= rows && cell.column >= 1 && cell.column <= columns)
            grid[size_t(cell.row - 1)][size_t(cell.column - 1)] = CellValueText(cell, input);
    }
    std::string text;
    // Empty cells keep their tabs, so every line has the same number of fields. For "a" in the
    // first cell and "b" in the last of 2 rows and 3 columns, the text is a, tab, tab, newline,
    // tab, tab, b.
    for (size_t line = 0; line < grid.size(); ++line) {
        text += line ? "\n" : "";
        for (size_t item = 0; item < grid[line].size(); ++item)
            text += (item ? "\t" : "") + grid[line][item];
    }
    return text;
}

void SpreadsheetController::createWorksheet(const std::string& identifier, const std::string& title, int32_t columns,
                                            int32_t rows)
{
    if (!m_service)
        return;
    const SpreadsheetEntry* entry = namedSpreadsheet(identifier);
    if (!entry || !ours(entry->worksheetsURL))
        return;
    send("POST", entry->worksheetsURL + "?alt=json", WorksheetEntryJSON(title, columns, rows),
         [this](const VXHttpResponse& response) {
             const auto created = response.succeeded() ? ParseWorksheetEntry(response.body) : std::nullopt;
             if (!created) {
                 post("tolvGoogleCreateWorksheetError",
                      {VXMessageArgument::text(SpreadsheetErrorDescription(response))});
                 return;
             }
             // The entry is added as the service answered it, with its identifier and links, so
             // the new worksheet can be used by name without loading the list again.
             if (m_worksheets)
                 m_worksheets->push_back(*created);
             post("tolvGoogleWorksheetCreated", {VXMessageArgument::text(created->identifier)});
         });
}

// The stored entry changes only once the service has taken the change.
void SpreadsheetController::updateWorksheet(const std::string& identifier, const std::string& title, int32_t columns,
                                            int32_t rows)
{
    if (!m_service)
        return;
    const WorksheetEntry* entry = namedWorksheet(identifier);
    if (!entry || !ours(entry->editURL))
        return;
    // A size of 0 or less means unchanged: with 20 columns stored, passing 0 sends 20. The title
    // has no such rule and is sent as given, even when empty.
    const int32_t newColumns = columns > 0 ? columns : entry->columnCount;
    const int32_t newRows = rows > 0 ? rows : entry->rowCount;
    send("PUT", entry->editURL + "?alt=json", WorksheetEntryJSON(title, newColumns, newRows),
         [this](const VXHttpResponse& response) {
             const auto updated = response.succeeded() ? ParseWorksheetEntry(response.body) : std::nullopt;
             if (!updated) {
                 post("tolvGoogleUpdateWorksheetError",
                      {VXMessageArgument::text(SpreadsheetErrorDescription(response))});
                 return;
             }
             // Searches by identifier because the list may have been loaded again while the
             // request ran. The whole entry is replaced, so the next update uses the edit link
             // from this answer.
             if (WorksheetEntry* stored = worksheet(updated->identifier))
                 *stored = *updated;
             post("tolvGoogleWorksheetUpdated", {VXMessageArgument::text(updated->identifier)});
         });
}

void SpreadsheetController::deleteWorksheet(const std::string& identifier)
{
    if (!m_service)
        return;
    const WorksheetEntry* entry = namedWorksheet(identifier);
    if (!entry || !ours(entry->editURL))
        return;
    // The identifier is copied into the callback, since entry points into a list that may have
    // changed by the time the answer arrives.
    send("DELETE", entry->editURL, {}, [this, wanted = entry->identifier](const VXHttpResponse& response) {
        if (!response.succeeded()) {
            post("tolvGoogleDeleteWorksheetError",
                 {VXMessageArgument::text(wanted), VXMessageArgument::text(SpreadsheetErrorDescription(response))});
            return;
        }
        if (m_worksheets) {
            const auto found = std::find_if(m_worksheets->begin(), m_worksheets->end(),
                                            [&](const WorksheetEntry& sheet) { return sheet.identifier == wanted; });
            if (found != m_worksheets->end())
                m_worksheets->erase(found);
        }
        // Posted even if the list no longer held the worksheet. If it was the one fetched last, an
        // empty identifier now finds nothing until another is fetched.
        post("tolvGoogleWorksheetDeleted", {VXMessageArgument::text(wanted)});
    });
}
