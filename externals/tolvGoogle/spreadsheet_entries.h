// The entries of the spreadsheet service's feeds, as the controller reads and writes them. The service speaks JSON:
// a feed is {"feed": {"entry": [...], "link": [...]}} and an entry carries "id", "title", its links and, for a
// worksheet, "gs$colCount" and "gs$rowCount", or, for a cell, "gs$cell".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SpreadsheetEntry {
    std::string identifier;
    std::string title;
    std::string worksheetsURL;
};

struct WorksheetEntry {
    std::string identifier;
    std::string title;
    int32_t columnCount = 0;
    int32_t rowCount = 0;
    std::string cellsURL;
    // Where the entry itself is updated and deleted.
    std::string editURL;
};

struct CellEntry {
    int32_t row = 0;
    int32_t column = 0;
    std::optional<std::string> inputString;
    std::optional<double> numericValue;
    std::optional<std::string> resultString;
};

// The entries of one page of a feed, and the address of the next page, empty on the last.
template <typename Entry>
struct FeedPage {
    std::vector<Entry> entries;
    std::string nextURL;
};

std::optional<FeedPage<SpreadsheetEntry>> ParseSpreadsheetFeed(const std::string& json);
std::optional<FeedPage<WorksheetEntry>> ParseWorksheetFeed(const std::string& json);
std::optional<FeedPage<CellEntry>> ParseCellFeed(const std::string& json);
std::optional<WorksheetEntry> ParseWorksheetEntry(const std::string& json);
std::optional<CellEntry> ParseCellEntry(const std::string& json);

// An entry to send: a new or changed worksheet (a count of 0 or less is left out), a cell.
std::string WorksheetEntryJSON(const std::string& title, int32_t columns, int32_t rows);
std::string CellEntryJSON(const CellEntry& cell);

// The value of a cell as scripts read it: with the input flag its input string first, then its number in its
// shortest form, then its displayed text, else empty.
std::string CellValueText(const CellEntry& cell, bool input);
