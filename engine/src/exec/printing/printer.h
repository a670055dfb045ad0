// The printer: a print job from its first open to its last close, the layout of cards on pages, and the device that
// a platform printer or a printer plug-in supplies to turn each card region into output. Each printer keeps the
// settings that its jobs print with, which the printing properties read and set on the current one.
#pragma once

#include "exec/printing/print_settings.h"
#include "foundation/ref.h"
#include "printers/interface/printer_device.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZKCard;
class ZKExecutionContext;
class ZKGraphicsContext;
class ZKPlatformWindow;
class ZKStack;

// What a device answers for each call.
enum class ZKDeviceStatus : uint32_t { Ok = 0, Cancelled = 2, Failed = 3 };

enum class ZKPrinterDialogAnswer : uint32_t { Done = 0, Cancelled = 1, NotOpened = 2 };
enum class ZKPrinterDialog { Printer, PageSetup };

// What a link's destination names; printer plug-ins are given the same kinds.
using ZKPrintLinkKind = ZKPrinterLinkKind;

// Rectangles are left, top, right, bottom.
struct ZKPrintRectangle {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The device of one open job.
class ZKPrinterDevice {
public:
    virtual ~ZKPrinterDevice() = default;
    virtual bool hasError() = 0;
    virtual ZKDeviceStatus cancel() = 0;
    virtual ZKDeviceStatus showPage() = 0;
    // Gives the context that the region is drawn into, until endCard; source in card units, destination in points.
    virtual ZKDeviceStatus beginCard(const ZKPrintRectangle& source, const ZKPrintRectangle& destination,
                                     ZKGraphicsContext*& context) = 0;
    virtual ZKDeviceStatus endCard(ZKGraphicsContext* context) = 0;
    virtual ZKDeviceStatus makeAnchor(const char* name, double x, double y) = 0;
    virtual ZKDeviceStatus makeLink(const char* destination, const ZKPrintRectangle& area, ZKPrintLinkKind kind) = 0;
    virtual ZKDeviceStatus makeBookmark(const char* title, double x, double y, uint32_t level, bool closed) = 0;
};

// What of a card is printed without an area: all of it, or the part that its window shows below a scrolled menu bar.
enum class ZKPrintCardArea { Whole, Shown };
// Which cards of a stack a job prints: all of them, or only the marked ones.
enum class ZKPrintedCards : bool { All, Marked };

class ZKPrinter {
public:
    enum class Status : uint32_t { Ok = 0, Cancelled = 1, Failed = 2 };

    virtual ~ZKPrinter() = default;

    // Settings of the platform side. Initialising forgets the printer chosen, so that the default one is used again.
    virtual void doInitialize() = 0;
    virtual bool doResetSettings(const std::string& name) = 0;
    virtual bool doLoadSettings(const std::vector<uint8_t>& data) = 0;
    virtual std::string doFetchName() = 0;
    virtual std::vector<uint8_t> doStoreSettings() = 0;
    // Brings the page rectangle and the features up to date with the settings and the printer, through their setters.
    virtual void doSyncSettings() = 0;
    // Where the job's pages go: what the settings say, unless the printer always writes one file.
    virtual ZKPrintOutput doFetchOutput() const;
    virtual ZKPrinterDialogAnswer doPrinterDialog(bool asSheet, ZKPlatformWindow* owner) = 0;
    virtual ZKPrinterDialogAnswer doPageSetupDialog(bool asSheet, ZKPlatformWindow* owner) = 0;

    // Whether the system's own dialogs are shown: the engine is set to use them and the display has them.
    static bool usesSystemDialogs();
    // The system's dialog, as scripts see its answer: empty when the user went on, else why not.
    std::string showDialog(ZKPrinterDialog which, bool asSheet);

