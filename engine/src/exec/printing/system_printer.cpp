// The printer of the system. Its printers are reached through the CUPS plug-in beside the program, opened on first
// use. A job is drawn into a temporary PDF file by the PDF printer, and the file then goes to the chosen printer's
// queue with the job's copies, collation, sides and colour.
#include "desktop/native_dialogs.h"
#include "exec/printing/custom_printer.h"
#include "exec/printing/print_settings.h"
#include "exec/printing/printer.h"
#include "foundation/system/plug_ins.h"
#include "printers/interface/system_printers.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/tagged_dictionary.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr uint32_t fourCharTag(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

// The stored settings: the printer's name with its terminating zero, then the job's settings and the paper's.
constexpr uint32_t kNameTag = fourCharTag("NMEA");
constexpr uint32_t kJobTag = fourCharTag("OSXS");
constexpr uint32_t kPaperTag = fourCharTag("OSXP");

constexpr const char* kTemporaryName = "vexel-print-XXXXXX.pdf";
constexpr const char* kPreviewName = "vexel-preview-XXXXXX.pdf";
constexpr int kTemporarySuffixLength = 4;

// The plug-in is looked for only beside the program, once, and stays loaded.
const ZKSystemPrinters* service()
{
    static const ZKSystemPrinters* const printers = [] {
        std::string failure;
        auto* get = reinterpret_cast<ZKSystemPrintersGetFunction*>(
            ZKSPlugInOpen(kZKSystemPrintersFileName, kZKSystemPrintersGetName, failure));
        return get ? get() : nullptr;
    }();
    return printers;
}

// Text that the plug-in hands out, given back to it.
class PlugInText {
public:
    explicit PlugInText(const ZKSystemPrinters& printers) : m_printers(printers) {}
    ~PlugInText() { m_printers.freeText(m_text); }
    PlugInText(const PlugInText&) = delete;
    PlugInText& operator=(const PlugInText&) = delete;
    char** out() { return &m_text; }
    std::string get() const { return m_text ? m_text : ""; }

private:
    const ZKSystemPrinters& m_printers;
    char* m_text = nullptr;
};

std::string defaultPrinterName(const ZKSystemPrinters& printers)
{
    PlugInText name(printers);
    return printers.defaultPrinter(name.out()) ? name.get() : std::string();
}

// The printer of that name in any case, or the default printer for an empty name; none for a name that the system
// does not list, which must not quietly choose another printer.
std::optional<std::string> resolvePrinter(const ZKSystemPrinters& printers, const std::string& wanted)
{
    if (wanted.empty())
        return defaultPrinterName(printers);
    PlugInText names(printers);
    if (!printers.listPrinters(names.out()))
        return std::nullopt;
    const std::string all = names.get();
    for (size_t start = 0; start <= all.size();) {
        const size_t end = std::min(all.find('\n', start), all.size());
        const std::string name = all.substr(start, end - start);
        if (!name.empty() && strcasecmp(name.c_str(), wanted.c_str()) == 0)
            return name;
        start = end + 1;
    }
    return std::nullopt;
}

// Settings are stored as lines of "name=number".
void appendValue(std::string& text, std::string_view name, double value)
{
    text.append(name).append("=").append(std::to_string(value)).append("\n");
}

