// The printer of a named destination: the plug-in that it loads, and its job device, which records each card region
// into a page context and has the context replay it onto the plug-in's device.
#include "exec/printing/custom_printer.h"

#include "exec/printing/custom_printer_page.h"
#include "exec/printing/print_settings.h"
#include "foundation/system/plug_ins.h"
#include "printers/interface/printer_device.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

// Runs print jobs on a device that a plug-in makes. ZKCustomPrinterCreate wraps such a device in a
// ZKCustomPrinter, which lends it to a job device in doBeginPrint and finishes that job in
// doEndPrint; ZKPdfJobBegin and ZKPdfJobEnd do the same without a printer, the job owning the
// device. Within a job, cards, anchors, links and bookmarks first pass ready(), which opens a page
// on demand, and showPage closes it. A card's marks collect in the context that beginCard hands
// out and are replayed in endCard.
constexpr const char* kDestinationName = "pdf";

// The plug-in is looked for only beside the program, once, and stays loaded.
ZKPrinterCreateFunction* loadPlugIn()
{
    // The initializer of a static local runs once, even when several threads arrive together. A
    // null result is remembered too, so a plug-in that failed to load is not tried again while the
    // program runs.
    static ZKPrinterCreateFunction* const create = [] {
        std::string failure;
        return reinterpret_cast<ZKPrinterCreateFunction*>(
            ZKSPlugInOpen(kZKPdfPrinterFileName, kZKPrinterCreateName, failure));
    }();
    return create;
}

// Frees a device through its own destroy() instead of delete, because the plug-in created it. A
// unique_ptr does not call its deleter on null, so an empty OwnedDevice needs no special case.
struct DeviceRelease {
    void operator()(ZKCustomPrinterDevice* device) const { device->destroy(); }
};
using OwnedDevice = std::unique_ptr<ZKCustomPrinterDevice, DeviceRelease>;

bool isLandscape(ZKPrintOrientation orientation)
{
    return orientation == ZKPrintOrientation::Landscape || orientation == ZKPrintOrientation::ReverseLandscape;
}

// The paper in points, on its side in landscape.
ZKPrinterPage pageOf(const ZKPrintSettings& settings)
{
    // Width and height change places in landscape: paper of 612 by 792 gives a page 792 wide and
    // 612 high.
    const bool turned = isLandscape(settings.orientation);
    return {double(turned ? settings.paperHeight : settings.paperWidth),
            double(turned ? settings.paperWidth : settings.paperHeight), settings.paperScale};
}

// One job on a plug-in device: begin() first, then the page calls, then end() or cancel(). The
// same code serves a borrowed device and an owned one, since both are reached through m_device.
class ZKCustomPrinterJobDevice final : public ZKPrinterDevice {
public:
    ZKCustomPrinterJobDevice(ZKCustomPrinterDevice& device, const ZKPrintSettings& settings,
                             ZKPrintColors colors = ZKPrintColors::AsDrawn)
        : m_device(device), m_page(pageOf(settings)), m_paperScale(settings.paperScale), m_colors(colors)
    {}

    // A job that keeps its plug-in device to itself.
    ZKCustomPrinterJobDevice(OwnedDevice device, const ZKPrintSettings& settings, ZKPrintColors colors)
        : ZKCustomPrinterJobDevice(*device, settings, colors)
    {
        // The delegated constructor has already bound m_device to the object. Moving the pointer
        // does not move the object, so the reference stays valid.
        m_owned = std::move(device);
    }

    ~ZKCustomPrinterJobDevice() override
    {
        // A job dropped without end() still closes its page. This body runs before the members are
        // destroyed, so an owned device is still alive here.
        if (m_pageOpen)
            m_device.endPage();
    }

