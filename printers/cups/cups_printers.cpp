// The printers of the system over CUPS: the list of destinations, what each can do, and jobs of PDF files.
#include "printers/interface/system_printers.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// CUPS measures paper in hundredths of a millimetre.
constexpr double kPointsPerHundredthMillimetre = 72.0 / 2540.0;
constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;
constexpr uint32_t kMaximumCopies = 9999;

uint32_t bit(ZKSystemPrinterFeature feature)
{
    return static_cast<uint32_t>(feature);
}

// The destinations of one question to the server, released together.
class Destinations {
public:
    Destinations() : m_count(cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests)) {}
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    // Printers only: instances of a printer are the same printer with other defaults.
    template <typename Visit>
    void forEachPrinter(Visit visit) const
    {
        for (int index = 0; index < m_count; ++index)
            if (!m_dests[index].instance)
                visit(m_dests[index]);
    }
    cups_dest_t* find(const char* name) const { return cupsGetDest(name, nullptr, m_count, m_dests); }
    // The server's default, or the user's lpoptions default.
    cups_dest_t* findDefault() const { return cupsGetDest(nullptr, nullptr, m_count, m_dests); }
    // Whether the server answered, which an empty list does not tell.
    bool answered() const { return m_count > 0 || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

struct InfoRelease {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

char* copyText(const std::string& text)
{
    return strdup(text.c_str());
}

bool listPrinters(char** names)
{
    const Destinations destinations;
    if (!destinations.answered())
        return false;
    std::string joined;
    destinations.forEachPrinter([&](const cups_dest_t& dest) {
        if (!joined.empty())
            joined += '\n';
        joined += dest.name;
    });
    *names = copyText(joined);
    return *names != nullptr;
}

bool defaultPrinter(char** name)
{
    const Destinations destinations;
    const cups_dest_t* dest = destinations.findDefault();
    if (!dest)
        return false;
    *name = copyText(dest->name);
    return *name != nullptr;
}

bool supports(cups_dest_t* dest, cups_dinfo_t* info, const char* option, const char* value)
{
    return cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, option, value) != 0;
}

// A length that a printer's description gives in whole points comes back from CUPS rounded to its unit: within half
// of that unit it is the whole number of points again, so that the engine, which sizes paper in whole points, finds it.
double points(int hundredthsOfMillimetre)
{
    const double length = hundredthsOfMillimetre * kPointsPerHundredthMillimetre;
    const double whole = std::round(length);
    return std::abs(length - whole) <= kPointsPerHundredthMillimetre / 2 ? whole : length;
}

ZKSystemPrinterPaper paperOf(const cups_size_t& size)
{
    ZKSystemPrinterPaper paper;
    paper.width = points(size.width);
    paper.height = points(size.length);
    paper.printableLeft = points(size.left);
    paper.printableTop = points(size.top);
    paper.printableRight = paper.width - points(size.right);
    paper.printableBottom = paper.height - points(size.bottom);
    return paper;
}

// The default paper first, then the others that the printer lists, each with its own margins.
void listPapers(cups_dest_t* dest, cups_dinfo_t* info, ZKSystemPrinterFacts& facts)
{
    auto add = [&](const cups_size_t& size) {
        if (facts.paperCount < kZKSystemPrinterPaperLimit && size.width > 0 && size.length > 0)
            facts.papers[facts.paperCount++] = paperOf(size);
    };
    cups_size_t size = {};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size))
        add(size);
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
    for (int index = 0; index < count; ++index) {
        if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, index, 0, &size))
            add(size);
    }
}

void describePaper(cups_dest_t* dest, cups_dinfo_t* info, ZKSystemPrinterFacts& facts)
{
    ZKSystemPrinterPaper paper{.width = kLetterWidth,
                               .height = kLetterHeight,
                               .printableLeft = 0,
                               .printableTop = 0,
                               .printableRight = kLetterWidth,
                               .printableBottom = kLetterHeight};
    if (info)
        listPapers(dest, info, facts);
    if (facts.paperCount > 0)
        paper = facts.papers[0];
    facts.paperWidth = paper.width;
    facts.paperHeight = paper.height;
    facts.printableLeft = paper.printableLeft;
    facts.printableTop = paper.printableTop;
    facts.printableRight = paper.printableRight;
    facts.printableBottom = paper.printableBottom;
}

bool describePrinter(const char* name, ZKSystemPrinterFacts* facts)
{
    const Destinations destinations;
    cups_dest_t* dest = destinations.find(name);
    if (!dest)
        return false;
    *facts = {};
    // Every queue of the server takes copies, and collates them itself when the printer cannot.
    facts->features = bit(ZKSystemPrinterFeature::Collate) | bit(ZKSystemPrinterFeature::Copies);
    const std::unique_ptr<cups_dinfo_t, InfoRelease> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
    if (info && supports(dest, info.get(), CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_COLOR))
        facts->features |= bit(ZKSystemPrinterFeature::Color);
    if (info && supports(dest, info.get(), CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT))
        facts->features |= bit(ZKSystemPrinterFeature::Duplex);
    describePaper(dest, info.get(), *facts);
    return true;
}

const char* sidesOf(ZKSystemPrintSides sides)
{
    switch (sides) {
    case ZKSystemPrintSides::ShortEdge:
        return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    case ZKSystemPrintSides::LongEdge:
        return CUPS_SIDES_TWO_SIDED_PORTRAIT;
    case ZKSystemPrintSides::OneSided:
        break;
    }
    return CUPS_SIDES_ONE_SIDED;
}

// The options of a job, released together.
class Options {
public:
    ~Options() { cupsFreeOptions(m_count, m_options); }
    void add(const char* name, const std::string& value)
    {
        m_count = cupsAddOption(name, value.c_str(), m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// The queue's own name for the paper of the job, when it has paper of that size.
void addMedia(const ZKSystemPrintJob& job, Options& options)
{
    const Destinations destinations;
    cups_dest_t* dest = destinations.find(job.printer);
    const std::unique_ptr<cups_dinfo_t, InfoRelease> info(dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr);
    cups_size_t size = {};
    if (info && cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info.get(),
                                       int(std::lround(job.paperWidth / kPointsPerHundredthMillimetre)),
                                       int(std::lround(job.paperHeight / kPointsPerHundredthMillimetre)),
                                       CUPS_MEDIA_FLAGS_DEFAULT, &size))
        options.add(CUPS_MEDIA, size.media);
}

bool submitJob(const ZKSystemPrintJob* job, char** error)
{
    Options options;
    addMedia(*job, options);
    const uint32_t copies = job->copies < 1 ? 1 : (job->copies > kMaximumCopies ? kMaximumCopies : job->copies);
    options.add(CUPS_COPIES, std::to_string(copies));
    options.add("multiple-document-handling",
                job->collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    options.add(CUPS_SIDES, sidesOf(job->sides));
    options.add(CUPS_PRINT_COLOR_MODE, job->color ? CUPS_PRINT_COLOR_MODE_COLOR : CUPS_PRINT_COLOR_MODE_MONOCHROME);
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, job->printer, job->path, job->title, options.count(), options.options()) != 0)
        return true;
    *error = copyText(cupsLastErrorString() ? cupsLastErrorString() : "");
    return false;
}

void freeText(char* text)
{
    std::free(text);
}

constexpr ZKSystemPrinters kPrinters = {listPrinters, defaultPrinter, describePrinter, submitJob, freeText};

} // namespace

extern "C" __attribute__((visibility("default"))) const ZKSystemPrinters* ZKSystemPrintersGet()
{
    return &kPrinters;
}
