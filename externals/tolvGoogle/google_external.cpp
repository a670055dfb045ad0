// The spreadsheets external: a Google account signed in with OAuth 2, whose spreadsheets, worksheets and cells
// scripts load, read and write; every request answers later with a message to the object that first used it.
#include "externals/support/vx_glue.h"
#include "externals/tolvGoogle/google_auth.h"
#include "externals/tolvGoogle/spreadsheet_controller.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns script calls into work on one shared Google object, which the first handler to need it
// makes and tolvGoogleShutdown frees. A script gets a number from tolvGoogleAuth and hands it to
// tolvGoogleSpreadsheetsInitialize, which passes the authorization behind it to the controller.
// The handlers that load, edit and read then go through checked, which raises an error and gives
// null when the controller is not authorized or a load they must not overlap is running. Arguments
// are converted to plain strings before they reach the controller.
constexpr const char* kNotAuthorized = "you must set the auth token with tolvGoogleSpreadsheetsInitialize";
constexpr const char* kLoading = "currently loading data";

// What the external keeps for the life of the library: the network thread, the authorizations that scripts got, and
// the controller from the first spreadsheet handler on.
struct Google {
    // The number that a script holds is a position in this list counted from 1, so entries are
    // only ever appended. Removing or reordering them would make a number already given out mean
    // another account.
    std::vector<GoogleAuthorization> authorizations;
    // Null until a spreadsheet handler runs; tolvGoogleAuth needs the network alone and does not
    // make it.
    std::shared_ptr<SpreadsheetController> controller;
    // Stopped first, so that what it still runs finds the controller.
    GoogleNetwork network;
};

std::unique_ptr<Google> gGoogle;

using vx_values::stringOf;
using vx_values::textOf;

// The object goes into gGoogle only after its network has started. A failed start therefore leaves
// gGoogle null, and the next handler tries again from the beginning.
bool ensureNetwork()
{
    if (gGoogle)
        return true;
    auto google = std::make_unique<Google>();
    if (!google->network.start())
        return VXExceptionRaise("could not start the network thread");
    gGoogle = std::move(google);
    return true;
}

// Brings up the network first, because the controller is built on it. The pointer is borrowed from
// gGoogle and must not be kept past tolvGoogleShutdown.
SpreadsheetController* ensureSpreadsheetDelegate()
{
    if (!ensureNetwork())
        return nullptr;
    if (!gGoogle->controller)
        gGoogle->controller = std::make_shared<SpreadsheetController>(gGoogle->network);
    return gGoogle->controller.get();
}

// The controller when it is authorized and none of the loads named is running; otherwise null, with the error raised.
struct Checks {
    bool spreadsheets = false;
    bool worksheets = false;
    bool cells = false;
};

// A caller names the loads that would conflict with its own work and does nothing on null, since
// the error is already raised. Naming none, as in checked({}), still demands authorization but
// lets the handler run during any load.
SpreadsheetController* checked(Checks loads)
{
    SpreadsheetController* controller = ensureSpreadsheetDelegate();
    if (!controller)
        return nullptr;
    if (!controller->isAuthorized()) {
        VXExceptionRaise("%s", kNotAuthorized);
        return nullptr;
    }
    // Each flag only switches its own test on: with spreadsheets and worksheets set, a running
    // cell load does not stop the handler.
    if ((loads.spreadsheets && controller->isFetchingSpreadsheets()) ||
        (loads.worksheets && controller->isFetchingWorksheets()) || (loads.cells && controller->isFetchingCells())) {
        VXExceptionRaise("%s", kLoading);
        return nullptr;
    }
    return controller;
}