    ZKDeviceStatus begin(const std::string& title, const std::string& path, const ZKPrintOptions& options)
    {
        // Two parallel arrays of pointers into `options`. They, the title and the path need to
        // last just through the beginDocument call, which is all that these locals give.
        std::vector<const char*> keys, values;
        for (const auto& [key, value] : options) {
            keys.push_back(key.c_str());
            values.push_back(value.c_str());
        }
        const ZKPrinterDocument document = {title.c_str(), path.c_str(), uint32_t(keys.size()), keys.data(),
                                            values.data()};
        return m_device.beginDocument(document) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus end()
    {
        // Tested first, because cancel() has already aborted the document and it must not be ended
        // as well.
        if (m_cancelled)
            return ZKDeviceStatus::Cancelled;
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        // A page that showPage has not closed is finished before the document is.
        if (m_pageOpen && !m_device.endPage())
            return ZKDeviceStatus::Failed;
        m_pageOpen = false;
        return m_device.endDocument() ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    bool hasError() override { return m_device.getError() != 0; }

    ZKDeviceStatus cancel() override
    {
        // An error already on the device outranks the cancel: the answer is Failed and m_cancelled
        // stays false.
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        m_device.abortDocument();
        // The abort takes the open page with it, so neither the destructor nor a later call should
        // end that page.
        m_pageOpen = false;
        m_cancelled = true;
        return ZKDeviceStatus::Cancelled;
    }

    ZKDeviceStatus showPage() override
    {
        // ready() opens a page when none is open, so showPage with nothing drawn before it gives a
        // blank page.
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        // Cleared before endPage is called, so that a failure there does not lead end() or the
        // destructor to close the same page again.
        m_pageOpen = false;
        return m_device.endPage() ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus beginCard(const ZKPrintRectangle& source, const ZKPrintRectangle& destination,
                             ZKGraphicsContext*& context) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        // Rounds outwards to whole units, so that the area covers the source: edges at 0.5 and
        // 10.2 give a left of 0 and a width of 11.
        const auto left = int32_t(std::floor(source.left)), top = int32_t(std::floor(source.top));
        const ZKRectangle area = ZKRectangleMake(left, top, int32_t(std::ceil(source.right)) - left,
                                                 int32_t(std::ceil(source.bottom)) - top);
        auto page = std::make_unique<ZKCustomPrinterPageContext>(
            m_device, area, ZKPrinterRectangle{0, 0, m_page.width, m_page.height}, m_colors);
        // The mapping takes the unrounded source, so the rounding of the area neither shifts nor
        // stretches the card.
        page->setMapping(source, destination, m_paperScale);
        // The caller holds the context from here until it passes it to endCard, which frees it.
        context = page.release();
        return ZKDeviceStatus::Ok;
    }

    ZKDeviceStatus endCard(ZKGraphicsContext* context) override
    {
        // Takes ownership back before the checks, so the context is freed on each way out,
        // cancelled and failed jobs included. The cast needs a context that came from beginCard.
        std::unique_ptr<ZKCustomPrinterPageContext> page(static_cast<ZKCustomPrinterPageContext*>(context));
        if (m_cancelled)
            return ZKDeviceStatus::Cancelled;
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        // The recorded marks reach the device here, so failed() has to be read afterwards.
        page->replay();
        return page->failed() ? ZKDeviceStatus::Failed : ZKDeviceStatus::Ok;
    }

    ZKDeviceStatus makeAnchor(const char* name, double x, double y) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        return m_device.addAnchor(toPage(x, y), name) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus makeLink(const char* destination, const ZKPrintRectangle& area, ZKPrintLinkKind kind) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        // The two corners are mapped separately, with the same scaling as anchors and bookmarks,
        // so that a link stays lined up with them.
        const ZKPrinterPoint topLeft = toPage(area.left, area.top), bottomRight = toPage(area.right, area.bottom);
        return m_device.addLink({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, destination, kind)
                   ? ZKDeviceStatus::Ok
                   : ZKDeviceStatus::Failed;
    }

    ZKDeviceStatus makeBookmark(const char* title, double x, double y, uint32_t level, bool closed) override
    {
        if (ZKDeviceStatus status = ready(); status != ZKDeviceStatus::Ok)
            return status;
        return m_device.addBookmark(toPage(x, y), title, level, closed) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
    }

private:
    // Answers whether the device can take more, opening a page when none is open.
    ZKDeviceStatus ready()
    {
        // Cancelled is answered ahead of a device error, so a job that was stopped keeps saying so
        // whatever state the abort left the device in.
        if (m_cancelled)
            return ZKDeviceStatus::Cancelled;
        if (m_device.getError())
            return ZKDeviceStatus::Failed;
        // beginPage is called when no page is open and not otherwise. If it fails, m_pageOpen
        // stays false, and no endPage is sent for a page that did not begin.
        if (!m_pageOpen && !m_device.beginPage(m_page))
            return ZKDeviceStatus::Failed;
        m_pageOpen = true;
        return ZKDeviceStatus::Ok;
    }

    // Applies the paper scale alone: at a scale of 0.5, x = 100 becomes 50. Cards get the same
    // factor through setMapping, so marks and links agree.
    ZKPrinterPoint toPage(double x, double y) const { return {x * m_paperScale, y * m_paperScale}; }

    // Empty when the device is borrowed from a ZKCustomPrinter, which then has to outlive the job.
    OwnedDevice m_owned;
    ZKCustomPrinterDevice& m_device;
    ZKPrinterPage m_page;
    double m_paperScale;
    ZKPrintColors m_colors;
    bool m_pageOpen = false;
    // Stays set for the rest of the job; the page calls then answer Cancelled without drawing.
    bool m_cancelled = false;
};

// Presents a plug-in device as a ZKPrinter. It owns the device for its whole life and each job
// borrows it, so a job device must be gone before its printer is.
class ZKCustomPrinter final : public ZKPrinter {
public:
    // Its settings start at their first values, but for the paper and the layout of cards, which are those of the
    // printer that it stands in for; so a job's title and its pages are set for it alone.
    ZKCustomPrinter(OwnedDevice device, std::string path, std::optional<ZKPrintOptions> options,
                    const ZKPrintSettings& from)
        : m_device(std::move(device)), m_path(std::move(path)), m_options(std::move(options))
    {
        ZKPrintSettings& own = settings();
        own.output = {ZKPrintOutput::Kind::File, m_path};
        own.paperWidth = from.paperWidth;
        own.paperHeight = from.paperHeight;
        own.orientation = from.orientation;
        own.marginLeft = from.marginLeft;
        own.marginTop = from.marginTop;
        own.marginRight = from.marginRight;
        own.marginBottom = from.marginBottom;
        own.paperScale = from.paperScale;
        own.cardBorders = from.cardBorders;
        own.rowGap = from.rowGap;
        own.columnGap = from.columnGap;
        own.rowsFirst = from.rowsFirst;
        own.cardScale = from.cardScale;
        // Comes after the copies above, because the rectangle is worked out from these settings.
        setPageRectangle(ZKPrintSettingsGetPageRectangle(own));
    }

    void doInitialize() override {}
    ZKPrintOutput doFetchOutput() const override { return {ZKPrintOutput::Kind::File, m_path}; }
    bool doResetSettings(const std::string& name) override { return strcasecmp(name.c_str(), kDestinationName) == 0; }
    // doStoreSettings gives no bytes, so empty data is the one form that loads back.
    bool doLoadSettings(const std::vector<uint8_t>& data) override { return data.empty(); }
    std::string doFetchName() override { return kDestinationName; }
    std::vector<uint8_t> doStoreSettings() override { return {}; }
    // A file has none of a printer's features, and the whole page to print on.
    void doSyncSettings() override
    {
        setPageRectangle(ZKPrintSettingsGetPageRectangle(settings()));
        setDeviceFeatures(0);
    }
    ZKPrinterDialogAnswer doPrinterDialog(bool, ZKPlatformWindow*) override { return ZKPrinterDialogAnswer::NotOpened; }
    ZKPrinterDialogAnswer doPageSetupDialog(bool, ZKPlatformWindow*) override
    {
        return ZKPrinterDialogAnswer::NotOpened;
    }

protected:
    ZKDeviceStatus doBeginPrint(const std::string& title, std::unique_ptr<ZKPrinterDevice>& device) override
    {
        // Absent options fail the job before the device is touched. An empty list is a different
        // case and goes ahead.
        if (!m_options)
            return ZKDeviceStatus::Failed;
        auto job = std::make_unique<ZKCustomPrinterJobDevice>(*m_device, settings());
        const ZKDeviceStatus status = job->begin(title, m_path, *m_options);
        // The job is handed out only once the document has begun. Otherwise it is destroyed here,
        // while the device stays with this printer for another try.
        if (status == ZKDeviceStatus::Ok)
            device = std::move(job);
        return status;
    }

    ZKDeviceStatus doEndPrint(std::unique_ptr<ZKPrinterDevice> device) override
    {
        // The cast relies on the device having come from doBeginPrint. end() runs while the
        // parameter still holds the job, which is freed afterwards.
        return device ? static_cast<ZKCustomPrinterJobDevice&>(*device).end() : ZKDeviceStatus::Failed;
    }

private:
    OwnedDevice m_device;
    std::string m_path;
    std::optional<ZKPrintOptions> m_options;
};

} // namespace

ZKDeviceStatus ZKPdfJobBegin(const std::string& title, const std::string& path, const ZKPrintSettings& settings,
                             ZKPrintColors colors, std::unique_ptr<ZKPrinterDevice>& device)
{
    ZKPrinterCreateFunction* create = loadPlugIn();
    // Null both when the plug-in did not load and when it loaded but made no device.
    OwnedDevice plugIn(create ? create() : nullptr);
    if (!plugIn)
        return ZKDeviceStatus::Failed;
    // The job owns the plug-in's device here, so if begin() fails, both go when this function
    // returns.
    auto job = std::make_unique<ZKCustomPrinterJobDevice>(std::move(plugIn), settings, colors);
    const ZKDeviceStatus status = job->begin(title, path, {});
    if (status == ZKDeviceStatus::Ok)
        device = std::move(job);
    return status;
}

ZKDeviceStatus ZKPdfJobEnd(ZKPrinterDevice& device)
{
    // Ends the document but does not free the job, which the caller still owns. The reference must
    // be to a device from ZKPdfJobBegin.
    return static_cast<ZKCustomPrinterJobDevice&>(device).end();
}

ZKCustomPrinterOutcome ZKCustomPrinterCreate(const std::string& destination, const std::string& path,
                                             std::optional<ZKPrintOptions> options, const ZKPrintSettings& from,
                                             std::unique_ptr<ZKPrinter>& printer)
{
    if (strcasecmp(destination.c_str(), kDestinationName) != 0)
        return ZKCustomPrinterOutcome::UnknownDestination;
    ZKPrinterCreateFunction* create = loadPlugIn();
    OwnedDevice device(create ? create() : nullptr);
    // A plug-in that is missing or makes no device gets the same answer as an unknown name, and
    // `printer` is left as it was.
    if (!device)
        return ZKCustomPrinterOutcome::UnknownDestination;
    printer = std::make_unique<ZKCustomPrinter>(std::move(device), path, std::move(options), from);
    return ZKCustomPrinterOutcome::Made;
}