std::optional<double> findValue(std::string_view text, std::string_view name)
{
    const std::string key = std::string(name) + "=";
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (line.starts_with(key)) {
            double value = 0;
            const auto [last, error] = std::from_chars(line.data() + key.size(), line.data() + line.size(), value);
            if (error == std::errc() && last == line.data() + line.size())
                return value;
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string jobSettingsText(const ZKPrintSettings& settings)
{
    std::string text;
    appendValue(text, "copies", settings.copies);
    appendValue(text, "collate", settings.collate);
    appendValue(text, "duplex", double(settings.duplex));
    appendValue(text, "colors", settings.colors);
    return text;
}

std::string paperSettingsText(const ZKPrintSettings& settings)
{
    std::string text;
    appendValue(text, "width", settings.paperWidth);
    appendValue(text, "height", settings.paperHeight);
    appendValue(text, "orientation", double(settings.orientation));
    appendValue(text, "scale", settings.paperScale);
    return text;
}

// Reads stored settings over the current ones; false, with nothing changed, when any is missing or out of range.
bool readSettings(std::string_view job, std::string_view paper, ZKPrintSettings& settings)
{
    const auto copies = findValue(job, "copies"), collate = findValue(job, "collate");
    const auto duplex = findValue(job, "duplex"), colors = findValue(job, "colors");
    const auto width = findValue(paper, "width"), height = findValue(paper, "height");
    const auto orientation = findValue(paper, "orientation"), scale = findValue(paper, "scale");
    if (!copies || !collate || !duplex || !colors || !width || !height || !orientation || !scale)
        return false;
    if (*copies < 1 || *copies > INT16_MAX || *duplex < 0 || *duplex > double(ZKPrintDuplex::LongEdge) ||
        *orientation < 0 || *orientation > double(ZKPrintOrientation::ReverseLandscape) || *width < 1 || *height < 1 ||
        *width > INT32_MAX || *height > INT32_MAX || !(*scale > 0))
        return false;
    settings.copies = int16_t(*copies);
    settings.collate = *collate != 0;
    settings.duplex = ZKPrintDuplex(uint32_t(*duplex));
    settings.colors = *colors != 0;
    settings.paperWidth = int32_t(*width);
    settings.paperHeight = int32_t(*height);
    settings.orientation = ZKPrintOrientation(uint32_t(*orientation));
    settings.paperScale = *scale;
    return true;
}

ZKSystemPrintSides sidesOf(ZKPrintDuplex duplex)
{
    switch (duplex) {
    case ZKPrintDuplex::ShortEdge:
        return ZKSystemPrintSides::ShortEdge;
    case ZKPrintDuplex::LongEdge:
        return ZKSystemPrintSides::LongEdge;
    case ZKPrintDuplex::None:
        break;
    }
    return ZKSystemPrintSides::OneSided;
}

class SystemPrinter final : public ZKPrinter {
public:
    void doInitialize() override
    {
        m_chosen = false;
        m_name.clear();
        m_facts = {};
    }
    bool doResetSettings(const std::string& name) override;
    bool doLoadSettings(const std::vector<uint8_t>& data) override;
    std::string doFetchName() override;
    std::vector<uint8_t> doStoreSettings() override;
    void doSyncSettings() override;
    ZKPrinterDialogAnswer doPrinterDialog(bool asSheet, ZKPlatformWindow* owner) override
    {
        return runDialog(ZKPlatformPrintDialogKind::Print, asSheet, owner);
    }
    ZKPrinterDialogAnswer doPageSetupDialog(bool asSheet, ZKPlatformWindow* owner) override
    {
        return runDialog(ZKPlatformPrintDialogKind::PageSetup, asSheet, owner);
    }

protected:
    ZKDeviceStatus doBeginPrint(const std::string& title, std::unique_ptr<ZKPrinterDevice>& device) override;
    ZKDeviceStatus doEndPrint(std::unique_ptr<ZKPrinterDevice> device) override;

private:
    // Chooses the default printer the first time one is needed.
    bool ensureChosen();
    bool choose(const std::string& name);
    ZKDeviceStatus submit() const;
    ZKPrinterDialogAnswer runDialog(ZKPlatformPrintDialogKind kind, bool asSheet, ZKPlatformWindow* owner);
    void applyDestination(const ZKPlatformPrintChoices& chosen);
    enum class Destination { Queue, File, Preview };
    static Destination destinationOf(const ZKPrintOutput& output);
    bool makeTemporaryFile(std::string& path);
    void removeTemporaryFile();
    ZKDeviceStatus showPreview() const;

    bool m_chosen = false;
    std::string m_name;
    ZKSystemPrinterFacts m_facts = {};
    std::string m_title;
    std::string m_path;
    Destination m_destination = Destination::Queue;
};

bool SystemPrinter::choose(const std::string& wanted)
{
    const ZKSystemPrinters* printers = service();
    if (!printers)
        return false;
    std::optional<std::string> name = resolvePrinter(*printers, wanted);
    if (!name)
        return false;
    ZKSystemPrinterFacts facts = {};
    if (!name->empty() && !printers->describePrinter(name->c_str(), &facts))
        return false;
    m_name = std::move(*name);
    m_facts = facts;
    m_chosen = true;
    return true;
}

bool SystemPrinter::ensureChosen()
{
    return m_chosen || choose({});
}

// A printer chosen afresh brings its own paper and the plain settings of a job.
bool SystemPrinter::doResetSettings(const std::string& name)
{
    if (!choose(name))
        return false;
    ZKPrintSettings& settings = this->settings();
    if (!m_name.empty()) {
        settings.paperWidth = int32_t(std::ceil(m_facts.paperWidth));
        settings.paperHeight = int32_t(std::ceil(m_facts.paperHeight));
    }
    settings.orientation = ZKPrintOrientation::Portrait;
    settings.paperScale = 1;
    settings.copies = 1;
    settings.collate = false;
    settings.duplex = ZKPrintDuplex::None;
    settings.colors = true;
    return true;
}

bool SystemPrinter::doLoadSettings(const std::vector<uint8_t>& data)
{
    if (data.empty())
        return doResetSettings({});
    ZKTaggedDictionary stored;
    if (!stored.unpack(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
        return false;
    const std::string *name = stored.find(kNameTag), *job = stored.find(kJobTag), *paper = stored.find(kPaperTag);
    if (!name || !job || !paper || name->empty() || name->back() != '\0')
        return false;
    ZKPrintSettings read = settings();
    if (!readSettings(*job, *paper, read) || !choose(name->substr(0, name->find('\0'))))
        return false;
    settings() = std::move(read);
    return true;
}

std::string SystemPrinter::doFetchName()
{
    return ensureChosen() ? m_name : std::string();
}

std::vector<uint8_t> SystemPrinter::doStoreSettings()
{
    if (!ensureChosen())
        return {};
    // The dictionary writes its newest entry first, and the blob begins with the name.
    ZKTaggedDictionary stored;
    stored.set(kPaperTag, paperSettingsText(settings()));
    stored.set(kJobTag, jobSettingsText(settings()));
    stored.set(kNameTag, std::string_view(m_name.c_str(), m_name.size() + 1));
    const std::string block = stored.pack();
    return {block.begin(), block.end()};
}

// The paper of the settings is the first that the printer lists at its size, in whole points; a size that it lists
// not is a paper of the job's own, printed to its edges.
ZKSystemPrinterPaper paperFor(const ZKSystemPrinterFacts& facts, const ZKPrintSettings& settings)
{
    const uint32_t count = std::min(facts.paperCount, kZKSystemPrinterPaperLimit);
    for (const ZKSystemPrinterPaper& paper : std::span(facts.papers, count)) {
        if (std::ceil(paper.width) == settings.paperWidth && std::ceil(paper.height) == settings.paperHeight)
            return paper;
    }
    const double width = settings.paperWidth, height = settings.paperHeight;
    return {.width = width,
            .height = height,
            .printableLeft = 0,
            .printableTop = 0,
            .printableRight = width,
            .printableBottom = height};
}

// The part of the paper that the printer prints on, in the orientation and at the scale of the settings.
ZKRectangle printableArea(const ZKSystemPrinterFacts& facts, const ZKPrintSettings& settings)
{
    const ZKSystemPrinterPaper paper = paperFor(facts, settings);
    double left = paper.printableLeft, top = paper.printableTop;
    double right = paper.width - paper.printableRight, bottom = paper.height - paper.printableBottom;
    double width = settings.paperWidth, height = settings.paperHeight;
    if (settings.orientation == ZKPrintOrientation::Landscape ||
        settings.orientation == ZKPrintOrientation::ReverseLandscape) {
        std::swap(left, top);
        std::swap(right, bottom);
        std::swap(width, height);
    }
    const double scale = settings.paperScale > 0 ? settings.paperScale : 1;
    const double x = std::floor(left / scale), y = std::floor(top / scale);
    return ZKRectangleMake(int32_t(x), int32_t(y), int32_t(std::ceil((width - right) / scale) - x),
                           int32_t(std::ceil((height - bottom) / scale) - y));
}

void SystemPrinter::doSyncSettings()
{
    if (!ensureChosen() || m_name.empty()) {
        setPageRectangle(ZKPrintSettingsGetPageRectangle(settings()));
        return setDeviceFeatures(0);
    }
    setPageRectangle(printableArea(m_facts, settings()));
    setDeviceFeatures(m_facts.features);
}

// A job whose output is a file is written there as PDF, as the print dialog's Print to File asks; a preview is a PDF
// file that the desktop's viewer shows; any other job goes to the chosen printer's queue through a temporary PDF file.
ZKDeviceStatus SystemPrinter::doBeginPrint(const std::string& title, std::unique_ptr<ZKPrinterDevice>& device)
{
    const ZKPrintOutput& output = settings().output;
    m_destination = destinationOf(output);
    std::string path;
    if (m_destination == Destination::File) {
        if (!ZKSecureModeCanAccessDisk())
            return ZKDeviceStatus::Failed;
        path = output.pathUTF8;
    } else if (!makeTemporaryFile(path)) {
        return ZKDeviceStatus::Failed;
    }
    const ZKPrintColors colors = settings().colors ? ZKPrintColors::AsDrawn : ZKPrintColors::Grey;
    const ZKDeviceStatus status = ZKPdfJobBegin(title, path, settings(), colors, device);
    m_title = title;
    m_path = std::move(path);
    if (status != ZKDeviceStatus::Ok)
        removeTemporaryFile();
    return status;
}

SystemPrinter::Destination SystemPrinter::destinationOf(const ZKPrintOutput& output)
{
    if (output.kind == ZKPrintOutput::Kind::File && !output.pathUTF8.empty())
        return Destination::File;
    return output.kind == ZKPrintOutput::Kind::Preview ? Destination::Preview : Destination::Queue;
}

// A job for a queue needs a printer to go to; a preview needs none.
bool SystemPrinter::makeTemporaryFile(std::string& path)
{
    const bool preview = m_destination == Destination::Preview;
    if (!preview && (!ensureChosen() || m_name.empty()))
        return false;
    std::error_code error;
    path = (std::filesystem::temp_directory_path(error) / (preview ? kPreviewName : kTemporaryName)).string();
    const int descriptor = mkstemps(path.data(), kTemporarySuffixLength);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

void SystemPrinter::removeTemporaryFile()
{
    if (m_destination != Destination::File) {
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
    m_path.clear();
}

ZKDeviceStatus SystemPrinter::doEndPrint(std::unique_ptr<ZKPrinterDevice> device)
{
    if (!device) {
        removeTemporaryFile();
        return ZKDeviceStatus::Failed;
    }
    ZKDeviceStatus status = ZKPdfJobEnd(*device);
    device.reset();
    if (status == ZKDeviceStatus::Ok && m_destination == Destination::Queue)
        status = submit();
    else if (status == ZKDeviceStatus::Ok && m_destination == Destination::Preview)
        status = showPreview();
    // The viewer keeps the preview's file.
    if (status != ZKDeviceStatus::Ok || m_destination != Destination::Preview)
        removeTemporaryFile();
    m_path.clear();
    return status;
}

ZKDeviceStatus SystemPrinter::showPreview() const
{
    ZKRef<ZKStringRef> path = ZKStringFromUTF8(m_path);
    ZKServicesLaunchDocument(path.get());
    return ZKResultIsEmpty() ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
}

ZKPlatformPrintChoices choicesOf(const std::string& printer, const ZKPrintSettings& settings)
{
    const bool toFile = settings.output.kind == ZKPrintOutput::Kind::File;
    return {printer,
            toFile ? settings.output.pathUTF8 : std::string(),
            double(settings.paperWidth),
            double(settings.paperHeight),
            ZKPlatformPrintOrientation(uint32_t(settings.orientation)),
            settings.paperScale,
            uint32_t(std::max<int16_t>(settings.copies, 1)),
            settings.collate,
            ZKPlatformPrintDuplex(uint32_t(settings.duplex)),
            settings.colors};
}

void applyChoices(const ZKPlatformPrintChoices& choices, ZKPrintSettings& settings)
{
    settings.paperWidth = int32_t(std::ceil(choices.paperWidth));
    settings.paperHeight = int32_t(std::ceil(choices.paperHeight));
    settings.orientation = ZKPrintOrientation(uint32_t(choices.orientation));
    settings.paperScale = choices.scale;
    settings.copies = int16_t(std::min<uint32_t>(choices.copies, INT16_MAX));
    settings.collate = choices.collate;
    settings.duplex = ZKPrintDuplex(uint32_t(choices.duplex));
    settings.colors = choices.color;
}

// The dialog's own Print to File writes the job to that file and leaves the printer as it was; a printer of the
// system becomes the printer, and the job goes to its queue.
void SystemPrinter::applyDestination(const ZKPlatformPrintChoices& chosen)
{
    if (!chosen.outputFile.empty()) {
        settings().output = {ZKPrintOutput::Kind::File, chosen.outputFile};
        return;
    }
    settings().output = {};
    if (!chosen.printer.empty() && chosen.printer != m_name)
        choose(chosen.printer);
}

// The dialog shows the current printer and settings; what the user confirms becomes both.
ZKPrinterDialogAnswer SystemPrinter::runDialog(ZKPlatformPrintDialogKind kind, bool asSheet, ZKPlatformWindow* owner)
{
    ensureChosen();
    const std::optional<ZKPlatformPrintChoices> chosen =
        ZKRunPrintDialog(kind, asSheet ? owner : nullptr, choicesOf(m_name, settings()));
    if (!chosen)
        return ZKPrinterDialogAnswer::Cancelled;
    if (kind == ZKPlatformPrintDialogKind::Print)
        applyDestination(*chosen);
    applyChoices(*chosen, settings());
    return ZKPrinterDialogAnswer::Done;
}

ZKDeviceStatus SystemPrinter::submit() const
{
    const ZKSystemPrinters* printers = service();
    if (!printers)
        return ZKDeviceStatus::Failed;
    const ZKPrintSettings& settings = this->settings();
    const ZKSystemPrintJob job = {m_name.c_str(),
                                  m_path.c_str(),
                                  m_title.c_str(),
                                  uint32_t(std::max<int16_t>(settings.copies, 1)),
                                  settings.collate,
                                  settings.colors,
                                  sidesOf(settings.duplex),
                                  double(settings.paperWidth),
                                  double(settings.paperHeight)};
    PlugInText reason(*printers);
    return printers->submitJob(&job, reason.out()) ? ZKDeviceStatus::Ok : ZKDeviceStatus::Failed;
}

} // namespace

std::unique_ptr<ZKPrinter> ZKSystemPrinterCreate()
{
    return std::make_unique<SystemPrinter>();
}

bool ZKSystemPrintersList(std::string& names)
{
    const ZKSystemPrinters* printers = service();
    if (!printers)
        return false;
    PlugInText listed(*printers);
    if (!printers->listPrinters(listed.out()))
        return false;
    names = listed.get();
    return true;
}