// Signs in with the saved authorization, or through the browser while the engine goes on.
VXString tolvGoogleAuth(VXString pScope, VXString pClientID, VXString pSecret, VXString pKeychainItemName)
{
    if (!ensureNetwork())
        return {};
    const std::string scope = textOf(pScope);
    const std::string clientID = textOf(pClientID);
    const std::string secret = textOf(pSecret);
    const std::string itemName = textOf(pKeychainItemName);
    std::optional<GoogleAuthorization> authorization = GoogleSavedAuthorization(itemName, clientID, secret);
    // An access token past its expiry still passes here, because canSign asks only whether there
    // is a token at all. The browser is needed when nothing was saved for this client or both
    // tokens are empty.
    if (!authorization || !authorization->canSign()) {
        auto result = std::make_shared<GoogleSignInResult>();
        VXCompletion completion;
        // The sign-in has to run on the loop's thread, so it is posted there. The task borrows the
        // strings and the completion from this stack frame, which stays in place because the wait
        // below returns only after finish.
        gGoogle->network.loop.post([&, result] {
            GoogleSignIn(gGoogle->network.loop, *gGoogle->network.client, scope, clientID, secret, itemName,
                         [&completion, result](GoogleSignInResult answer) {
                             *result = std::move(answer);
                             completion.finish();
                         });
        });
        completion.wait();
        // A failure comes back as the handler's result and raises nothing, so a script tells
        // success from failure by whether it got a number.
        if (!result->authorization)
            return stringOf(result->error.empty() ? "unknown error" : result->error);
        authorization = result->authorization;
    }
    // The size after appending is the new entry's number: the first authorization gives 1, the
    // second 2. Signing in again with the same account adds another entry and gives a new number.
    gGoogle->authorizations.push_back(*authorization);
    return stringOf(std::to_string(gGoogle->authorizations.size()));
}

void tolvGoogleSpreadsheetsInitialize(int32_t pAuth)
{
    SpreadsheetController* controller = ensureSpreadsheetDelegate();
    if (!controller)
        return;
    // Testing for less than 1 first keeps zero and negative numbers away from the unsigned
    // conversion and the subtraction below. With two authorizations, 1 and 2 are accepted and read
    // entries 0 and 1.
    if (pAuth < 1 || size_t(pAuth) > gGoogle->authorizations.size()) {
        VXExceptionRaise("auth not found");
        return;
    }
    controller->auth(gGoogle->authorizations[size_t(pAuth) - 1]);
}

void tolvGoogleLoadSpreadsheets()
{
    if (SpreadsheetController* controller = checked({.spreadsheets = true}))
        controller->fetchSpreadsheetFeed();
}

void tolvGoogleLoadWorksheets(VXString pSpreadsheet)
{
    if (SpreadsheetController* controller = checked({.spreadsheets = true, .worksheets = true}))
        controller->fetchWorksheetFeed(textOf(pSpreadsheet));
}

void tolvGoogleCreateWorksheet(VXString pTitle, VXString pSpreadsheet, int32_t pColums, int32_t pRows)
{
    if (SpreadsheetController* controller = checked({.spreadsheets = true, .worksheets = true}))
        controller->createWorksheet(textOf(pSpreadsheet), textOf(pTitle), pColums, pRows);
}

void tolvGoogleUpdateWorksheet(VXString pTitle, VXString pWorksheet, int32_t pColums, int32_t pRows)
{
    if (SpreadsheetController* controller = checked({.spreadsheets = true, .worksheets = true}))
        controller->updateWorksheet(textOf(pWorksheet), textOf(pTitle), pColums, pRows);
}

void tolvGoogleDeleteWorksheet(VXString pWorksheet)
{
    // No load is named, so a deletion is passed on even while spreadsheets, worksheets or cells
    // are loading.
    if (SpreadsheetController* controller = checked({}))
        controller->deleteWorksheet(textOf(pWorksheet));
}

void tolvGoogleLoadCells(VXString pWorksheet)
{
    if (SpreadsheetController* controller = checked({.spreadsheets = true, .worksheets = true, .cells = true}))
        controller->fetchCellFeed(textOf(pWorksheet));
}

