// The JSON of the spreadsheet service's feeds and entries.
#include "externals/tolvGoogle/spreadsheet_entries.h"
#include "externals/support/vx_gobject.h"
#include "externals/support/web/vx_json.h"

#include <json-glib/json-glib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Turns the service's JSON into spreadsheet, worksheet and cell entries, and entries into the JSON
// of requests. The feed parsers share parseFeed and the single-entry parsers share parseEntry,
// each given the reader for its type, so a worksheet is read alike from a feed and from the answer
// to a change. Missing texts and links become empty strings and missing counts 0, and the
// controller builds on those values. Only a missing outer object makes a parse fail.
constexpr const char* kWorksheetsRel = "http://schemas.google.com/spreadsheets/2006#worksheetsfeed";
constexpr const char* kCellsRel = "http://schemas.google.com/spreadsheets/2006#cellsfeed";

// GData's text nodes: {"$t": "..."}.
std::string textOf(JsonObject* entry, const char* name)
{
    return VXJsonStringMember(VXJsonObjectMember(entry, name), "$t").value_or("");
}

// The first link with the relation wins, and one without a relation never matches. The empty
// result for a missing link makes the controller's ours test fail, so no request is made with it.
std::string linkOf(JsonObject* entry, const char* rel)
{
    JsonArray* links = VXJsonArrayMember(entry, "link");
    for (size_t i = 0; i < VXJsonLength(links); ++i) {
        JsonObject* link = VXJsonObjectOf(VXJsonElement(links, i));
        if (link && VXJsonStringMember(link, "rel") == rel)
            return VXJsonStringMember(link, "href").value_or("");
    }
    return {};
}

template <typename Entry, typename Read>
std::optional<FeedPage<Entry>> parseFeed(const std::string& json, Read read)
{
    // The document must live until the end of the function, as the objects read below belong to
    // it. The entries hold their own copies of the strings.
    const VXJsonDocument document(json);
    JsonObject* feed = VXJsonObjectMember(document.object(), "feed");
    if (!feed)
        return std::nullopt;
    FeedPage<Entry> page;
    JsonArray* entries = VXJsonArrayMember(feed, "entry");
    for (size_t i = 0; i < VXJsonLength(entries); ++i) {
        // Elements that are not objects are passed over, and the rest of the page still counts.
        if (JsonObject* entry = VXJsonObjectOf(VXJsonElement(entries, i)))
            page.entries.push_back(read(entry));
    }
    page.nextURL = linkOf(feed, "next");
    return page;
}

SpreadsheetEntry spreadsheetOf(JsonObject* entry)
{
    return {textOf(entry, "id"), textOf(entry, "title"), linkOf(entry, kWorksheetsRel)};
}

WorksheetEntry worksheetOf(JsonObject* entry)
{
    // The order follows the members of WorksheetEntry. atoi gives 0 for a missing or unreadable
    // count, which getAllCellValues takes as unknown and then measures the cells instead.
    return {textOf(entry, "id"),
            textOf(entry, "title"),
            int32_t(atoi(textOf(entry, "gs$colCount").c_str())),
            int32_t(atoi(textOf(entry, "gs$rowCount").c_str())),
            linkOf(entry, kCellsRel),
            linkOf(entry, "edit")};
}

CellEntry cellOf(JsonObject* entry)
{
    JsonObject* cell = VXJsonObjectMember(entry, "gs$cell");
    CellEntry read;
    // A missing row or column becomes 0, which lies outside the cells' counting from 1, so the
    // grid leaves such a cell out.
    read.row = int32_t(atoi(VXJsonStringMember(cell, "row").value_or("0").c_str()));
    read.column = int32_t(atoi(VXJsonStringMember(cell, "col").value_or("0").c_str()));
    // The three values stay optional, so that CellValueText can tell a missing one from an empty
    // one and fall back to the next.
    read.inputString = VXJsonStringMember(cell, "inputValue");
    if (const auto number = VXJsonStringMember(cell, "numericValue"))
        read.numericValue = strtod(number->c_str(), nullptr);
    read.resultString = VXJsonStringMember(cell, "$t");
    return read;
}

// An answer without an entry object gives no value, which the controller reports as an error even
// if the status was a success.
template <typename Entry, typename Read>
std::optional<Entry> parseEntry(const std::string& json, Read read)
{
    const VXJsonDocument document(json);
    JsonObject* entry = VXJsonObjectMember(document.object(), "entry");
    return entry ? std::optional(read(entry)) : std::nullopt;
}