    // The job. Each sets the script's result: empty, "Cancel", or the error's message.
    void open(ZKExecutionContext& context);
    void close(ZKExecutionContext& context);
    void cancel(ZKExecutionContext& context);
    void reset(ZKExecutionContext& context);
    void printBreak(ZKExecutionContext& context);
    void printCards(ZKExecutionContext& context, ZKStack& stack, ZKPrintedCards cards, const ZKRectangle* area);
    void printSomeCards(ZKExecutionContext& context, ZKStack& stack, int32_t count, const ZKRectangle* area);
    // One card, laid out as the next of the job.
    void printCard(ZKExecutionContext& context, ZKCard& card, const ZKRectangle& source);
    void printCardRegion(ZKExecutionContext& context, ZKCard& card, const ZKRectangle& source,
                         const ZKRectangle& destination);
    void printAnchor(ZKExecutionContext& context, const std::string& name, ZKPoint at);
    void printLink(ZKExecutionContext& context, const std::string& destination, const ZKRectangle& area,
                   ZKPrintLinkKind kind);
    void printBookmark(ZKExecutionContext& context, const std::string& title, ZKPoint at, uint32_t level, bool closed);

    // The part of the page that the printer prints on, in the units of cards.
    ZKRectangle getPageRectangle();
    // Bits of ZKSystemPrinterFeature.
    uint32_t getDeviceFeatures();

    // The printing properties read and set these; each printer has its own.
    ZKPrintSettings& settings() { return m_settings; }
    const ZKPrintSettings& settings() const { return m_settings; }

    bool isJobOpen() const { return m_openCount != 0; }
    // Empty outside a job.
    std::optional<uint32_t> pageNumber() const;

protected:
    void setPageRectangle(const ZKRectangle& rectangle) { m_pageRectangle = rectangle; }
    void setDeviceFeatures(uint32_t features) { m_features = features; }

    virtual ZKDeviceStatus doBeginPrint(const std::string& title, std::unique_ptr<ZKPrinterDevice>& device) = 0;
    virtual ZKDeviceStatus doEndPrint(std::unique_ptr<ZKPrinterDevice> device) = 0;

private:
    void openJob();
    void closeJob();
    void setResult(ZKExecutionContext& context) const;
    void handle(ZKDeviceStatus status);
    bool isPagePrinted() const;
    bool isPrinting() const { return m_status == Status::Ok && m_device; }
    void newPage();
    // Lays the next card out; true when it begins a new page.
    bool layOut(uint32_t width, uint32_t height, ZKRectangle& destination);
    void printRegion(ZKCard& card, const ZKRectangle& source, const ZKRectangle& destination);
    void printCardRun(ZKStack& stack, ZKCard* first, int32_t count, const ZKRectangle* area, ZKPrintedCards cards,
                      ZKPrintCardArea whole);

    ZKPrintSettings m_settings;
    uint32_t m_openCount = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_lineExtent = 0;
    Status m_status = Status::Ok;
    std::string m_message;
    uint32_t m_page = 0;
    std::unique_ptr<ZKPrinterDevice> m_device;
    ZKRectangle m_pageRectangle = {0, 0, 612, 792};
    uint32_t m_features = 0;
};

// A card takes the size of its stack's window when it is shown; one that has not been, as without a display, is given
// that size now.
void ZKPrintSizeUnshownCard(ZKCard& card);
// The card's rectangle below the menu bar that its stack has scrolled out of the window.
ZKRectangle ZKPrintShownRect(ZKCard& card);

// The printer of the system.
std::unique_ptr<ZKPrinter> ZKSystemPrinterCreate();
// The names of the printers of the system, one to a line; false when they cannot be had.
bool ZKSystemPrintersList(std::string& names);

// The printer of the system, and the one that a job opened to a named destination puts in its place.
struct ZKPrinting {
    std::unique_ptr<ZKPrinter> system;
    std::unique_ptr<ZKPrinter> custom;

    ZKPrinter& current();
    // Brings the printer of the system back once a custom job is over.
    void endCustom();
};
ZK_GLOBAL ZKPrinting gZKPrinting;