VXString tolvGoogleGetValueForCell(int32_t pRow, int32_t pColumn, bool pInputString)
{
    SpreadsheetController* controller = checked({});
    if (!controller)
        return {};
    // The controller takes the column before the row, the reverse of the script's order. A cell
    // without a value reads as empty text, which a script cannot tell from a cell that holds empty
    // text.
    return stringOf(controller->getValueForCell(pColumn, pRow, pInputString).value_or(""));
}

VXString tolvGoogleGetAllCellValues(bool pInputString)
{
    SpreadsheetController* controller = checked({});
    return controller ? stringOf(controller->getAllCellValues(pInputString)) : VXString{};
}

void tolvGoogleSetValueForCell(int32_t pRow, int32_t pColumn, VXString pValue, VXString pWorksheet)
{
    if (SpreadsheetController* controller = checked({}))
        controller->setValue(textOf(pWorksheet), pColumn, pRow, textOf(pValue));
}

// Frees the network, the controller and the list of authorizations together, so the numbers given
// out before mean nothing afterwards.
void tolvGoogleShutdown()
{
    gGoogle.reset();
}

// The entries of each table stand in the order of the C++ parameters of its handler, so a change
// to one needs the same change in the other.
constexpr VXParameter kAuthParameters[] = {{"pScope"}, {"pClientID"}, {"pSecret"}, {"pKeychainItemName"}};
constexpr VXParameter kInitializeParameters[] = {{"pAuth"}};
constexpr VXParameter kSpreadsheetParameters[] = {VXOptional("pSpreadsheet")};
constexpr VXParameter kWorksheetParameters[] = {VXOptional("pWorksheet")};
// A size that the script leaves out reaches the controller as -1.
constexpr VXParameter kCreateParameters[] = {
    {"pTitle"}, VXOptional("pSpreadsheet"), VXOptional("pColums", "-1"), VXOptional("pRows", "-1")};
constexpr VXParameter kUpdateParameters[] = {
    {"pTitle"}, VXOptional("pWorksheet"), VXOptional("pColums", "-1"), VXOptional("pRows", "-1")};
constexpr VXParameter kCellParameters[] = {{"pRow"}, {"pColumn"}, VXOptional("pInputString", "false")};
constexpr VXParameter kAllCellsParameters[] = {VXOptional("pInputString", "false")};
constexpr VXParameter kSetCellParameters[] = {{"pRow"}, {"pColumn"}, {"pValue"}, VXOptional("pWorksheet")};

using vx_system_thread::command;
using vx_system_thread::function;

// Handlers without a result are entered with command and those that return text with function; the
// end marker has to stay last.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    // The sign-in runs on the calling thread: it waits there while the engine goes on.
    VXFunction<tolvGoogleAuth, kAuthParameters>("tolvGoogleAuth"),
    command<tolvGoogleSpreadsheetsInitialize, kInitializeParameters>("tolvGoogleSpreadsheetsInitialize"),
    command<tolvGoogleLoadSpreadsheets, kVXNoParameters>("tolvGoogleLoadSpreadsheets"),
    command<tolvGoogleLoadWorksheets, kSpreadsheetParameters>("tolvGoogleLoadWorksheets"),
    command<tolvGoogleCreateWorksheet, kCreateParameters>("tolvGoogleCreateWorksheet"),
    command<tolvGoogleUpdateWorksheet, kUpdateParameters>("tolvGoogleUpdateWorksheet"),
    command<tolvGoogleDeleteWorksheet, kWorksheetParameters>("tolvGoogleDeleteWorksheet"),
    command<tolvGoogleLoadCells, kWorksheetParameters>("tolvGoogleLoadCells"),
    function<tolvGoogleGetValueForCell, kCellParameters>("tolvGoogleGetValueForCell"),
    function<tolvGoogleGetAllCellValues, kAllCellsParameters>("tolvGoogleGetAllCellValues"),
    command<tolvGoogleSetValueForCell, kSetCellParameters>("tolvGoogleSetValueForCell"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvGoogle", kZKExternalHandlers, nullptr, tolvGoogleShutdown)