std::string generated(JsonBuilder* builder)
{
    // The builder hands over a reference to the root, which must be released here. It has a root
    // to give only when every object begun has been ended.
    JsonNode* root = json_builder_get_root(builder);
    std::string text = VXJsonWritten(root);
    json_node_unref(root);
    return text;
}

// Needs an open object in the builder and leaves it open. The name "title" with the value "Budget"
// adds "title": {"$t": "Budget"}, the form that textOf reads.
void addText(JsonBuilder* builder, const char* name, const std::string& value)
{
    json_builder_set_member_name(builder, name);
    json_builder_begin_object(builder);
    json_builder_set_member_name(builder, "$t");
    json_builder_add_string_value(builder, value.c_str());
    json_builder_end_object(builder);
}

std::string shortest(double number)
{
    char text[64];
    // Keeps up to 15 significant digits and drops trailing zeros, so 2.0 gives "2" and the sum of
    // 0.1 and 0.2 shows no stray last digits. The longest result is far below 64 characters.
    snprintf(text, sizeof text, "%.15g", number);
    return text;
}

} // namespace

std::optional<FeedPage<SpreadsheetEntry>> ParseSpreadsheetFeed(const std::string& json)
{
    return parseFeed<SpreadsheetEntry>(json, spreadsheetOf);
}

std::optional<FeedPage<WorksheetEntry>> ParseWorksheetFeed(const std::string& json)
{
    return parseFeed<WorksheetEntry>(json, worksheetOf);
}

std::optional<FeedPage<CellEntry>> ParseCellFeed(const std::string& json)
{
    return parseFeed<CellEntry>(json, cellOf);
}

std::optional<WorksheetEntry> ParseWorksheetEntry(const std::string& json)
{
    return parseEntry<WorksheetEntry>(json, worksheetOf);
}

std::optional<CellEntry> ParseCellEntry(const std::string& json)
{
    return parseEntry<CellEntry>(json, cellOf);
}

std::string WorksheetEntryJSON(const std::string& title, int32_t columns, int32_t rows)
{
    const VXGObject<JsonBuilder> builder(json_builder_new());
    json_builder_begin_object(builder.get());
    json_builder_set_member_name(builder.get(), "entry");
    json_builder_begin_object(builder.get());
    addText(builder.get(), "title", title);
    // A size that is not positive is left out of the request instead of being sent as 0. With 20
    // columns and 0 rows, only the title and gs$colCount are written.
    if (columns > 0)
        addText(builder.get(), "gs$colCount", std::to_string(columns));
    if (rows > 0)
        addText(builder.get(), "gs$rowCount", std::to_string(rows));
    json_builder_end_object(builder.get());
    json_builder_end_object(builder.get());
    return generated(builder.get());
}

std::string CellEntryJSON(const CellEntry& cell)
{
    const VXGObject<JsonBuilder> builder(json_builder_new());
    json_builder_begin_object(builder.get());
    json_builder_set_member_name(builder.get(), "entry");
    json_builder_begin_object(builder.get());
    // Unlike the worksheet's members, those of a cell are plain strings without a "$t" object,
    // numbers included, just as cellOf reads them.
    json_builder_set_member_name(builder.get(), "gs$cell");
    json_builder_begin_object(builder.get());
    json_builder_set_member_name(builder.get(), "row");
    json_builder_add_string_value(builder.get(), std::to_string(cell.row).c_str());
    json_builder_set_member_name(builder.get(), "col");
    json_builder_add_string_value(builder.get(), std::to_string(cell.column).c_str());
    // Only values that are present are written. resultString is never sent, as it is read from the
    // service's answer.
    if (cell.inputString) {
        json_builder_set_member_name(builder.get(), "inputValue");
        json_builder_add_string_value(builder.get(), cell.inputString->c_str());
    }
    if (cell.numericValue) {
        json_builder_set_member_name(builder.get(), "numericValue");
        json_builder_add_string_value(builder.get(), shortest(*cell.numericValue).c_str());
    }
    json_builder_end_object(builder.get());
    json_builder_end_object(builder.get());
    json_builder_end_object(builder.get());
    return generated(builder.get());
}

std::string CellValueText(const CellEntry& cell, bool input)
{
    // With input set, a formula comes back as typed: a cell with the input "=A1*2" and the number
    // 8 gives "=A1*2", and without input "8". A cell lacking the input text falls through to its
    // value.
    if (input && cell.inputString)
        return *cell.inputString;
    // The number goes before the result text, so a cell shown as "$1,200.00" with the number 1200
    // gives "1200".
    if (cell.numericValue)
        return shortest(*cell.numericValue);
    return cell.resultString.value_or("");
}
